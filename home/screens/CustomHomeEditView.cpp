/*
 * Builds and drives the sheet in which one of the player's own notes is written or changed. A
 * reset loads the fields, the show slides the sheet up, and save hands the texts to the delegate
 * and hides again. The element kept by the last reset decides whether save changes that note or
 * announces a new one. Showing and hiding share bool_small, which ignores repeated calls, and
 * m_generation, which silences the end of an overtaken slide.
 */
#include "home/screens/CustomHomeEditView.h"

#include "home/QZHomePerosnalEventAppElement.h"
#include "kit/base/Text.h"
#include "kit/graphics/Image.h"
#include "kit/views/Animation.h"
#include "kit/views/Button.h"
#include "kit/views/ImageView.h"
#include "kit/views/Keyboard.h"
#include "kit/views/Label.h"
#include "kit/views/Screen.h"
#include "ui/BundleImage.h"
#include "ui/VokPlaceHolder.h"
#include "ui/dvkCustomView.h"

#include <utility>

namespace {

constexpr double kSheetHeight = 278;

[[nodiscard]] std::shared_ptr<kit::Image> homeImage(const std::string& name) {
    return bundleImage("images/home/" + name + ".png");
}

// The application frame leaves out the status bar, so its 20 points are added back where the
// screen reaches under it: a 320 by 548 frame gives 320 by 568.
[[nodiscard]] kit::Size coveredSize() {
    const kit::Screen& screen = kit::Screen::main();
    const kit::Rect app = screen.applicationFrame();
    const double c = screen.extendsUnderStatusBar() ? 20 : 0;
    return {app.width(), app.height() + c};
}

// `text` with the code points of `range` replaced.
[[nodiscard]] std::string replaced(const std::string& text,
                                   kit::Range range,
                                   const std::string& replacement) {
    // The range counts code points while substr counts bytes, so both ends are converted first. In
    // UTF-8, "主题" with location 1 and length 1 gives bytes 3 to 6, and an empty replacement leaves
    // "主".
    const std::size_t from = kit::text::offsetOfCodePoint(text, range.location);
    const std::size_t to = kit::text::offsetOfCodePoint(text, range.end());
    return text.substr(0, from) + replacement + text.substr(to);
}

}  // namespace

std::shared_ptr<CustomHomeEditView> CustomHomeEditView::create() {
    // init is kept out of the constructor because kit::weak(this) needs a shared_ptr that already
    // owns the view.
    std::shared_ptr<CustomHomeEditView> self(new CustomHomeEditView);
    self->init();
    return self;
}

void CustomHomeEditView::init() {
    const kit::Size size = coveredSize();
    kit::View::initWithFrame({0, 0, size.width, size.height});
    setHidden(true);

    view_bg = kit::View::create({0, 0, size.width, size.height});
    view_bg->setBackgroundColor(kit::Color::black());
    view_bg->setAlpha(0.7);
    addSubview(view_bg);
    // Added over the dimming view and under the sheet, so it takes the taps beside the sheet.
    button_bigClose = kit::Button::create({0, 0, size.width, size.height});
    button_bigClose->addTarget(
        kit::weak(this), &CustomHomeEditView::bigCloseTapped, kit::ControlEvent::TouchUpInside);
    addSubview(button_bigClose);

    addViews();

    // The callback holds the view weakly, so the subscription doesn't keep it alive.
    m_keyboardObservation = kit::NotificationCenter::defaultCenter().addObserver(
        kit::kKeyboardWillChangeFrameNotification,
        nullptr,
        [weak = kit::weak(this)](const kit::Notification& notification) {
            if (auto self = weak.lock()) {
                self->keyboardWillChangeFrame(notification);
            }
        });
}

