#pragma once

#include "kit/graphics/Color.h"
#include "kit/views/IndexPath.h"
#include "kit/views/ScrollView.h"
#include "kit/views/TableViewCell.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kit {

class TableView;
class Touch;

enum class TableViewStyle { Plain };
enum class TableViewRowAnimation { None, Fade };
enum class TableViewScrollPosition { None, Top, Middle, Bottom };
enum class TableViewCellSeparatorStyle { None, SingleLine };

// Where a table's rows come from. The two required methods have empty defaults.
class TableViewDataSource {
public:
    virtual ~TableViewDataSource() = default;

    virtual int numberOfRowsInSection(TableView&, int) { return 0; }
    // A reused cell (dequeueReusableCellWithIdentifier) or a new one, filled for the row.
    virtual std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView&, const IndexPath&) {
        return nullptr;
    }

    struct NumberOfSectionsInTableView {
        virtual ~NumberOfSectionsInTableView() = default;
        // One section when the data source does not answer.
        virtual int numberOfSectionsInTableView(TableView& tableView) = 0;
    };
    struct CanEditRowAtIndexPath {
        virtual ~CanEditRowAtIndexPath() = default;
        virtual bool canEditRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) = 0;
    };
    struct CommitEditingStyle {
        virtual ~CommitEditingStyle() = default;
        // An edit of the row was confirmed; the data source changes its rows and the table.
        virtual void commitEditingStyle(TableView& tableView,
                                        TableViewCellEditingStyle editingStyle,
                                        const IndexPath& indexPath) = 0;
    };
};

// What a table asks and tells the object that steers it, besides its scrolling; each method is
// optional.
class TableViewDelegate : public ScrollViewDelegate {
public:
    struct HeightForRowAtIndexPath {
        virtual ~HeightForRowAtIndexPath() = default;
        // The table's row height when the delegate does not answer.
        virtual double heightForRowAtIndexPath(TableView& tableView,
                                               const IndexPath& indexPath) = 0;
    };
    struct HeightForHeaderInSection {
        virtual ~HeightForHeaderInSection() = default;
        // No header (0) when the delegate does not answer.
        virtual double heightForHeaderInSection(TableView& tableView, int section) = 0;
    };
    struct ViewForHeaderInSection {
        virtual ~ViewForHeaderInSection() = default;
        // Asked once per reload for each section with a header height.
        virtual std::shared_ptr<View> viewForHeaderInSection(TableView& tableView, int section) = 0;
    };
    struct HeightForFooterInSection {
        virtual ~HeightForFooterInSection() = default;
        virtual double heightForFooterInSection(TableView& tableView, int section) = 0;
    };
    struct ViewForFooterInSection {
        virtual ~ViewForFooterInSection() = default;
        virtual std::shared_ptr<View> viewForFooterInSection(TableView& tableView, int section) = 0;
    };
    struct DidSelectRowAtIndexPath {
        virtual ~DidSelectRowAtIndexPath() = default;
        // A tap lifted on the row; the row is selected until the delegate deselects it.
        virtual void didSelectRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) = 0;
    };
};

// A vertical list of rows in sections, scrolled by its scroll view. Only the rows in view have
// cells: a row that scrolls out gives its cell back for reuse under its identifier, and a row
// that comes in asks the data source, which takes one back with
// dequeueReusableCellWithIdentifier. Section headers and footers float at the edges while
// their section is in view. Rows can be inserted and deleted with or without a fade; a change
// that does not match the data source is refused and the table reloads. A tap highlights the
// row while the finger is down and selects it when it lifts, unless a drag or another gesture
// took the touch. Main thread only.
class TableView : public ScrollView {
public:
    static std::shared_ptr<TableView> create(const Rect& frame = {},
                                             TableViewStyle style = TableViewStyle::Plain);
    ~TableView() override;

    [[nodiscard]] TableViewStyle style() const { return m_style; }
    void setDataSource(std::weak_ptr<TableViewDataSource> dataSource);
    [[nodiscard]] const std::weak_ptr<TableViewDataSource>& dataSource() const {
        return m_dataSource;
    }
    // Also the scroll view's delegate.
    void setDelegate(std::weak_ptr<TableViewDelegate> delegate);

    // 44 points unless told otherwise; the delegate's answer comes first.
    [[nodiscard]] double rowHeight() const { return m_rowHeight; }
    void setRowHeight(double height);
    [[nodiscard]] TableViewCellSeparatorStyle separatorStyle() const { return m_separatorStyle; }
    void setSeparatorStyle(TableViewCellSeparatorStyle style);
    [[nodiscard]] const Color& separatorColor() const { return m_separatorColor; }
    void setSeparatorColor(const Color& color);
    // Behind the rows, filling the view and staying put while they scroll; none by default.
    [[nodiscard]] const std::shared_ptr<View>& backgroundView() const { return m_backgroundView; }
    void setBackgroundView(std::shared_ptr<View> view);
    // Above the first section and below the last, as tall as their frames.
    [[nodiscard]] const std::shared_ptr<View>& tableHeaderView() const { return m_tableHeaderView; }
    void setTableHeaderView(std::shared_ptr<View> view);
    [[nodiscard]] const std::shared_ptr<View>& tableFooterView() const { return m_tableFooterView; }
    void setTableFooterView(std::shared_ptr<View> view);

    // Asks the data source and the delegate again for every count, height and shown row.
    void reloadData();
    [[nodiscard]] int numberOfSections() const { return int(m_sections.size()); }
    [[nodiscard]] int numberOfRowsInSection(int section) const;

