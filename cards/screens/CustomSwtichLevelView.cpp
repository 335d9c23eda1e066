/*
 * Steps a number up and down between two bounds and shows it between two buttons. The steps and
 * resetWithMaxNumber change m_number_index and then call resetIndex, which writes the label and
 * tells the delegate, so the shown and the reported level agree. A step at a bound sends a message
 * instead and leaves the label alone. Index and bounds start at 0, so until resetWithMaxNumber is
 * called a step only gives a message.
 */
#include "cards/screens/CustomSwtichLevelView.h"

#include "cards/screens/CustomTouchButton.h"
#include "cards/screens/DetailImage.h"
#include "kit/graphics/Color.h"
#include "kit/graphics/Font.h"
#include "kit/graphics/Image.h"
#include "kit/views/Label.h"

namespace {

std::shared_ptr<kit::Image> stretched(const std::string& path) {
    return detailImage(path, 5, 5);
}

// Takes bare picture names: "editAddUp" becomes "images/edit/editAddUp.png".
std::shared_ptr<CustomTouchButton> stepButton(const kit::Rect& frame,
                                              const std::string& up,
                                              const std::string& down) {
    auto button = CustomTouchButton::create(frame);
    button->imageview_touchUp()->setImage(detailImage("images/edit/" + up + ".png"));
    button->imageview_touDown()->setImage(detailImage("images/edit/" + down + ".png"));
    return button;
}

}  // namespace

std::shared_ptr<CustomSwtichLevelView> CustomSwtichLevelView::create(kit::Point point) {
    std::shared_ptr<CustomSwtichLevelView> self(new CustomSwtichLevelView);
    self->initWithPoint(point);
    return self;
}

void CustomSwtichLevelView::initWithPoint(kit::Point point) {
    // The parts side by side take 58 + 78 + 58 = 194 of the 195 points: button, plate, button.
    kit::ImageView::initWithFrame({point.x, point.y, 195, 49});
    setImage(stretched("images/detail/chooseBG.png"));
    addViews();
    setUserInteractionEnabled(true);
}

void CustomSwtichLevelView::addViews() {
    auto plate = kit::ImageView::create({58, 2.5, 78, 44});
    plate->setImage(stretched("images/set/setIconBG.png"));
    addSubview(std::move(plate));

    // The view owns the buttons and the buttons own these handlers, so capturing a shared pointer
    // would form a cycle that keeps the stepper alive.
    const auto self = kit::weak(this);
    button_left = stepButton({0, 0, 58, 49}, "editReduceUp", "editReduceDown");
    button_left->sel_touchIn = [self](CustomTouchButton& sender) {
        if (auto stepper = self.lock()) {
            stepper->reduceNumber(sender);
        }
    };
    // One handler serves both callbacks, so each call of either asks for one step.
    button_left->sel_touchUpInside = button_left->sel_touchIn;
    addSubview(button_left);

    button_right = stepButton({136, 0, 58, 49}, "editAddUp", "editAddDown");
    button_right->sel_touchIn = [self](CustomTouchButton& sender) {
        if (auto stepper = self.lock()) {
            stepper->addNumber(sender);
        }
    };
    button_right->sel_touchUpInside = button_right->sel_touchIn;
    addSubview(button_right);

    // Shares the plate's left edge and width and is added after it, so the centred text stands
    // over the plate.
    label_main = kit::Label::create({58, 0, 78, 49});
    label_main->setBackgroundColor(kit::Color::clear());
    label_main->setTextColor(kit::Color::white());
    label_main->setFont(kit::Font::systemFont(15));
    label_main->setTextAlignment(kit::TextAlignment::Center);
    label_main->setText("lv.0");
    addSubview(label_main);
}

void CustomSwtichLevelView::resetWithMaxNumber(std::int64_t maxNumber, std::int64_t leastNumber) {
    m_number_max = maxNumber;
    m_number_index = maxNumber;
    m_number_least = leastNumber;
    // Comes after all three values are set, since the delegate may read them through the getters
    // while it is being told. With 50 and 1 the stepper opens at 50 and has 49 steps down.
    resetIndex();
}

void CustomSwtichLevelView::addNumber(CustomTouchButton&) {
    const std::int64_t old = m_number_index;
    // With a maximum of 50, a step from 49 gives 50 and is reported; the next one only sends the
    // message and the level stays 50.
    if (old < m_number_max) {
        m_number_index = old + 1;
        resetIndex();
    } else {
        touchWrong("已是最高等级");
        m_number_index = m_number_max;
    }
}

void CustomSwtichLevelView::reduceNumber(CustomTouchButton&) {
    const std::int64_t old = m_number_index;
    // The mirror of addNumber: with a least level of 1, a step from 2 gives 1, and the next one
    // only sends the message.
    if (old > m_number_least) {
        m_number_index = old - 1;
        resetIndex();
    } else {
        touchWrong("已是最低等级");
        m_number_index = m_number_least;
    }
}

void CustomSwtichLevelView::resetIndex() {
    // The label is written before the delegate is called, so the owner finds it up to date; level
    // 12 reads "Lv.12".
    label_main->setText("Lv." + std::to_string(m_number_index));
    if (auto d = kit::answering<CustomSwtichLevelViewDelegate::TouchWithNumber>(delegate)) {
        d->touchWithNumber(m_number_index);
    }
}

void CustomSwtichLevelView::touchWrong(const std::string& text) {
    // With no delegate, or one without this method, a step at a bound passes silently.
    if (auto d = kit::answering<CustomSwtichLevelViewDelegate::TouchWrongWithString>(delegate)) {
        d->touchWrongWithString(text);
    }
}
