#pragma once

#include "kit/views/View.h"

#include <memory>
#include <optional>
#include <string>

namespace kit {
class ActivityIndicatorView;
class ImageView;
class Label;
class ScrollView;
}  // namespace kit

class ZUBRefreshTableHeaderView;

// What the load-more view asks of the list's owner.
class ZUBRefreshTableHeaderDelegate {
public:
    virtual ~ZUBRefreshTableHeaderDelegate() = default;

    // Load the next page now.
    virtual void zubRefreshTableHeaderDidTriggerRefresh(ZUBRefreshTableHeaderView&) {}
    // True from the trigger until the page has arrived.
    [[nodiscard]] virtual bool zubRefreshTableHeaderDataSourceIsLoading(
        ZUBRefreshTableHeaderView&) {
        return false;
    }

    struct ZubRefreshTableHeaderDataSourceLastUpdated {
        virtual ~ZubRefreshTableHeaderDataSourceLastUpdated() = default;
        // Seconds since 1970. The view only asks whether the owner answers this; it never calls
        // it.
        [[nodiscard]] virtual double zubRefreshTableHeaderDataSourceLastUpdated(
            ZUBRefreshTableHeaderView& view) = 0;
    };
};

enum class ZUBPullRefreshState { Pulling, Normal, Loading };

// Sits below the last row of a paged list and asks the owner for the next page as soon as the
// list is dragged within 200 points of its end; released more than 50 points past the end it
// shows "载入中.." with a spinner in a 50-point gap until the owner reports the page. The owner
// forwards its list's scroll and end-of-drag events. Type 0 is a pull-down header variant that
// no list uses. Main thread only.
class ZUBRefreshTableHeaderView : public kit::View {
public:
    // Every list makes the footer.
    static constexpr int kTypeHeader = 0;
    static constexpr int kTypeFooter = 1;
    // Preference the last-updated text is written to; nothing reads it.
    static constexpr const char* kLastRefreshKey = "ZUBRefreshTableView_LastRefresh";

    static std::shared_ptr<ZUBRefreshTableHeaderView> create(const kit::Rect& frame, int type);
    // With a fixed status text in place of the normal state's.
    static std::shared_ptr<ZUBRefreshTableHeaderView> create(const kit::Rect& frame,
                                                             int type,
                                                             std::string string);

    std::weak_ptr<ZUBRefreshTableHeaderDelegate> delegate;
    // Off, refreshLastUpdatedDate and the end-of-drag handling do nothing.
    bool enabled = true;
    // When refreshLastUpdatedDate last ran, in seconds since 1970.
    std::optional<double> date;
    std::string theMessageText;

    // "今天" when the date falls on today's calendar day, else "".
    [[nodiscard]] static std::string compareDate(double date);
    void refreshLastUpdatedDate();
    [[nodiscard]] ZUBPullRefreshState state() const { return m_state; }
    void setState(ZUBPullRefreshState state);
    void setZUBRefresTableHeaderViewType(int type) { m_type = type; }

    // The owner's scroll callback.
    void zubRefreshScrollViewDidScroll(kit::ScrollView& scrollView);
    // The owner's end-of-drag callback; the gap opens animated.
    void zubRefreshScrollViewDidEndDragging(kit::ScrollView& scrollView);
    void zubRefreshScrollViewDidEndDragging(kit::ScrollView& scrollView, bool animation);
    // The owner's page has arrived: the gap closes.
    void zubRefreshScrollViewDataSourceDidFinishedLoading(kit::ScrollView& scrollView);

    [[nodiscard]] const std::shared_ptr<kit::Label>& statusLabelForTesting() const {
        return m_statusLabel;
    }
    [[nodiscard]] const std::shared_ptr<kit::Label>& lastUpdatedLabelForTesting() const {
        return m_lastUpdatedLabel;
    }
    [[nodiscard]] const std::shared_ptr<kit::ActivityIndicatorView>& activityViewForTesting()
        const {
        return m_activityView;
    }

protected:
    ZUBRefreshTableHeaderView() = default;
    void initWithFrame(const kit::Rect& frame, int type);

    // kit::View:
    void layoutSubviews() override;

private:
    [[nodiscard]] bool isHeader() const { return m_type == kTypeHeader; }
    [[nodiscard]] bool ownerIsLoading();

    std::shared_ptr<kit::Label> m_lastUpdatedLabel;
    std::shared_ptr<kit::Label> m_statusLabel;
    // Shown by the header only; the footer takes it out at once.
    std::shared_ptr<kit::ImageView> m_arrowImage;
    std::shared_ptr<kit::ActivityIndicatorView> m_activityView;
    ZUBPullRefreshState m_state = ZUBPullRefreshState::Normal;
    int m_type = kTypeFooter;
    // The line the parts sit above: 50 for the footer, the view's height at creation for the
    // header.
    double m_base = 50;
};
