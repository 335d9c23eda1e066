/*
 * Creates the view at the given frame and leaves scrollView_main unset until a caller assigns one.
 */
#include "mycards/screens/CustomHeroSelectedView.h"

#include "kit/views/ScrollView.h"

std::shared_ptr<CustomHeroSelectedView> CustomHeroSelectedView::create(const kit::Rect& frame) {
    std::shared_ptr<CustomHeroSelectedView> self(new CustomHeroSelectedView);
    self->initWithFrame(frame);
    return self;
}
