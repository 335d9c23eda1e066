/*
 * Searches as the user types: each edit becomes the current keyword in m_text and is handed to the
 * data source, whose results return through endloadData or endloadMoreData together with the
 * keyword they belong to. Results for any other keyword are dropped. Both routes end in
 * updateTableView, which reloads the rows and shows the pull-up footer only while more cards
 * remain; pulling it asks for further cards under the same keyword. The panel stays off screen
 * until openView attaches it and then its table.
 */
#include "cards/screens/SearchView.h"

#include "carddb/QZHeroAppElement.h"
#include "kit/base/Text.h"
#include "kit/graphics/Color.h"
#include "kit/graphics/Font.h"
#include "kit/views/Button.h"
#include "kit/views/Label.h"
#include "ui/BundleImage.h"
#include "ui/VokPlaceHolder.h"

#include <utility>

namespace {

// The field starts at x = 4, so 316 fills the 320-wide strip, while 244 ends at 248, four short of
// the cancel button at 252.
constexpr double kFieldWidth = 316;
constexpr double kFieldWidthWithCancel = 244;
constexpr double kFooterHeight = 650;

}  // namespace

std::shared_ptr<SearchView> SearchView::create(const kit::Rect& frame,
                                               CardStoreProvider cards,
                                               const std::shared_ptr<kit::View>& displayView) {
    // The constructor is protected, so the object is built with new. A shared_ptr must own it
    // before initWithFrame runs, since the set-up hands weak references to it to the data source,
    // field, button and table.
    std::shared_ptr<SearchView> self(new SearchView);
    self->initWithFrame(frame, std::move(cards), displayView);
    return self;
}

void SearchView::initWithFrame(const kit::Rect& frame,
                               CardStoreProvider cards,
                               const std::shared_ptr<kit::View>& displayView) {
    kit::View::initWithFrame(frame);
    m_displayView = displayView;
    setBackgroundColor(kit::Color::white());
    dataSource = SearchDataSource::create(std::move(cards));
    dataSource->delegate = kit::weak(this);

    auto strip = kit::View::create({0, 0, 320, 44});
    strip->setBackgroundColor(kit::Color::black());
    addSubview(strip);
    searchBar = kit::TextField::create({4, 7.5, kFieldWidth, 30});
    searchBar->setTag(VokPlaceHolder::kSearchFieldTag);
    searchBar->setAutocapitalizationType(kit::AutocapitalizationType::None);
    searchBar->setReturnKeyType(kit::ReturnKeyType::Search);
    searchBar->setDelegate(kit::weak(this));
    strip->addSubview(searchBar);
    button_cancel = kit::Button::create({252, 7.5, 55, 30});
    button_cancel->setTitle("取消");
    button_cancel->titleLabel()->setFont(kit::Font::systemFont(17));
    button_cancel->setTitleColor(kit::Color::white());
    button_cancel->addTarget(
        kit::weak(this), &SearchView::cancelTouchDown, kit::ControlEvent::TouchUpInside);
    strip->addSubview(button_cancel);
    // Styles both controls and hides the button, so it has to follow the creation of the field and
    // the button.
    setSearch();

    // Fills what the 44-high strip leaves: a 480-high frame gives a table 436 high. It is not
    // added to the panel here; openView does that.
    theTableView = kit::TableView::create({0, 44, 320, frame.height() - 44});
    theTableView->setRowHeight(72);
    // The card rows are drawn for the app's dark tiles: their light names would not read on
    // the white panel.
    theTableView->setBackgroundColor(
        kit::Color::pattern(bundleImage("images/custom/contentBG.png")));
    theTableView->setDataSource(dataSource);
    theTableView->setDelegate(kit::weak(this));
    footerView = ZUBRefreshTableHeaderView::create({0, 0, 320, kFooterHeight},
                                                   ZUBRefreshTableHeaderView::kTypeFooter);
    footerView->setTag(kFooterTag);
    footerView->setHidden(true);
    theTableView->addSubview(footerView);
}

void SearchView::setSearch() {
    // In place of the platform's bar: a white rounded field and a rounded cancel button.
    searchBar->setBackgroundColor(kit::Color::white());
    searchBar->setCornerRadius(5);
    button_cancel->setBackgroundColor(kit::Color::fromRGB255(60, 60, 60));
    button_cancel->setCornerRadius(5);
    showCancel(false);
}

// Button and field change together, so the visible button never lies over the field.
void SearchView::showCancel(bool shown) {
    button_cancel->setHidden(!shown);
    kit::Rect frame = searchBar->frame();
    frame.size.width = shown ? kFieldWidthWithCancel : kFieldWidth;
    searchBar->setFrame(frame);
}

void SearchView::openView() {
    // The host view is held weakly; once it is gone, opening does nothing.
    auto display = m_displayView.lock();
    if (!display) {
        return;
    }
    display->addSubview(kit::retain(this));
    addSubview(theTableView);
    searchBar->becomeFirstResponder();
}

// Only detaches the views. The keyword and the found cards stay, so opening the panel again shows
// the same list.
void SearchView::closeView() {
    theTableView->removeFromSuperview();
    removeFromSuperview();
}

