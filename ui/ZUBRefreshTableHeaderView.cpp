/*
 * Runs the pull and load states of a strip at the edge of a paged list. The owner forwards its
 * scroll and end-of-drag events, and these move the state between Normal, Pulling and Loading,
 * which decides the texts, the spinner and the list's content inset. A footer asks for a page
 * during the drag, a header only on release. The owner's loading answer holds back new requests,
 * and its report of the finished page returns the strip to Normal and closes the gap.
 */
#include "ui/ZUBRefreshTableHeaderView.h"

#include "kit/base/Time.h"
#include "kit/foundation/Preferences.h"
#include "kit/graphics/Font.h"
#include "kit/views/ActivityIndicatorView.h"
#include "kit/views/Animation.h"
#include "kit/views/ImageView.h"
#include "kit/views/Label.h"
#include "kit/views/ScrollView.h"
#include "ui/BundleImage.h"

#include <cmath>
#include <numbers>

namespace {

// Dates are formatted at this fixed offset from UTC, whatever time zone the device is set to.
constexpr int kShanghaiOffsetHours = 8;
// The footer's gap under the list while a page loads, and how far past the end a release must
// go to open it.
constexpr double kFooterGap = 50;
// How close to the end a drag asks for the next page.
constexpr double kTriggerDistance = 200;
// The header's pull that loads, and the most of it that stays open while loading.
constexpr double kHeaderPull = 65;
constexpr double kHeaderGap = 60;
constexpr double kArrowTurnSeconds = 0.18;
constexpr const char* kLoadingText = "载入中..";

[[nodiscard]] const kit::Color& textColour() {
    static const kit::Color s_colour = kit::Color::fromRGB255(158, 136, 123);
    return s_colour;
}

// The content coordinate at the lower edge of the visible part: offset 600 with a height of 480
// gives 1080.
[[nodiscard]] double visibleBottom(const kit::ScrollView& scrollView) {
    return scrollView.contentOffset().y + scrollView.frame().height();
}

}  // namespace

std::shared_ptr<ZUBRefreshTableHeaderView> ZUBRefreshTableHeaderView::create(const kit::Rect& frame,
                                                                             int type) {
    std::shared_ptr<ZUBRefreshTableHeaderView> self(new ZUBRefreshTableHeaderView);
    self->initWithFrame(frame, type);
    return self;
}

std::shared_ptr<ZUBRefreshTableHeaderView> ZUBRefreshTableHeaderView::create(const kit::Rect& frame,
                                                                             int type,
                                                                             std::string string) {
    std::shared_ptr<ZUBRefreshTableHeaderView> self(new ZUBRefreshTableHeaderView);
    // Must be set before the initialisation, which puts it into the status label and, finding it
    // filled, keeps the normal text from replacing it.
    self->theMessageText = std::move(string);
    self->initWithFrame(frame, type);
    return self;
}

void ZUBRefreshTableHeaderView::initWithFrame(const kit::Rect& frame, int type) {
    kit::View::initWithFrame(frame);
    // The type comes first, since the base line and the choice of the arrow depend on it. With the
    // footer's base of 50 the date label lies at 20, the status label at 2 and the spinner at 17.
    m_type = type;
    m_base = isHeader() ? frame.height() : kFooterGap;
    setBackgroundColor(kit::Color::clear());
    const double width = frame.width();

    m_lastUpdatedLabel = kit::Label::create({0, m_base - 30, width, 20});
    m_lastUpdatedLabel->setFont(kit::Font::systemFont(11));
    m_lastUpdatedLabel->setTextColor(textColour());
    m_lastUpdatedLabel->setTextAlignment(kit::TextAlignment::Center);
    m_lastUpdatedLabel->setBackgroundColor(kit::Color::clear());
    addSubview(m_lastUpdatedLabel);

    m_statusLabel = kit::Label::create({0, m_base - 48, width, 20});
    m_statusLabel->setFont(kit::Font::boldSystemFont(12));
    m_statusLabel->setTextColor(textColour());
    m_statusLabel->setTextAlignment(kit::TextAlignment::Center);
    m_statusLabel->setBackgroundColor(kit::Color::clear());
    if (!theMessageText.empty()) {
        m_statusLabel->setText(theMessageText);
    }
    addSubview(m_statusLabel);

    m_arrowImage = kit::ImageView::create(kit::Rect{27, m_base - 60, 23, 55});
    m_arrowImage->setContentMode(kit::ContentMode::ScaleAspectFit);
    m_arrowImage->setImage(bundleImage("images/custom/blueArrow.png"));
    // The footer creates the arrow too but never adds it to the view, so the state changes can use
    // it without a null check.
    if (isHeader()) {
        addSubview(m_arrowImage);
    }

    m_activityView = kit::ActivityIndicatorView::create(kit::ActivityIndicatorStyle::White);
    m_activityView->setFrame({27, m_base - 33, 20, 20});
    addSubview(m_activityView);

    // Comes last because it writes to the labels, spinner and arrow made above. It also runs the
    // date refresh; no delegate can be set yet, so the date label starts empty.
    setState(ZUBPullRefreshState::Normal);
}

