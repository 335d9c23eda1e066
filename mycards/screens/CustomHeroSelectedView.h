#pragma once

#include "kit/views/View.h"

#include <memory>

namespace kit {
class ScrollView;
}

// A plain view that holds a scroll view for whoever fills it. Main thread only.
class CustomHeroSelectedView : public kit::View {
public:
    static std::shared_ptr<CustomHeroSelectedView> create(const kit::Rect& frame);

    std::shared_ptr<kit::ScrollView> scrollView_main;

protected:
    CustomHeroSelectedView() = default;
};
