/*
 * Lays out name and description pairs as bordered boxes, stacked downwards. Creating the view or
 * assigning theArray builds no boxes: updateView has to be called after each change of the list.
 * It returns the frame the boxes need without applying it, so sizing the view is left to the
 * caller.
 */
#include "ui/tooltipView.h"

#include "kit/graphics/Font.h"
#include "kit/views/Label.h"

#include <algorithm>
#include <utility>

std::shared_ptr<tooltipView> tooltipView::create(const kit::Rect& frame) {
    std::shared_ptr<tooltipView> self(new tooltipView);
    self->initWithFrame(frame);
    return self;
}

std::shared_ptr<tooltipView> tooltipView::create(std::vector<kit::Json> array) {
    auto self = create(kit::Rect{});
    self->theArray = std::move(array);
    return self;
}

kit::Rect tooltipView::updateView() {
    // Every subview goes, even one added from outside. The list is read afresh on each pass
    // because removal shortens it.
    while (!subviews().empty()) {
        subviews().back()->removeFromSuperview();
    }
    const kit::Font font = kit::Font::boldSystemFont(13);
    double y = 0;
    for (std::size_t i = 0; i < theArray.size(); ++i) {
        const kit::Json& entry = theArray[i];
        auto name = kit::Label::create();
        name->setFont(font);
        name->setTextColor(kit::Color::white());
        name->setText(kit::json::string(entry, "name").value_or("") + " : ");
        const kit::Size nameSize = name->sizeThatFits({274, 100});
        const double nameWidth = std::min(nameSize.width, 274.0);
        name->setFrame({9, 5, nameWidth, std::min(nameSize.height, 100.0)});

        // Both labels share 274 points: a name 60 wide leaves 214, and one that fills all 274
        // leaves the description no width. With 9 points on either side this makes the box's 292.
        const double descWidth = std::max(0.0, 274 - nameWidth);
        auto desc = kit::Label::create();
        desc->setFont(font);
        desc->setTextColor(kit::Color::fromRGB255(204, 204, 204));
        desc->setNumberOfLines(0);
        desc->setLineBreakMode(kit::LineBreakMode::WordWrap);
        desc->setText(kit::json::string(entry, "desc").value_or(""));
        const kit::Size descSize = desc->sizeThatFits({descWidth, 1000});
        desc->setFrame({9 + nameWidth, 5, descWidth, std::min(descSize.height, 1000.0)});

        // The taller label decides, plus 5 points above and below: labels 16 and 48 high give 58.
        const double height = std::max(name->frame().height(), desc->frame().height()) + 10;
        auto box = kit::View::create({14, y, 292, height});
        box->setBorderWidth(0.5);
        box->setBorderColor(kit::Color::fromRGB255(108, 61, 6));
        box->setCornerRadius(4);
        box->addSubview(name);
        box->addSubview(desc);
        addSubview(box);
        y += height;
        // The gap goes only between boxes: heights of 30 and 50 end at y = 88.
        if (i + 1 < theArray.size()) {
            y += 8;
        }
    }
    return {0, 0, 320, y};
}