void ZUBRefreshTableHeaderView::layoutSubviews() {
    // The labels keep the view's width, as the owners widen it to their list's.
    const double width = bounds().width();
    for (const auto& label : {m_lastUpdatedLabel, m_statusLabel}) {
        kit::Rect frame = label->frame();
        frame.size.width = width;
        label->setFrame(frame);
    }
}

std::string ZUBRefreshTableHeaderView::compareDate(double date) {
    constexpr const char* kDay = "%Y-%m-%d";
    const auto day = [](double seconds) {
        return kit::time::format(
            static_cast<std::int64_t>(std::floor(seconds)), kDay, kShanghaiOffsetHours);
    };
    // Compares the formatted days, not the distance in time: 57599 and 57600 seconds are one
    // second apart but fall on different days at the offset of 8 hours. Flooring keeps a fraction
    // from reaching the next second.
    return day(date) == day(kit::time::now()) ? "今天" : "";
}

void ZUBRefreshTableHeaderView::refreshLastUpdatedDate() {
    if (!enabled) {
        return;
    }
    const double now = kit::time::now();
    if (kit::answering<ZUBRefreshTableHeaderDelegate::ZubRefreshTableHeaderDataSourceLastUpdated>(
            delegate)) {
        std::optional<std::string> text;
        if (isHeader()) {
            // Without a stored date the present time is shown.
            const double shown = date.value_or(now);
            const std::string today = compareDate(shown);
            const auto seconds = static_cast<std::int64_t>(std::floor(shown));
            // Today's word takes the place of month and day: the text ends in "今天09 : 05" for
            // today and in "03-14 09 : 05" for another day.
            const std::string time = kit::time::format(
                seconds, today.empty() ? "%m-%d %H : %M" : "%H : %M", kShanghaiOffsetHours);
            text = "最后更新时间: " + today + time;
            m_lastUpdatedLabel->setText(*text);
            m_lastUpdatedLabel->setHidden(!theMessageText.empty());
        }
        // The footer's label never shows a text, so for it the key is cleared.
        if (text) {
            kit::Preferences::standard().setString(kLastRefreshKey, *text);
        } else {
            kit::Preferences::standard().remove(kLastRefreshKey);
        }
    } else {
        // An owner that does not answer for the date gets an empty label, and the stored
        // preference stays as it was.
        m_lastUpdatedLabel->setText("");
    }
    date = now;
}

void ZUBRefreshTableHeaderView::setState(ZUBPullRefreshState state) {
    switch (state) {
        case ZUBPullRefreshState::Pulling:
            m_statusLabel->setText(isHeader() ? "松开即可加载..." : kLoadingText);
            kit::Animation::animate(kArrowTurnSeconds, [this] {
                m_arrowImage->setTransform(kit::AffineTransform::rotation(std::numbers::pi));
            });
            break;
        case ZUBPullRefreshState::Normal:
            // Works only because `m_state` still holds the previous state here; it is overwritten
            // after the switch.
            if (m_state == ZUBPullRefreshState::Pulling) {
                kit::Animation::animate(kArrowTurnSeconds, [this] {
                    m_arrowImage->setTransform(kit::AffineTransform::identity());
                });
            }
            if (theMessageText.empty()) {
                m_statusLabel->setText(isHeader() ? "下拉即可更新..." : kLoadingText);
                m_activityView->stopAnimating();
                kit::Animation::performWithoutAnimation([this] {
                    m_arrowImage->setHidden(false);
                    m_arrowImage->setTransform(kit::AffineTransform::identity());
                });
            }
            refreshLastUpdatedDate();
            break;
        case ZUBPullRefreshState::Loading:
            m_statusLabel->setText(kLoadingText);
            m_activityView->startAnimating();
            // The spinner stands at the same left edge as the arrow, so the arrow has to go while
            // it turns.
            kit::Animation::performWithoutAnimation([this] { m_arrowImage->setHidden(true); });
            break;
    }
    m_state = state;
}

bool ZUBRefreshTableHeaderView::ownerIsLoading() {
    // Locking keeps the owner alive during the call. An owner that is gone counts as not loading.
    auto owner = delegate.lock();
    return owner && owner->zubRefreshTableHeaderDataSourceIsLoading(*this);
}