void CustomHomeEditView::addViews() {
    const kit::Size size = coveredSize();
    imageview_bg = kit::ImageView::create(kit::Rect{0, size.height, size.width, kSheetHeight});
    imageview_bg->setBackgroundColor(kit::Color::fromRGB255(29, 37, 50));
    imageview_bg->setUserInteractionEnabled(true);
    addSubview(imageview_bg);

    auto panel = kit::View::create({9, 40, 300, 230});
    panel->setBorderWidth(1);
    panel->setBorderColor(kit::Color::fromRGB255(61, 77, 102));
    imageview_bg->addSubview(std::move(panel));

    auto title = kit::Label::create({55, 0, 210, 38});
    title->setText("记事本");
    title->setFont(kit::Font::systemFont(17));
    title->setTextColor(kit::Color::white());
    title->setTextAlignment(kit::TextAlignment::Center);
    title->setBackgroundColor(kit::Color::clear());
    imageview_bg->addSubview(std::move(title));

    textField_main = kit::TextField::create({18, 47, 290, 32});
    textField_main->setPlaceholder("主题");
    textField_main->setClearButtonMode(kit::TextFieldViewMode::Always);
    textField_main->setTag(VokPlaceHolder::kSearchFieldTag);
    textField_main->setFont(kit::Font::systemFont(15));
    textField_main->setTextColor(kit::Color::white());
    textField_main->setDelegate(kit::weak(this));
    imageview_bg->addSubview(textField_main);

    imageview_bg->addSubview(dvkCustomView::CreatHomeHorizontalLineViewWithFrame({9, 87, 300, 1}));

    textView_main = kit::TextView::create({10, 90, 296, 135});
    textView_main->setFont(kit::Font::systemFont(15));
    textView_main->setTextColor(kit::Color::white());
    textView_main->setBackgroundColor(kit::Color::clear());
    textView_main->setDelegate(kit::weak(this));
    imageview_bg->addSubview(textView_main);

    // Serves as the body's placeholder: a label laid over the text view, hidden while the body has
    // text.
    label_placeholder = kit::Label::create({18, 100, 100, 16});
    label_placeholder->setText("备注");
    label_placeholder->setFont(kit::Font::systemFont(15));
    label_placeholder->setTextColor(kit::Color::fromRGB255(184, 184, 184));
    label_placeholder->setBackgroundColor(kit::Color::clear());
    imageview_bg->addSubview(label_placeholder);

    button_close = kit::Button::create({-10, -8, 50, 50});
    button_close->setImage(homeImage("closeUp"));
    button_close->addTarget(
        kit::weak(this), &CustomHomeEditView::close, kit::ControlEvent::TouchUpInside);
    imageview_bg->addSubview(button_close);

    button_save = kit::Button::create({277, -8, 50, 50});
    button_save->addTarget(
        kit::weak(this), &CustomHomeEditView::save, kit::ControlEvent::TouchUpInside);
    imageview_bg->addSubview(button_save);
    // Comes last because it touches both fields, the placeholder and the save button, which must
    // exist by then.
    resetInfo();
}

// The note is shared, not copied: save writes into this same object. A null element leaves both
// texts empty and makes save take the path for a new note.
void CustomHomeEditView::resetElement(std::shared_ptr<QZHomePerosnalEventAppElement> element) {
    m_element_main = std::move(element);
    textField_main->setText(m_element_main ? m_element_main->string_name : std::string());
    textView_main->setText(m_element_main ? m_element_main->string_content : std::string());
    label_placeholder->setHidden(!textView_main->text().empty());
    button_save->setImage(homeImage("homeSaveUp"));
    button_save->setEnabled(true);
}

void CustomHomeEditView::resetInfo() {
    // Dropping the element is what makes the next save add a note instead of changing the last
    // one.
    m_element_main = nullptr;
    textField_main->setText({});
    textView_main->setText({});
    label_placeholder->setHidden(false);
    button_save->setImage(homeImage("homeSaveWithOutInfo"));
    button_save->setEnabled(false);
}

void CustomHomeEditView::save(kit::Button&) {
    const std::string subject = textField_main->text();
    const std::string body = textView_main->text();
    // The save button follows the subject alone, so an empty body is caught here; the editor then
    // stays open with its texts kept. Nothing is trimmed, so a single space counts as text.
    if (subject.empty() || body.empty()) {
        return;
    }
    if (m_element_main) {
        // The shared note is changed before the delegate is told, so the delegate finds the new
        // texts in it, and the change stays even when no delegate answers.
        m_element_main->string_content = body;
        m_element_main->string_name = subject;
        if (auto d = kit::answering<CustomHomeEditViewDelegate::ResetWithElement>(m_delegate)) {
            d->resetWithElement(m_element_main);
        }
    } else if (auto d = kit::answering<CustomHomeEditViewDelegate::AddNewWithName>(m_delegate)) {
        d->addNewWithName(subject, body);
    }
    hiddenWithAnimation();
}

void CustomHomeEditView::close(kit::Button&) {
    hiddenWithAnimation();
}

