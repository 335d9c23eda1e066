/*
 * Builds a modal message box from labels and buttons, and keeps the queue that lets one alert show
 * at a time. Showing an alert either presents it in a shared dimming layer or puts it at the end
 * of the waiting list. A button tap runs through clickButtonAtIndex into
 * dismissWithClickedButtonIndex, which takes the alert down, presents the next one and then tells
 * the delegate. The queue holds strong references, so callers need not keep their alerts.
 * layoutSize and layoutSubviews add up the same heights separately and must change together.
 */
#include "kit/views/AlertView.h"

#include "kit/base/Check.h"
#include "kit/dispatch/RunLoop.h"
#include "kit/graphics/DrawingContext.h"
#include "kit/graphics/TextLayout.h"
#include "kit/views/Animation.h"
#include "kit/views/Button.h"
#include "kit/views/Label.h"
#include "kit/views/Window.h"

#include <algorithm>
#include <deque>

namespace kit {

namespace {

constexpr double kWidth = 270;
constexpr double kPadding = 16;
constexpr double kButtonHeight = 44;
constexpr double kCornerRadius = 8;

// Between calls, an alert is either visible or waiting, not both, and alerts wait only while the
// visible slot is taken.
struct AlertQueue {
    std::shared_ptr<AlertView> visible;
    std::deque<std::shared_ptr<AlertView>> waiting;
    // The dimmed layer over the window that holds the visible alert.
    std::shared_ptr<View> layer;
};

AlertQueue& queue() {
    // Allocated on first use and not destroyed at exit, so no views are torn down during static
    // destruction.
    static auto* s_queue = new AlertQueue;
    return *s_queue;
}

}  // namespace

std::shared_ptr<AlertView> AlertView::create(std::string title,
                                             std::string message,
                                             std::weak_ptr<AlertViewDelegate> delegate,
                                             std::string cancelButtonTitle,
                                             std::vector<std::string> otherButtonTitles) {
    std::shared_ptr<AlertView> self(new AlertView);
    // Runs after the shared_ptr has taken ownership, because adding a button takes a weak
    // reference to the alert.
    self->initWithTitle(std::move(title),
                        std::move(message),
                        std::move(delegate),
                        std::move(cancelButtonTitle),
                        std::move(otherButtonTitles));
    return self;
}

AlertView::~AlertView() = default;

void AlertView::initWithTitle(std::string title,
                              std::string message,
                              std::weak_ptr<AlertViewDelegate> delegate,
                              std::string cancelButtonTitle,
                              std::vector<std::string> otherButtonTitles) {
    // The height is provisional; present replaces it with the measured one.
    initWithFrame({0, 0, kWidth, 100});
    m_title = std::move(title);
    m_message = std::move(message);
    m_delegate = std::move(delegate);
    setBackgroundColor(Color::grey(0.97));
    setCornerRadius(kCornerRadius);
    setClipsToBounds(true);

    m_titleLabel = Label::create();
    m_titleLabel->setFont(Font::boldSystemFont(17));
    m_titleLabel->setTextAlignment(TextAlignment::Center);
    m_titleLabel->setNumberOfLines(0);
    m_titleLabel->setLineBreakMode(LineBreakMode::WordWrap);
    m_titleLabel->setText(m_title);
    addSubview(m_titleLabel);

    m_messageLabel = Label::create();
    m_messageLabel->setFont(Font::systemFont(15));
    m_messageLabel->setTextAlignment(TextAlignment::Center);
    m_messageLabel->setNumberOfLines(0);
    m_messageLabel->setLineBreakMode(LineBreakMode::WordWrap);
    m_messageLabel->setText(m_message);
    addSubview(m_messageLabel);

    // Added before the others so that it gets index 0. With an empty title m_cancelIndex stays -1
    // and the other buttons start at 0.
    if (!cancelButtonTitle.empty()) {
        m_cancelIndex = addButtonWithTitle(std::move(cancelButtonTitle));
        // Has to follow addButtonWithTitle, which gives each button the regular font.
        m_buttons.back()->titleLabel()->setFont(Font::boldSystemFont(17));
    }
    for (auto& other : otherButtonTitles) {
        addButtonWithTitle(std::move(other));
    }
}

int AlertView::addButtonWithTitle(std::string title) {
    auto button = Button::create();
    button->setTitle(title);
    button->setTitleColor(Color(0, 0.48, 1));
    button->titleLabel()->setFont(Font::systemFont(17));
    // Read before the push below, so the tag equals the index the button is about to get;
    // buttonTapped passes it on as the clicked index. m_buttons and m_buttonTitles grow together
    // to keep that index valid for both.
    button->setTag(int(m_buttons.size()));
    // The alert owns the button, so the button's target is weak; a strong one would form a cycle.
    button->addTarget(weak(this), &AlertView::buttonTapped, ControlEvent::TouchUpInside);
    addSubview(button);
    m_buttons.push_back(std::move(button));
    m_buttonTitles.push_back(std::move(title));
    setNeedsLayout();
    return int(m_buttonTitles.size()) - 1;
}

std::string AlertView::buttonTitleAtIndex(int index) const {
    if (index < 0 || index >= int(m_buttonTitles.size())) {
        return {};
    }
    return m_buttonTitles[std::size_t(index)];
}

std::string AlertView::displayedText() const {
    return m_title.empty() ? m_message : m_title;
}

// Showing and dismissing.

void AlertView::show() {
    KIT_DCHECK(RunLoop::isMainThread());
    auto& q = queue();
    auto self = retain(this);
    // Showing an alert again while it is visible or waiting does nothing, and it keeps its place
    // in the queue.
    if (q.visible.get() == this ||
        std::find(q.waiting.begin(), q.waiting.end(), self) != q.waiting.end()) {
        return;
    }
    if (q.visible) {
        q.waiting.push_back(std::move(self));
        return;
    }
    // The slot is taken before presenting, so another show call made meanwhile would wait instead
    // of competing for the screen.
    q.visible = std::move(self);
    present();
}

void AlertView::present() {
    auto& q = queue();
    m_visible = true;
    auto window = Window::keyWindow();
    // Without a key window nothing is attached, but the alert keeps the visible slot and later
    // ones wait until it is dismissed.
    if (!window) {
        return;
    }
    // Created once and reused by later alerts; the frame is set each time because the key window
    // or its size may differ.
    if (!q.layer) {
        q.layer = View::create();
        q.layer->setBackgroundColor(Color::black().withAlpha(0.4));
    }
    q.layer->setFrame(window->bounds());
    // When one alert follows another directly, the layer is still in the window, so the dimming
    // stays steady instead of fading in again.
    if (q.layer->superviewPointer() != window.get()) {
        window->addSubview(q.layer);
        window->setTopmostView(q.layer);
        // The dimming fades in; touches are taken from the first moment.
        q.layer->setAlpha(0);
        Animation::animate(0.2, [layer = q.layer] { layer->setAlpha(1); });
    }
    const Size size = layoutSize();
    setFrame({(window->bounds().width() - size.width) / 2,
              (window->bounds().height() - size.height) / 2,
              size.width,
              size.height});
    q.layer->addSubview(retain(this));
}

void AlertView::buttonTapped(Button& sender) {
    clickButtonAtIndex(sender.tag());
}

void AlertView::clickButtonAtIndex(int index) {
    auto self = retain(this);
    if (auto d = answering<AlertViewDelegate::ClickedButtonAtIndex>(m_delegate)) {
        // A delegate may dismiss the alert from this callback. The dismissal below then finds it
        // neither visible nor waiting and returns, so it is reported once.
        d->clickedButtonAtIndex(*this, index);
    }
    dismissWithClickedButtonIndex(index, true);
}

void AlertView::dismissWithClickedButtonIndex(int index, bool) {
    KIT_DCHECK(RunLoop::isMainThread());
    auto& q = queue();
    // Leaving the queue may drop the last other strong reference, while the delegate is still to
    // be called with this alert. The pointer also serves as the search key.
    auto self = retain(this);
    if (q.visible.get() != this) {
        // A waiting alert dismissed before its turn is simply dropped.
        const auto it = std::find(q.waiting.begin(), q.waiting.end(), self);
        if (it == q.waiting.end()) {
            return;
        }
        q.waiting.erase(it);
    } else {
        m_visible = false;
        removeFromSuperview();
        // The slot is emptied and refilled before the delegate is told. In that callback
        // visibleAlert already gives the next alert, and one shown there queues behind it.
        q.visible.reset();
        if (!q.waiting.empty()) {
            q.visible = q.waiting.front();
            q.waiting.pop_front();
            q.visible->present();
        } else if (q.layer) {
            // The layer leaves the window but stays in the queue, so the next alert adds it again
            // with a fresh fade.
            q.layer->removeFromSuperview();
        }
    }
    // Reached for a dropped waiting alert as well, so its delegate hears of the dismissal although
    // it was never on screen.
    if (auto d = answering<AlertViewDelegate::DidDismissWithButtonIndex>(m_delegate)) {
        d->didDismissWithButtonIndex(*this, index);
    }
}

std::shared_ptr<AlertView> AlertView::visibleAlert() {
    return queue().visible;
}

std::vector<std::shared_ptr<AlertView>> AlertView::waitingAlerts() {
    const auto& waiting = queue().waiting;
    // A copy, so a caller can dismiss alerts while walking through the result.
    return {waiting.begin(), waiting.end()};
}

// Layout.

std::vector<int> AlertView::buttonOrder() const {
    std::vector<int> order;
    const int count = int(m_buttons.size());
    // A pair keeps its index order, which puts a cancel button on the left. Otherwise the cancel
    // button goes last: indexes 0 to 2 with cancel at 0 give 1, 2, 0.
    if (count == 2) {
        return {0, 1};
    }
    for (int i = 0; i < count; ++i) {
        if (i != m_cancelIndex) {
            order.push_back(i);
        }
    }
    if (m_cancelIndex >= 0) {
        order.push_back(m_cancelIndex);
    }
    return order;
}

Size AlertView::layoutSize() const {
    const double textWidth = kWidth - 2 * kPadding;
    double height = kPadding;
    if (!m_title.empty()) {
        height += m_titleLabel->sizeThatFits({textWidth, 0}).height + 4;
    }
    if (!m_message.empty()) {
        height += m_messageLabel->sizeThatFits({textWidth, 0}).height;
    }
    height += kPadding;
    // Two buttons share a row. With a title 20 high and a message 18 high, the text part is 16 +
    // 20 + 4 + 18 + 16 = 74, so two buttons give 118 and three give 206.
    const std::size_t rows = m_buttons.size() == 2 ? 1 : m_buttons.size();
    return {kWidth, height + double(rows) * kButtonHeight};
}

void AlertView::layoutSubviews() {
    const double textWidth = kWidth - 2 * kPadding;
    double y = kPadding;
    if (!m_title.empty()) {
        const double h = m_titleLabel->sizeThatFits({textWidth, 0}).height;
        m_titleLabel->setFrame({kPadding, y, textWidth, h});
        y += h + 4;
    }
    if (!m_message.empty()) {
        const double h = m_messageLabel->sizeThatFits({textWidth, 0}).height;
        m_messageLabel->setFrame({kPadding, y, textWidth, h});
        y += h;
    }
    // From here y is the top of the first button row, at the height layoutSize reached before
    // adding the rows.
    y += kPadding;
    const auto order = buttonOrder();
    if (order.size() == 2) {
        m_buttons[std::size_t(order[0])]->setFrame({0, y, kWidth / 2, kButtonHeight});
        m_buttons[std::size_t(order[1])]->setFrame({kWidth / 2, y, kWidth / 2, kButtonHeight});
        return;
    }
    for (const int index : order) {
        m_buttons[std::size_t(index)]->setFrame({0, y, kWidth, kButtonHeight});
        y += kButtonHeight;
    }
}

void AlertView::draw(DrawingContext& context, const Rect& rect) {
    // Hairlines above and between the buttons.
    const Color line = Color::grey(0.8);
    for (const auto& button : m_buttons) {
        const Rect f = button->frame();
        context.fillRect({rect.x(), f.y() - 0.5, rect.width(), 0.5}, line);
        // Only the right-hand button of a pair starts away from the left edge, so stacked buttons
        // get no vertical line.
        if (f.x() > 0) {
            context.fillRect({f.x() - 0.5, f.y(), 0.5, f.height()}, line);
        }
    }
}

}  // namespace kit
