#pragma once

#include "kit/base/Json.h"
#include "kit/views/View.h"

#include <memory>
#include <vector>

// A stack of boxes, one per entry, each "name : " in white beside its description in grey,
// wrapped. Main thread only.
class tooltipView : public kit::View {
public:
    static std::shared_ptr<tooltipView> create(const kit::Rect& frame);
    static std::shared_ptr<tooltipView> create(std::vector<kit::Json> array);

    // Objects with "name" and "desc"; a missing or wrong-kind text shows as empty.
    std::vector<kit::Json> theArray;

    // Rebuilds the boxes from the list and answers the frame they need: (0, 0, 320, height), 0
    // high for an empty list.
    kit::Rect updateView();

protected:
    tooltipView() = default;
};
