/*
 * Builds a transparent table row with a thin separator at creation, then shifts the text on each
 * layout pass so that it starts at the separator's left edge.
 */
#include "cards/screens/SetStageTableViewCell.h"

#include "kit/graphics/Color.h"
#include "kit/graphics/Font.h"
#include "kit/views/Label.h"
#include "kit/views/Screen.h"
#include "ui/dvkCustomView.h"

#include <utility>

namespace {

// Must equal the separator's x in initWithStyle, or text and line no longer align.
constexpr double kTextX = 13;

}  // namespace

std::shared_ptr<SetStageTableViewCell> SetStageTableViewCell::create(std::string reuseIdentifier) {
    std::shared_ptr<SetStageTableViewCell> self(new SetStageTableViewCell);
    self->initWithStyle(kit::TableViewCellStyle::Default, std::move(reuseIdentifier));
    return self;
}

void SetStageTableViewCell::initWithStyle(kit::TableViewCellStyle style,
                                          std::string reuseIdentifier) {
    kit::TableViewCell::initWithStyle(style, std::move(reuseIdentifier));
    setBackgroundColor(kit::Color::clear());
    setSelectionStyle(kit::TableViewCellSelectionStyle::None);

    const double width = kit::Screen::main().applicationFrame().width();
    m_separator = dvkCustomView::CreatNomalHorizontalLineViewWithFrame({13, 44, width - 26, 1});
    m_separator->setTag(kSeparatorTag);
    contentView()->addSubview(m_separator);

    const auto& label = textLabel();
    label->setFont(kit::Font::systemFont(16));
    label->setTextColor(kit::Color::fromRGB255(214, 214, 214));
    label->setBackgroundColor(kit::Color::clear());
}

void SetStageTableViewCell::layoutSubviews() {
    // Has to run first: it sets the label frame that is adjusted below, and run afterwards it
    // would undo the shift. Only x changes.
    kit::TableViewCell::layoutSubviews();
    // The row's own layout puts the text at the platform margin; the stage names line up with
    // the separator instead.
    const auto& label = textLabel();
    const kit::Rect frame = label->frame();
    label->setFrame({kTextX, frame.y(), frame.width(), frame.height()});
}
