#pragma once

#include "kit/views/GestureRecognizer.h"
#include "kit/views/IndexPath.h"
#include "kit/views/TableView.h"
#include "kit/views/ViewController.h"

#include <memory>
#include <optional>
#include <vector>

namespace kit {
class Button;
class Image;
class Label;
class PanGestureRecognizer;
class View;
}  // namespace kit

namespace gallery {

class GalleryTableCell;

// A thousand heroes in a table of reused cells. A sideways drag on a row slides it open to
// show its delete button; a vertical drag scrolls the table and closes the open row. One row
// at a time is open.
class GalleryTableScreen : public kit::ViewController,
                           public kit::TableViewDataSource,
                           public kit::TableViewDelegate,
                           public kit::TableViewDelegate::DidSelectRowAtIndexPath,
                           public kit::ScrollViewDelegate::ScrollViewWillBeginDragging,
                           public kit::GestureRecognizerDelegate,
                           public kit::GestureRecognizerDelegate::GestureRecognizerShouldBegin {
public:
    static constexpr int kRowCount = 1000;
    static constexpr double kSlideDuration = 0.2;

    static std::shared_ptr<GalleryTableScreen> create();

    [[nodiscard]] const std::shared_ptr<kit::TableView>& tableView() const { return m_table; }
    [[nodiscard]] const std::optional<kit::IndexPath>& openRow() const { return m_openRow; }

    void backTouchDown(kit::Button& sender);
    void deleteTouchUpInside(kit::Button& sender);
    void swipeReceive(kit::PanGestureRecognizer& recognizer);

    // kit::TableViewDataSource:
    int numberOfRowsInSection(kit::TableView& tableView, int section) override;
    std::shared_ptr<kit::TableViewCell> cellForRowAtIndexPath(
        kit::TableView& tableView, const kit::IndexPath& indexPath) override;

    // kit::TableViewDelegate::DidSelectRowAtIndexPath:
    void didSelectRowAtIndexPath(kit::TableView& tableView,
                                 const kit::IndexPath& indexPath) override;

    // kit::ScrollViewDelegate::ScrollViewWillBeginDragging:
    void scrollViewWillBeginDragging(kit::ScrollView& scrollView) override;

    // kit::GestureRecognizerDelegate::GestureRecognizerShouldBegin:
    bool gestureRecognizerShouldBegin(kit::GestureRecognizer& recognizer) override;

protected:
    GalleryTableScreen() = default;

    // kit::ViewController:
    void viewDidLoad() override;

private:
    [[nodiscard]] std::shared_ptr<GalleryTableCell> cellAt(const kit::IndexPath& indexPath);
    // Animates the row's content to `offset` if the row is in view.
    void slideRow(const kit::IndexPath& indexPath, double offset);
    void closeOpenRow();
    void updateCount();

    std::shared_ptr<kit::View> m_container;
    std::shared_ptr<kit::TableView> m_table;
    std::shared_ptr<kit::PanGestureRecognizer> m_swipe;
    std::shared_ptr<kit::Label> m_status;
    std::vector<std::shared_ptr<kit::Image>> m_portraits;
    // The heroes' numbers, in row order; deleting a row removes its number.
    std::vector<int> m_heroes;
    std::optional<kit::IndexPath> m_openRow;
    // The row under the sideways drag, and how far it was open when the drag began.
    std::optional<kit::IndexPath> m_swipedRow;
    double m_swipeStartOffset = 0;
};

}  // namespace gallery