void SearchView::cancelTouchDown(kit::Button&) {
    showCancel(false);
    closeView();
    searchBar->resignFirstResponder();
}

bool SearchView::isCurrent(const std::string& key) const {
    return key == m_text;
}

void SearchView::endloadData(HomeDataManager::CardList data,
                             const std::string& key,
                             std::int64_t total) {
    // With "ab" typed and then "abc", a late reply for "ab" stops here instead of replacing the
    // newer list.
    if (!isCurrent(key)) {
        return;
    }
    dataSource->theDataArray = std::move(data);
    dataSource->total = total;
    updateTableView();
}

void SearchView::endloadMoreData(HomeDataManager::CardList data,
                                 const std::string& key,
                                 std::int64_t total) {
    if (!isCurrent(key)) {
        return;
    }
    // Appends where endloadData replaces, so rows already on screen keep their indexes.
    for (auto& card : data) {
        dataSource->theDataArray.push_back(std::move(card));
    }
    dataSource->total = total;
    updateTableView();
}

void SearchView::updateTableView() {
    // The reload comes first because the footer is placed by the table's content height below.
    theTableView->reloadData();
    footerView->zubRefreshScrollViewDataSourceDidFinishedLoading(*theTableView);
    const auto shown = std::int64_t(dataSource->theDataArray.size());
    // 20 cards of a total of 45 show the footer; 45 of 45 hide it, and so does an empty list
    // whatever the total says.
    const bool more = shown > 0 && shown < dataSource->total;
    footerView->setHidden(!more);
    if (more) {
        footerView->setFrame({0, theTableView->contentSize().height, 320, kFooterHeight});
        footerView->enabled = true;
        footerView->delegate = kit::weak(this);
    }
}

void SearchView::textFieldDidBeginEditing(kit::TextField&) {
    // The pointer is cleared as well as the label removed, because textFieldShouldReturn creates a
    // notice only when none is held.
    if (messageView) {
        messageView->removeFromSuperview();
        messageView.reset();
    }
    showCancel(true);
}

bool SearchView::shouldChangeCharactersInRange(kit::TextField& textField,
                                               kit::Range range,
                                               const std::string& replacementString) {
    // The field still holds the text from before the edit, so the new text is worked out here:
    // "ab" with range (2, 0) and replacement "c" gives "abc".
    std::string text = textField.text();
    kit::text::replaceCodePoints(text, range.location, range.length, replacementString);
    // Set before the search starts, so that a reply arriving during the call already matches the
    // current keyword.
    m_text = text;
    dataSource->updateDataWithKey(text);
    return true;
}

bool SearchView::textFieldShouldReturn(kit::TextField& textField) {
    // Starts no search, since the edits have done so; it only looks at the cards held now. The
    // second test keeps repeated presses from stacking notices.
    if (dataSource->theDataArray.empty() && !messageView) {
        messageView = kit::Label::create(
            {(bounds().width() - 120) / 2, (bounds().height() - 30) / 2, 120, 30});
        messageView->setText("无查询结果");
        messageView->setFont(kit::Font::systemFont(16));
        messageView->setTextColor(kit::Color::white());
        messageView->setTextAlignment(kit::TextAlignment::Center);
        messageView->setBackgroundColor(kit::Color::fromRGB255(158, 136, 123));
        messageView->setCornerRadius(5);
        messageView->setAlpha(0.8);
        addSubview(messageView);
    }
    kit::Rect frame = theTableView->frame();
    frame.origin.y = 64;
    theTableView->setFrame(frame);
    textField.resignFirstResponder();
    return true;
}

void SearchView::didSelectRowAtIndexPath(kit::TableView& tableView,
                                         const kit::IndexPath& indexPath) {
    tableView.deselectRowAtIndexPath(indexPath, true);
    searchBar->resignFirstResponder();
    const auto& cards = dataSource->theDataArray;
    // The row is checked against the list as it is now; an index outside it reaches no delegate,
    // though the row is deselected and the keyboard dismissed all the same.
    if (indexPath.row < 0 || indexPath.row >= int(cards.size())) {
        return;
    }
    if (auto d = delegate.lock()) {
        d->touchWithAppEliment(cards[std::size_t(indexPath.row)]);
    }
}

void SearchView::scrollViewDidScroll(kit::ScrollView& scrollView) {
    // A hidden footer gets no scroll events, so pulling a complete list cannot ask for more.
    if (!footerView->isHidden()) {
        footerView->zubRefreshScrollViewDidScroll(scrollView);
    }
}

void SearchView::scrollViewDidEndDragging(kit::ScrollView& scrollView, bool) {
    if (!footerView->isHidden()) {
        footerView->zubRefreshScrollViewDidEndDragging(scrollView);
    }
}

void SearchView::zubRefreshTableHeaderDidTriggerRefresh(ZUBRefreshTableHeaderView&) {
    // Uses the stored keyword, the same one isCurrent later compares the reply with.
    dataSource->addDataWithKeyword(m_text);
}

bool SearchView::zubRefreshTableHeaderDataSourceIsLoading(ZUBRefreshTableHeaderView&) {
    // The data source alone knows whether a load is running; the view keeps no flag of its own.
    return dataSource->lock_thread();
}