    // The data source has already changed; false (and a reload) when its counts do not match
    // the change, or a row is out of range, as for a row deleted twice.
    [[nodiscard]] bool insertRowsAtIndexPaths(const std::vector<IndexPath>& indexPaths,
                                              TableViewRowAnimation animation);
    [[nodiscard]] bool deleteRowsAtIndexPaths(const std::vector<IndexPath>& indexPaths,
                                              TableViewRowAnimation animation);

    // A cell given back under the identifier, ready to fill, or none.
    [[nodiscard]] std::shared_ptr<TableViewCell> dequeueReusableCellWithIdentifier(
        const std::string& identifier);

    // Rows in view, top to bottom.
    [[nodiscard]] std::vector<std::shared_ptr<TableViewCell>> visibleCells();
    [[nodiscard]] std::vector<IndexPath> indexPathsForVisibleRows();
    // The cell of a row in view, or none.
    [[nodiscard]] std::shared_ptr<TableViewCell> cellForRowAtIndexPath(const IndexPath& indexPath);
    [[nodiscard]] std::optional<IndexPath> indexPathForCell(const TableViewCell& cell) const;
    // The row under a point of the content, or none.
    [[nodiscard]] std::optional<IndexPath> indexPathForRowAtPoint(Point point) const;
    // In content coordinates; empty for a row that does not exist.
    [[nodiscard]] Rect rectForRowAtIndexPath(const IndexPath& indexPath) const;

    [[nodiscard]] const std::optional<IndexPath>& indexPathForSelectedRow() const {
        return m_selected;
    }
    void selectRowAtIndexPath(const IndexPath& indexPath,
                              bool animated,
                              TableViewScrollPosition scrollPosition);
    // Animated: the row's grey fades out.
    void deselectRowAtIndexPath(const IndexPath& indexPath, bool animated);
    void scrollToRowAtIndexPath(const IndexPath& indexPath,
                                TableViewScrollPosition scrollPosition,
                                bool animated);

protected:
    TableView() = default;
    void initWithFrame(const Rect& frame, TableViewStyle style);

    // kit::View:
    void layoutSubviews() override;
    // kit::ScrollView:
    void contentOffsetDidChange() override;

private:
    friend class TableViewCell;

    struct Section {
        double top = 0;
        double headerHeight = 0;
        double footerHeight = 0;
        // The top of each row from the end of the header, and the end of the last row.
        std::vector<double> rowTops;
        std::shared_ptr<View> headerView;
        std::shared_ptr<View> footerView;

        [[nodiscard]] int rows() const { return int(rowTops.size()) - 1; }
        [[nodiscard]] double rowsTop() const { return top + headerHeight; }
        [[nodiscard]] double rowsBottom() const { return rowsTop() + rowTops.back(); }
        [[nodiscard]] double bottom() const { return rowsBottom() + footerHeight; }
    };
    struct VisibleRow {
        IndexPath indexPath;
        std::shared_ptr<TableViewCell> cell;
    };

    // Geometry.
    void loadIfNeeded();
    void buildSections(bool askForViews);
    [[nodiscard]] Section makeSection(int section, bool askForViews);
    void updateContentSize();
    // The table header's height changed: every section moves with it.
    void restackSections();
    [[nodiscard]] bool isValid(const IndexPath& indexPath) const;

    // Cells in view.
    void updateVisibleRows();
    void collectVisibleIndexPaths(std::vector<IndexPath>& paths) const;
    [[nodiscard]] std::shared_ptr<TableViewCell> makeCell(const IndexPath& indexPath);
    void placeCell(const std::shared_ptr<TableViewCell>& cell, const IndexPath& indexPath);
    void enqueueCell(std::shared_ptr<TableViewCell> cell);
    void dropAllCells();
    void layoutSupplementaryViews();
    void placeSectionView(const std::shared_ptr<View>& view, const Rect& frame, bool shown);

    // Row changes.
    [[nodiscard]] bool applyRowChange(std::vector<IndexPath> indexPaths,
                                      bool inserting,
                                      TableViewRowAnimation animation);
    void fadeOut(std::shared_ptr<TableViewCell> cell);

    // Touches from the cells.
    void cellTouchBegan(TableViewCell& cell, const Touch& touch);
    void cellTouchMoved(TableViewCell& cell, const Touch& touch);
    void cellTouchEnded(TableViewCell& cell, const Touch& touch);
    void cellTouchCancelled(TableViewCell& cell, const Touch& touch);
    void cancelPress();
    void selectPressedRow();

    TableViewStyle m_style = TableViewStyle::Plain;
    std::weak_ptr<TableViewDataSource> m_dataSource;
    double m_rowHeight = 44;
    TableViewCellSeparatorStyle m_separatorStyle = TableViewCellSeparatorStyle::SingleLine;
    Color m_separatorColor;
    std::shared_ptr<View> m_backgroundView;
    std::shared_ptr<View> m_tableHeaderView;
    std::shared_ptr<View> m_tableFooterView;

    bool m_loaded = false;
    double m_laidOutWidth = -1;
    std::vector<Section> m_sections;
    // Sorted by index path.
    std::vector<VisibleRow> m_visible;
    std::map<std::string, std::vector<std::shared_ptr<TableViewCell>>, std::less<>> m_reusePool;
    // Deleted rows fading out; they go back to the pool when the fade ends.
    std::vector<std::shared_ptr<TableViewCell>> m_disappearing;
    // Kept between updates so scrolling allocates nothing once the pool is warm.
    std::vector<IndexPath> m_wantedScratch;
    std::vector<VisibleRow> m_visibleScratch;
    std::optional<IndexPath> m_selected;
    // The row under a finger that may still become a tap.
    std::optional<IndexPath> m_pressed;
    int m_pressedTouch = -1;
    bool m_updatingRows = false;
};

}  // namespace kit
