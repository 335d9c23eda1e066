#pragma once

#include "kit/views/View.h"

#include <memory>
#include <string>

namespace kit {
class Label;
}

// One figure of the card page's basic box: a white title and its value. Main thread only.
class QZInfoView : public kit::View {
public:
    // (point, W - 12, 30), W the application frame's width.
    static std::shared_ptr<QZInfoView> create(const std::string& name,
                                              const std::string& info,
                                              kit::Point point);

    std::shared_ptr<kit::Label> label_name;
    std::shared_ptr<kit::Label> label_info;

    void resetWithInfo(const std::string& info);

protected:
    QZInfoView() = default;
    void initWithName(const std::string& name, const std::string& info, kit::Point point);
};
