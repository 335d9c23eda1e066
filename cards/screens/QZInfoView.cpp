/*
 * Lays out a title and a value side by side in a strip, with labels styled by CustomQZDetailView.
 * Both labels are built once in initWithName; resetWithInfo later replaces only the value's text,
 * so it needs a view made through create.
 */
#include "cards/screens/QZInfoView.h"

#include "cards/screens/CustomQZDetailView.h"
#include "kit/views/Label.h"
#include "kit/views/Screen.h"

std::shared_ptr<QZInfoView> QZInfoView::create(const std::string& name,
                                               const std::string& info,
                                               kit::Point point) {
    std::shared_ptr<QZInfoView> self(new QZInfoView);
    self->initWithName(name, info, point);
    return self;
}

void QZInfoView::initWithName(const std::string& name, const std::string& info, kit::Point point) {
    const double width = kit::Screen::main().applicationFrame().width();
    kit::View::initWithFrame({point.x, point.y, width - 12, 30});
    label_name = CustomQZDetailView::CreateDeepLabelWithPoint({13, 12}, name);
    addSubview(label_name);
    // The value's box is fixed at x 50 to 154 with its text centred, so it does not move with the
    // length of the title.
    label_info = CustomQZDetailView::CreateShallowLabelWithFrame({50, 12, 104, 15},
                                                                 kit::TextAlignment::Center);
    label_info->setText(info);
    addSubview(label_info);
}

void QZInfoView::resetWithInfo(const std::string& info) {
    label_info->setText(info);
}
