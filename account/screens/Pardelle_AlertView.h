#pragma once

#include "kit/views/View.h"

#include <memory>
#include <string>

// The account module's overlay over the whole key window: a waiting box with a spinner (type
// 0) or a success toast with a tick (type 1), each with a line of text. It takes every touch
// while it stands. Main thread.
class Pardelle_AlertView : public kit::View {
public:
    static constexpr int kWaiting = 0;
    static constexpr int kSuccess = 1;

    // Built at the key window's size; not shown yet.
    static std::shared_ptr<Pardelle_AlertView> create(int type, std::string title);

    int theType = kWaiting;
    std::string theTitle;

    // Into the key window, at its size again.
    void show();
    // Out of the window at once.
    void close();
    // Stands 0.3 s, fades in 0.5 s, then leaves the window; the window keeps it until then.
    void autoclose();

protected:
    Pardelle_AlertView() = default;
    void initWithType(int type, std::string title);
};
