/*
 * Lays out the options of one condition as a grid of buttons and writes the tapped one back into
 * that condition. The button tag carries the option's index from initWithFrame to touchButton, so
 * the option list must keep its order while the view is in use. The condition is shared with the
 * caller, who sees the new choice in it even without a delegate.
 */
#include "cards/screens/professionalView.h"

#include "carddb/chooseElement.h"
#include "cards/screens/DermaUtil.h"
#include "kit/graphics/Color.h"
#include "kit/graphics/Font.h"
#include "kit/views/Button.h"
#include "kit/views/ImageView.h"
#include "kit/views/Label.h"

#include <utility>

std::shared_ptr<professionalView> professionalView::create(const kit::Rect& frame,
                                                           std::shared_ptr<chooseElement> choose,
                                                           const DermaUtil& skins) {
    std::shared_ptr<professionalView> self(new professionalView);
    self->initWithFrame(frame, std::move(choose), skins);
    return self;
}

void professionalView::initWithFrame(const kit::Rect& frame,
                                     std::shared_ptr<chooseElement> choose,
                                     const DermaUtil& skins) {
    kit::View::initWithFrame(frame);
    element = std::move(choose);
    setClipsToBounds(true);
    const double width = frame.width();
    auto background = kit::ImageView::create(kit::Rect{0, 0, width, 360});
    background->setImage(skins.getImageWithURL("professionalview_bg.png", true));
    addSubview(std::move(background));
    auto foreground = kit::ImageView::create(kit::Rect{0, 0, width, 360});
    foreground->setImage(skins.getImageWithURL("professional_bg.png", true));
    addSubview(std::move(foreground));
    // Without a condition the view shows its two pictures and no buttons.
    if (!element) {
        return;
    }
    const auto selected = skins.getImageWithURL("select_btn_bg.png", true);
    for (std::size_t i = 0; i < element->values.size(); ++i) {
        const kit::Json& option = element->values[i];
        // Even indexes go left and odd ones right, two to a row: option 3 lands at x = 155, y = 55
        // * 1 + 6 = 61.
        auto button =
            kit::Button::create({i % 2 == 0 ? 0.0 : 155.0, 55.0 * double(i / 2) + 6, 165, 55});
        button->setTag(kButtonTagBase + int(i));
        button->setTitle(kit::json::text(option, "value").value_or(""));
        button->setTitleColor(kit::Color::white());
        button->titleLabel()->setFont(kit::Font::systemFont(16));
        button->setBackgroundImage(selected, kit::ControlState::Selected);
        // Compares the whole JSON value, not just the title, with the current choice; with none
        // set, no button starts out marked.
        button->setSelected(element->curVale && *element->curVale == option);
        button->addTarget(
            kit::weak(this), &professionalView::touchButton, kit::ControlEvent::TouchUpInside);
        addSubview(button);
        buttons.push_back(std::move(button));
    }
}

void professionalView::touchButton(kit::Button& sender) {
    // Reverses the tag: 102 means option 2. Tags outside the list are ignored.
    const int index = sender.tag() - kButtonTagBase;
    if (!element || index < 0 || index >= int(element->values.size())) {
        return;
    }
    // Stored before the delegate is called, so the delegate reads the new choice from the
    // condition.
    element->curVale = element->values[std::size_t(index)];
    for (const auto& button : buttons) {
        button->setSelected(button.get() == &sender);
    }
    if (auto d = delegate.lock()) {
        d->clickProfessional(element);
    }
}