void CustomHomeEditView::showViewWithAnimation() {
    if (!bool_small) {
        return;
    }
    // Set at the start of the slide rather than its end, so a second show is ignored at once while
    // a hide can still overtake this one.
    bool_small = false;
    const unsigned generation = ++m_generation;
    if (auto d = kit::answering<CustomHomeEditViewDelegate::CustomHomeEditWillShow>(m_delegate)) {
        d->customHomeEditWillShow(*this);
    }
    setHidden(false);
    view_bg->setHidden(false);
    (void)textField_main->becomeFirstResponder();
    const double height = bounds().height();
    const double width = bounds().width();
    imageview_bg->setFrame({0, height, width, kSheetHeight});
    kit::Animation::animate(
        0.3,
        0,
        kit::AnimationCurve::EaseOut,
        [sheet = imageview_bg, height, width] {
            // 446 is 230 + 216, the same place keyboardWillChangeFrame gives for a keyboard 216
            // high.
            sheet->setFrame({0, height - 446, width, kSheetHeight});
        },
        [self = kit::retain(this), generation](bool) {
            if (generation != self->m_generation) {
                return;
            }
            // A completed show makes the tap outside live again, even if the last session ended
            // with a subject typed.
            self->m_bigCloseCloses = true;
            if (auto d = kit::answering<CustomHomeEditViewDelegate::CustomHomeEditDidShow>(
                    self->m_delegate)) {
                d->customHomeEditDidShow(*self);
            }
        });
}

void CustomHomeEditView::hiddenWithAnimation() {
    (void)endEditing();
    if (bool_small) {
        return;
    }
    bool_small = true;
    const unsigned generation = ++m_generation;
    if (auto d = kit::answering<CustomHomeEditViewDelegate::CustomHomeEditWillHidden>(m_delegate)) {
        d->customHomeEditWillHidden(*this);
    }
    view_bg->setHidden(true);
    const double height = bounds().height();
    const double width = bounds().width();
    kit::Animation::animate(
        0.3,
        0,
        kit::AnimationCurve::EaseIn,
        [sheet = imageview_bg, height, width] {
            sheet->setFrame({0, height, width, kSheetHeight});
        },
        [self = kit::retain(this), generation](bool) {
            // A show during the slide has bumped the number; hiding now would blank the reopened
            // editor. The delegate gets no customHomeEditDidHidden for the overtaken hide.
            if (generation != self->m_generation) {
                return;
            }
            if (auto d = kit::answering<CustomHomeEditViewDelegate::CustomHomeEditDidHidden>(
                    self->m_delegate)) {
                d->customHomeEditDidHidden(*self);
            }
            self->setHidden(true);
        });
}

void CustomHomeEditView::keyboardWillChangeFrame(const kit::Notification& notification) {
    const auto frame = kit::Keyboard::frameFromUserInfo(notification.userInfo);
    if (!frame) {
        return;
    }
    // Keeps the top 230 points of the sheet above the keyboard, enough for the body text, which
    // ends at 90 + 135 = 225. With a height of 568 and a keyboard of 216, y is 122 and the sheet's
    // lower 48 points are covered.
    const double y = bounds().height() - frame->height() - 230;
    kit::Animation::animate(0.2, [sheet = imageview_bg, y, width = bounds().width()] {
        sheet->setFrame({0, y, width, kSheetHeight});
    });
}

void CustomHomeEditView::setDelegate(std::weak_ptr<CustomHomeEditViewDelegate> delegate) {
    m_delegate = std::move(delegate);
}

bool CustomHomeEditView::shouldChangeCharactersInRange(kit::TextField& textField,
                                                       kit::Range range,
                                                       const std::string& replacementString) {
    // Asked before the edit takes effect, so the field still holds the old text and the result is
    // worked out first: deleting the only letter of "a" gives an empty subject.
    subjectDidChange(replaced(textField.text(), range, replacementString).empty());
    return true;
}

bool CustomHomeEditView::shouldChangeTextInRange(kit::TextView& textView,
                                                 kit::Range range,
                                                 const std::string& replacementText) {
    label_placeholder->setHidden(!replaced(textView.text(), range, replacementText).empty());
    return true;
}

// Once an edit leaves text in the subject, a tap outside is ignored and the close and save buttons
// are the ways out.
void CustomHomeEditView::bigCloseTapped(kit::Button&) {
    if (m_bigCloseCloses) {
        hiddenWithAnimation();
    }
}

void CustomHomeEditView::subjectDidChange(bool empty) {
    m_bigCloseCloses = empty;
    button_save->setImage(homeImage(empty ? "homeSaveWithOutInfo" : "homeSaveUp"));
    button_save->setEnabled(!empty);
}
