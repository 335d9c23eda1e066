#pragma once

#include "kit/views/GestureRecognizer.h"
#include "kit/views/IndexPath.h"
#include "kit/views/TableView.h"
#include "kit/views/View.h"

#include <memory>
#include <optional>

namespace kit {
class Button;
class PanGestureRecognizer;
}  // namespace kit

// A table in which one row at a time can be swiped to the left to reveal an action button
// beside it: "完成" for most rows, "删除" for rows that allow deleting. The button tells the
// table's data source (commitEditingStyle, with the editing style None for "完成" and Delete
// for "删除"), which decides what it means. While a row is open the table does not scroll.
// Main thread only.
class dvkLeftDeleteTableView
    : public kit::View,
      public kit::GestureRecognizerDelegate,
      public kit::GestureRecognizerDelegate::GestureRecognizerShouldBegin,
      public kit::GestureRecognizerDelegate::ShouldRecognizeSimultaneouslyWithGestureRecognizer {
public:
    // How far an open row sits to the left, and how far a swipe may pull it.
    static constexpr double kOpenOffset = -73;
    static constexpr double kMostOffset = -93;

    // The style is ignored: the table is always plain.
    static std::shared_ptr<dvkLeftDeleteTableView> create(const kit::Rect& frame,
                                                          kit::TableViewStyle style);
    static std::shared_ptr<dvkLeftDeleteTableView> create(const kit::Rect& frame);

    void setTableViewDataSource(std::weak_ptr<kit::TableViewDataSource> dataSource);
    // Each closes an open row at once first.
    void reloadAllData();
    void removeCellWithRow(int row);
    void addCellWithRow(int row);
    void resetAllButton();

    void paningGestureReceive(kit::PanGestureRecognizer& recognizer);
    // The swiped row at `x` (kept within kMostOffset to 0), its button beside it.
    void moveViewWithX(double x);
    // The open and the closed end states.
    void moveingGoEnd();
    void moveingBackEnd();
    // Closes the open row in 0.3 seconds.
    void tapGestureReceive();
    void downItem(kit::Button& sender);
    void deleteItem(kit::Button& sender);

    [[nodiscard]] const std::optional<kit::IndexPath>& indexPath_edit() const {
        return m_indexPath_edit;
    }
    [[nodiscard]] const std::shared_ptr<kit::TableView>& tableView_main() const {
        return m_tableView_main;
    }

    // kit::GestureRecognizerDelegate::GestureRecognizerShouldBegin:
    bool gestureRecognizerShouldBegin(kit::GestureRecognizer& recognizer) override;
    // kit::GestureRecognizerDelegate::ShouldRecognizeSimultaneouslyWithGestureRecognizer:
    bool shouldRecognizeSimultaneouslyWithGestureRecognizer(kit::GestureRecognizer& recognizer,
                                                            kit::GestureRecognizer& other) override;

    // The action button of the row being swiped, and the two it is chosen from.
    std::shared_ptr<kit::Button> button_usingDelete;
    std::shared_ptr<kit::Button> button_delete;
    std::shared_ptr<kit::Button> button_edit;
    std::shared_ptr<kit::PanGestureRecognizer> panGestureRecognizer_main;
    // Where the swipe began, in the table.
    kit::Point startTouch;
    bool isMoving = false;
    // 0 while no row is open, kOpenOffset while one is.
    double moveWidth = 0;

protected:
    dvkLeftDeleteTableView() = default;
    void initWithFrame(const kit::Rect& frame, kit::TableViewStyle style);

    // kit::View: the table fills the view.
    void layoutSubviews() override;

private:
    [[nodiscard]] std::shared_ptr<kit::TableViewCell> swipedCell();
    // Animates the swiped row to `x` in 0.3 seconds, then ends open or closed, unless something
    // else ended the swipe first.
    void slideTo(double x, bool endsOpen);
    void closeAtOnce();
    void commit(kit::TableViewCellEditingStyle style, const kit::IndexPath& indexPath);

    std::shared_ptr<kit::TableView> m_tableView_main;
    std::optional<kit::IndexPath> m_indexPath_edit;
    // Bumped whenever a swipe's end state is decided, so the end of an overtaken slide (its row
    // reloaded or removed meanwhile) changes nothing.
    unsigned m_generation = 0;
};
