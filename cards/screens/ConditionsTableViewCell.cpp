/*
 * Gives the cell a plain background view at creation and recolours it at each highlight change,
 * with both colours coming from one helper.
 */
#include "cards/screens/ConditionsTableViewCell.h"

#include "kit/graphics/Color.h"

#include <utility>

namespace {

[[nodiscard]] kit::Color backgroundFor(bool highlighted) {
    return highlighted ? kit::Color::fromRGB255(196, 175, 139)
                       : kit::Color::fromRGB255(234, 233, 229);
}

}  // namespace

std::shared_ptr<ConditionsTableViewCell> ConditionsTableViewCell::create(
    kit::TableViewCellStyle style, std::string reuseIdentifier) {
    std::shared_ptr<ConditionsTableViewCell> self(new ConditionsTableViewCell);
    self->initWithStyle(style, std::move(reuseIdentifier));
    return self;
}

void ConditionsTableViewCell::initWithStyle(kit::TableViewCellStyle style,
                                            std::string reuseIdentifier) {
    kit::TableViewCell::initWithStyle(style, std::move(reuseIdentifier));
    // The background view must be in place before it can be coloured.
    setBackgroundView(kit::View::create());
    backgroundView()->setBackgroundColor(backgroundFor(false));
}

void ConditionsTableViewCell::setHighlighted(bool highlighted, bool animated) {
    // The base class handles the highlight first. `animated` goes no further than that call, and a
    // cell whose background view was removed skips the recolouring.
    kit::TableViewCell::setHighlighted(highlighted, animated);
    if (const auto& background = backgroundView()) {
        background->setBackgroundColor(backgroundFor(highlighted));
    }
}