void ZUBRefreshTableHeaderView::zubRefreshScrollViewDidScroll(kit::ScrollView& scrollView) {
    const double offsetY = scrollView.contentOffset().y;
    if (isHeader()) {
        if (m_state == ZUBPullRefreshState::Loading) {
            // The gap follows the pull, so letting go slowly closes it smoothly.
            const double top = std::min(std::max(-offsetY, 0.0), kHeaderGap);
            // An offset of -40 leaves a gap of 40, -90 is held at 60, and a list scrolled to 20
            // gets none.
            scrollView.setContentInset({top, 0, 0, 0});
            return;
        }
        // Outside Loading, movement without a finger on the list changes neither the state nor the
        // inset.
        if (!scrollView.isDragging()) {
            return;
        }
        const bool loading = ownerIsLoading();
        // The two limits exclude -65 itself, so at exactly that offset the state stays. While the
        // owner is loading it stays as well.
        if (m_state == ZUBPullRefreshState::Pulling && offsetY > -kHeaderPull && offsetY < 0 &&
            !loading) {
            setState(ZUBPullRefreshState::Normal);
        } else if (m_state == ZUBPullRefreshState::Normal && offsetY < -kHeaderPull && !loading) {
            setState(ZUBPullRefreshState::Pulling);
        }
        // Removes a gap left over from loading; the check avoids setting the inset on every scroll
        // event.
        if (scrollView.contentInset().top != 0) {
            scrollView.setContentInset({});
        }
        return;
    }

    if (m_state == ZUBPullRefreshState::Loading) {
        scrollView.setContentInset({0, 0, kFooterGap, 0});
        return;
    }
    if (!scrollView.isDragging()) {
        return;
    }
    const bool loading = ownerIsLoading();
    const double bottom = visibleBottom(scrollView);
    const double end = scrollView.contentSize().height;
    // This check and the next are separate, so a footer that falls back to Normal here can ask
    // again in the same call if the list is still near its end and the owner is idle.
    if (m_state == ZUBPullRefreshState::Pulling && bottom < end + kFooterGap && offsetY > 0 &&
        !loading) {
        setState(ZUBPullRefreshState::Normal);
    }
    // Asked on the way in, before the finger lifts; the owner then answers "loading" until the
    // page is in, so one drag asks for one page.
    if (m_state == ZUBPullRefreshState::Normal && bottom > end - kTriggerDistance && !loading) {
        // Set before the owner is called, so that an owner that finishes within the call leaves
        // the state at Normal and not at Pulling.
        setState(ZUBPullRefreshState::Pulling);
        if (auto owner = delegate.lock()) {
            owner->zubRefreshTableHeaderDidTriggerRefresh(*this);
        }
    }
    if (scrollView.contentInset().bottom != 0) {
        scrollView.setContentInset({});
    }
}

void ZUBRefreshTableHeaderView::zubRefreshScrollViewDidEndDragging(kit::ScrollView& scrollView) {
    zubRefreshScrollViewDidEndDragging(scrollView, true);
}

void ZUBRefreshTableHeaderView::zubRefreshScrollViewDidEndDragging(kit::ScrollView& scrollView,
                                                                   bool animation) {
    if (!enabled) {
        return;
    }
    const bool loading = ownerIsLoading();
    kit::EdgeInsets gap;
    if (isHeader()) {
        // A pull of exactly 65 is enough here. A release while the owner is loading changes
        // nothing.
        if (scrollView.contentOffset().y > -kHeaderPull || loading) {
            return;
        }
        if (auto owner = delegate.lock()) {
            owner->zubRefreshTableHeaderDidTriggerRefresh(*this);
        }
        gap.top = kHeaderGap;
    } else {
        // No request is sent for the footer, as the drag has already made it. With content 1000
        // high the visible bottom must lie beyond 1050.
        if (visibleBottom(scrollView) <= scrollView.contentSize().height + kFooterGap || loading) {
            return;
        }
        gap.bottom = kFooterGap;
    }
    // Comes before the inset, so that a scroll event caused by the inset's change finds Loading
    // and keeps the gap.
    setState(ZUBPullRefreshState::Loading);
    if (animation) {
        // The list is captured by reference and must live until the block has run; the gap is
        // copied.
        kit::Animation::animate(0.2, [&scrollView, gap] { scrollView.setContentInset(gap); });
    } else {
        scrollView.setContentInset(gap);
    }
}

void ZUBRefreshTableHeaderView::zubRefreshScrollViewDataSourceDidFinishedLoading(
    kit::ScrollView& scrollView) {
    // Normal first: the list reports the offset's move back at once, and a footer still loading
    // would open the gap again.
    setState(ZUBPullRefreshState::Normal);
    // Empty insets clear top and bottom alike, so this serves header and footer.
    kit::Animation::animate(0.3, [&scrollView] { scrollView.setContentInset({}); });
}
