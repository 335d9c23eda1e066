/*
 * Shows a long list of rows while holding cells only for those in view. reloadData asks the data
 * source and delegate for counts and heights, keeps them as sections of row positions, and
 * restackSections lays the sections under one another. Scrolling and layout then run
 * updateVisibleRows, which gives up the cells that left and asks the data source for the rows
 * coming in, and layoutSupplementaryViews, which places headers, footers and background. m_visible
 * is kept sorted by index path, and lookups rely on that. Touches come in from the cells and can
 * end in a selection.
 */
#include "kit/views/TableView.h"

#include "kit/base/Check.h"
#include "kit/base/Log.h"
#include "kit/views/Animation.h"
#include "kit/views/Touch.h"

#include <algorithm>
#include <utility>

namespace kit {

namespace {

// Shared by row moves, fades in and fades out, so that the parts of one change run for the same
// time.
constexpr double kRowAnimationDuration = 0.3;

// A row of `rows` after the sorted `inserted` rows went in (all in the new numbering).
int rowAfterInsertion(int row, const std::vector<int>& inserted) {
    // Ascending order matters, as each step compares with the row already shifted. Row 2 with {1,
    // 3} inserted: 1 is not past 2, giving 3; 3 is not past 3, giving 4.
    for (const int i : inserted) {
        if (i <= row) {
            ++row;
        }
    }
    return row;
}

// A row after the sorted `deleted` rows went out; none when it is one of them.
std::optional<int> rowAfterDeletion(int row, const std::vector<int>& deleted) {
    // Row 5 with {1, 3} deleted has two rows gone before it and becomes row 3.
    int before = 0;
    for (const int d : deleted) {
        if (d == row) {
            return std::nullopt;
        }
        if (d < row) {
            ++before;
        }
    }
    return row - before;
}

}  // namespace

std::shared_ptr<TableView> TableView::create(const Rect& frame, TableViewStyle style) {
    std::shared_ptr<TableView> self(new TableView);
    self->initWithFrame(frame, style);
    return self;
}

TableView::~TableView() = default;

void TableView::initWithFrame(const Rect& frame, TableViewStyle style) {
    ScrollView::initWithFrame(frame);
    m_style = style;
    m_separatorColor = Color::fromRGB255(200, 199, 204);
    setBackgroundColor(Color::white());
    // A short list still follows the finger, as the phone's lists do.
    setAlwaysBounceVertical(true);
}

// Loading is put off to the next layout or the first query that needs cells, so setting the data
// source, delegate and row height in a row costs one load.
void TableView::setDataSource(std::weak_ptr<TableViewDataSource> dataSource) {
    m_dataSource = std::move(dataSource);
    m_loaded = false;
    setNeedsLayout();
}

void TableView::setDelegate(std::weak_ptr<TableViewDelegate> delegate) {
    ScrollView::setDelegate(std::weak_ptr<ScrollViewDelegate>(delegate));
    m_loaded = false;
    setNeedsLayout();
}

// A new height goes through a full reload, which also clears the selection.
void TableView::setRowHeight(double height) {
    m_rowHeight = std::max(0.0, height);
    m_loaded = false;
    setNeedsLayout();
}

// Only shown cells are updated here; a row coming in later gets the current style and colour from
// placeCell.
void TableView::setSeparatorStyle(TableViewCellSeparatorStyle style) {
    m_separatorStyle = style;
    for (const auto& v : m_visible) {
        v.cell->setSeparator(style == TableViewCellSeparatorStyle::SingleLine, m_separatorColor);
    }
}

void TableView::setSeparatorColor(const Color& color) {
    m_separatorColor = color;
    // Setting the same style again is what carries the new colour to the shown cells.
    setSeparatorStyle(m_separatorStyle);
}

void TableView::setBackgroundView(std::shared_ptr<View> view) {
    if (view == m_backgroundView) {
        return;
    }
    if (m_backgroundView) {
        m_backgroundView->removeFromSuperview();
    }
    m_backgroundView = std::move(view);
    if (m_backgroundView) {
        m_backgroundView->setFrame(bounds());
        // The background sits at index 0. placeCell counts on this when it inserts cells at index
        // 1.
        insertSubview(m_backgroundView, 0);
    }
}

void TableView::setTableHeaderView(std::shared_ptr<View> view) {
    if (view == m_tableHeaderView) {
        return;
    }
    if (m_tableHeaderView) {
        m_tableHeaderView->removeFromSuperview();
    }
    m_tableHeaderView = std::move(view);
    if (m_tableHeaderView) {
        addSubview(m_tableHeaderView);
    }
    // Sections start below the table header, so a new header moves each of them. Its height is
    // taken from its own frame; the width is set to the table's when it is laid out.
    restackSections();
}

void TableView::setTableFooterView(std::shared_ptr<View> view) {
    if (view == m_tableFooterView) {
        return;
    }
    if (m_tableFooterView) {
        m_tableFooterView->removeFromSuperview();
    }
    m_tableFooterView = std::move(view);
    if (m_tableFooterView) {
        addSubview(m_tableFooterView);
    }
    // The sections keep their places, but the content height and the footer's position have to be
    // worked out again.
    restackSections();
}

// Geometry.

void TableView::loadIfNeeded() {
    // Calls that need cells start here, so they may run the data source. The const queries, such
    // as numberOfRowsInSection and indexPathForRowAtPoint, skip it and answer from the sections
    // built last.
    if (!m_loaded) {
        reloadData();
    }
}

void TableView::reloadData() {
    KIT_DCHECK(RunLoop::isMainThread());
    if (m_updatingRows) {
        // Asked from inside the data source while rows come in: the next layout reloads.
        m_loaded = false;
        setNeedsLayout();
        return;
    }
    // The data source and delegate run below and could let go of the last outside reference to the
    // table.
    auto self = retain(this);
    // Set before the rest. dropAllCells can look up the pressed cell, which calls loadIfNeeded and
    // would start this reload over again, and restackSections stops early on a table that isn't
    // loaded.
    m_loaded = true;
    // Shown cells go to the reuse pool first, so the data source can hand them out again for the
    // new rows.
    dropAllCells();
    for (const auto& section : m_sections) {
        for (const auto* view : {&section.headerView, &section.footerView}) {
            if (*view && (*view)->superviewPointer() == this) {
                (*view)->removeFromSuperview();
            }
        }
    }
    // Cleared before new cells are made, because placeCell takes each cell's selected state from
    // here.
    m_selected.reset();
    buildSections(true);
    m_laidOutWidth = bounds().width();
    // Without a data source buildSections returns before it restacks, so the size, rows and views
    // are brought up to date here as well.
    updateContentSize();
    updateVisibleRows();
    layoutSupplementaryViews();
}

int TableView::numberOfRowsInSection(int section) const {
    if (section < 0 || section >= int(m_sections.size())) {
        return 0;
    }
    return m_sections[std::size_t(section)].rows();
}

// Rebuilds the sections from the data source's answers; no data source leaves the table empty.
// While the data source and delegate are being asked, m_sections holds only the sections finished
// so far.
void TableView::buildSections(bool askForViews) {
    m_sections.clear();
    auto dataSource = m_dataSource.lock();
    if (!dataSource) {
        return;
    }
    // A data source that doesn't answer the section count has one section; a negative answer
    // counts as zero.
    int count = 1;
    if (auto d = answering<TableViewDataSource::NumberOfSectionsInTableView>(dataSource)) {
        count = std::max(0, d->numberOfSectionsInTableView(*this));
    }
    m_sections.reserve(std::size_t(count));
    for (int s = 0; s < count; ++s) {
        m_sections.push_back(makeSection(s, askForViews));
    }
    restackSections();
}

// Asks for one section's row count, heights and, if wanted, its header and footer views. The
// section's top is left for restackSections. Row changes pass false for askForViews because they
// carry the existing views over.
TableView::Section TableView::makeSection(int section, bool askForViews) {
    Section result;
    auto dataSource = m_dataSource.lock();
    const int rows =
        dataSource ? std::max(0, dataSource->numberOfRowsInSection(*this, section)) : 0;
    const auto rowHeight = answering<TableViewDelegate::HeightForRowAtIndexPath>(delegate());
    // rowTops has one entry more than there are rows. Heights of 44, 60 and 44 give {0, 44, 104,
    // 148}, measured from the section's first row.
    result.rowTops.reserve(std::size_t(rows) + 1);
    double y = 0;
    for (int r = 0; r < rows; ++r) {
        result.rowTops.push_back(y);
        y += rowHeight ? std::max(0.0, rowHeight->heightForRowAtIndexPath(*this, {section, r}))
                       : m_rowHeight;
    }
    // The closing entry is the height of the rows together. It lets a row's height be read as the
    // difference between two neighbours, the last row included.
    result.rowTops.push_back(y);
    if (auto d = answering<TableViewDelegate::HeightForHeaderInSection>(delegate())) {
        result.headerHeight = std::max(0.0, d->heightForHeaderInSection(*this, section));
    }
    if (auto d = answering<TableViewDelegate::HeightForFooterInSection>(delegate())) {
        result.footerHeight = std::max(0.0, d->heightForFooterInSection(*this, section));
    }
    // A header of no height has nothing to show, so its view isn't even asked for.
    if (askForViews && result.headerHeight > 0) {
        if (auto d = answering<TableViewDelegate::ViewForHeaderInSection>(delegate())) {
            result.headerView = d->viewForHeaderInSection(*this, section);
        }
    }
    if (askForViews && result.footerHeight > 0) {
        if (auto d = answering<TableViewDelegate::ViewForFooterInSection>(delegate())) {
            result.footerView = d->viewForFooterInSection(*this, section);
        }
    }
    return result;
}

// Gives each section its top by adding up from the table header, then refreshes what is shown.
// With a table header of 50 and sections 200 and 150 high, the tops are 50 and 250 and the content
// ends at 400.
void TableView::restackSections() {
    double y = m_tableHeaderView ? m_tableHeaderView->frame().height() : 0;
    for (auto& section : m_sections) {
        section.top = y;
        y = section.bottom();
    }
    // Before the first load only the tops are worth setting; the load does the rest.
    if (!m_loaded) {
        return;
    }
    updateContentSize();
    for (const auto& v : m_visible) {
        v.cell->setFrame(rectForRowAtIndexPath(v.indexPath));
    }
    updateVisibleRows();
    layoutSupplementaryViews();
}

void TableView::updateContentSize() {
    // The last section's bottom already includes the table header, which is added separately only
    // when there are no sections.
    double height = m_sections.empty()
                        ? (m_tableHeaderView ? m_tableHeaderView->frame().height() : 0)
                        : m_sections.back().bottom();
    if (m_tableFooterView) {
        height += m_tableFooterView->frame().height();
    }
    setContentSize({bounds().width(), height});
}

bool TableView::isValid(const IndexPath& indexPath) const {
    return indexPath.section >= 0 && indexPath.section < int(m_sections.size()) &&
           indexPath.row >= 0 && indexPath.row < m_sections[std::size_t(indexPath.section)].rows();
}

// A path outside the table gives an empty rectangle. With the section's rows starting at 130 and
// rowTops {0, 44, 104}, row 1 lies at 174 and is 60 high.
Rect TableView::rectForRowAtIndexPath(const IndexPath& indexPath) const {
    if (!isValid(indexPath)) {
        return {};
    }
    const Section& s = m_sections[std::size_t(indexPath.section)];
    const auto row = std::size_t(indexPath.row);
    return {0, s.rowsTop() + s.rowTops[row], bounds().width(), s.rowTops[row + 1] - s.rowTops[row]};
}

// Only the height of the point counts, not its x. Points on section headers, on footers or outside
// the rows give nothing.
std::optional<IndexPath> TableView::indexPathForRowAtPoint(Point point) const {
    for (std::size_t s = 0; s < m_sections.size(); ++s) {
        const Section& section = m_sections[s];
        if (point.y < section.rowsTop() || point.y >= section.rowsBottom()) {
            continue;
        }
        const double y = point.y - section.rowsTop();
        const auto end = section.rowTops.begin() + section.rows();
        // The row is the one before the first top beyond y. With tops {0, 44, 104}, y = 50 stops
        // at 104, index 2, and gives row 1. Where rows of no height share a top, the last one is
        // taken, which is the one that has height.
        const auto it = std::upper_bound(section.rowTops.begin(), end, y);
        return IndexPath{int(s), int(it - section.rowTops.begin()) - 1};
    }
    return std::nullopt;
}

// Cells in view.

void TableView::collectVisibleIndexPaths(std::vector<IndexPath>& paths) const {
    // Paths are added by ascending section and row. updateVisibleRows searches and merges the
    // result, so that order must hold.
    paths.clear();
    const double top = bounds().y();
    const double bottom = bounds().maxY();
    for (std::size_t s = 0; s < m_sections.size(); ++s) {
        const Section& section = m_sections[s];
        // A section whose rows end exactly at the top edge is still looked at, since rows of no
        // height there count as in view.
        if (section.rows() == 0 || section.rowsBottom() < top || section.rowsTop() >= bottom) {
            continue;
        }
        // How far into the section's rows the top edge lies; negative when they start below it,
        // which leads to row 0 in the search that follows.
        const double from = top - section.rowsTop();
        const auto end = section.rowTops.begin() + section.rows();
        auto first = std::upper_bound(section.rowTops.begin(), end, from);
        // Starts at the row the top edge cuts. With tops {0, 44, 88} and an edge at 50, the first
        // top beyond is index 2, so the walk starts at row 1.
        int row = std::max(0, int(first - section.rowTops.begin()) - 1);
        // Rows of no height at the top edge show (as nothing) with the row after them.
        while (row > 0 && section.rowTops[std::size_t(row)] >= from &&
               section.rowTops[std::size_t(row) - 1] == section.rowTops[std::size_t(row)]) {
            --row;
        }
        for (; row < section.rows(); ++row) {
            const double y = section.rowsTop() + section.rowTops[std::size_t(row)];
            const double h =
                section.rowTops[std::size_t(row) + 1] - section.rowTops[std::size_t(row)];
            // Heights are not negative, so the tops never go back up and no later row of this
            // section can be in view.
            if (y >= bottom) {
                break;
            }
            // A row that ends exactly on the top edge is out of view: with the edge at 44, a row
            // from 0 to 44 is left out. A row of no height has no such extent, so its position
            // decides.
            if (h > 0 ? y + h > top : y >= top) {
                paths.push_back({int(s), row});
            }
        }
    }
}

void TableView::updateVisibleRows() {
    if (!m_loaded || m_updatingRows) {
        return;
    }
    // The data source runs in here and may scroll or reload; those wait for the next update.
    m_updatingRows = true;
    collectVisibleIndexPaths(m_wantedScratch);
    // Rows that left give their cells back first, so the rows coming in can take them.
    for (auto& v : m_visible) {
        // With rows 0 to 3 shown and 2 to 5 wanted, 0 and 1 give up their cells here; below, 2 and
        // 3 keep theirs and 4 and 5 get new ones.
        if (!std::binary_search(m_wantedScratch.begin(), m_wantedScratch.end(), v.indexPath)) {
            // This has to come before the cell is moved out, because cancelPress finds the cell
            // through m_visible to take its highlight off.
            if (m_pressed == v.indexPath) {
                cancelPress();
            }
            enqueueCell(std::move(v.cell));
        }
    }
    m_visibleScratch.clear();
    // Both lists are sorted, so one walk through them side by side is enough to match kept rows
    // with their cells.
    auto old = m_visible.begin();
    for (const IndexPath& path : m_wantedScratch) {
        while (old != m_visible.end() && old->indexPath < path) {
            ++old;
        }
        if (old != m_visible.end() && old->indexPath == path && old->cell) {
            m_visibleScratch.push_back({path, std::move(old->cell)});
            continue;
        }
        std::shared_ptr<TableViewCell> cell;
        // A row coming in appears where it belongs, even inside an animation block.
        Animation::performWithoutAnimation([&] {
            cell = makeCell(path);
            placeCell(cell, path);
        });
        m_visibleScratch.push_back({path, std::move(cell)});
    }
    // Swapping keeps the storage of both vectors for the next pass, which can come with each
    // scroll step.
    std::swap(m_visible, m_visibleScratch);
    m_visibleScratch.clear();
    m_updatingRows = false;
}

// The data source usually takes a cell from dequeueReusableCellWithIdentifier in this call, which
// is why cells that left were pooled beforehand.
std::shared_ptr<TableViewCell> TableView::makeCell(const IndexPath& indexPath) {
    std::shared_ptr<TableViewCell> cell;
    if (auto dataSource = m_dataSource.lock()) {
        cell = dataSource->cellForRowAtIndexPath(*this, indexPath);
    }
    if (!cell) {
        // A data source that gave no cell gets an empty row rather than a hole.
        cell = TableViewCell::create(TableViewCellStyle::Default, "");
    }
    return cell;
}

// Brings a cell into line with the table's current state, whatever it showed before: alpha, frame,
// separator and selection. The row may have been selected while it had no cell.
void TableView::placeCell(const std::shared_ptr<TableViewCell>& cell, const IndexPath& indexPath) {
    cell->m_table = std::static_pointer_cast<TableView>(retain(static_cast<View*>(this)));
    cell->setAlpha(1);
    cell->setFrame(rectForRowAtIndexPath(indexPath));
    cell->setSeparator(m_separatorStyle == TableViewCellSeparatorStyle::SingleLine,
                       m_separatorColor);
    const bool selected = m_selected == indexPath;
    // Set only on a difference, so an unchanged cell isn't told again.
    if (cell->isSelected() != selected) {
        cell->setSelected(selected, false);
    }
    // A cell that is already in the table keeps its place among the subviews.
    if (cell->superviewPointer() != this) {
        // Behind the headers and whatever else the owner added; above the background.
        const bool background = m_backgroundView && m_backgroundView->superviewPointer() == this;
        insertSubview(cell, background ? 1 : 0);
    }
}

// Takes a cell out of the table and keeps it for reuse under its identifier. One without an
// identifier is not kept, and null is ignored.
void TableView::enqueueCell(std::shared_ptr<TableViewCell> cell) {
    if (!cell) {
        return;
    }
    cell->removeFromSuperview();
    cell->m_table.reset();
    if (cell->reuseIdentifier().empty()) {
        return;
    }
    auto it = m_reusePool.find(cell->reuseIdentifier());
    if (it == m_reusePool.end()) {
        it = m_reusePool
                 .emplace(cell->reuseIdentifier(), std::vector<std::shared_ptr<TableViewCell>>())
                 .first;
    }
    it->second.push_back(std::move(cell));
}

void TableView::dropAllCells() {
    // Has to run while m_visible still holds the pressed cell, or its highlight would go into the
    // pool with it.
    cancelPress();
    for (auto& v : m_visible) {
        enqueueCell(std::move(v.cell));
    }
    m_visible.clear();
    // Cells still fading out are pooled now, with their alpha put back. Once the list is empty,
    // the fade's completion no longer finds its cell and doesn't pool it a second time.
    for (auto& cell : m_disappearing) {
        cell->setAlpha(1);
        enqueueCell(std::move(cell));
    }
    m_disappearing.clear();
}

// Takes out the cell pooled last and prepares it for its new row. Null means none is waiting, and
// the data source has to make one itself.
std::shared_ptr<TableViewCell> TableView::dequeueReusableCellWithIdentifier(
    const std::string& identifier) {
    const auto it = m_reusePool.find(identifier);
    if (it == m_reusePool.end() || it->second.empty()) {
        return nullptr;
    }
    // Taken out of the pool, so the same cell can't be handed out for two rows.
    auto cell = std::move(it->second.back());
    it->second.pop_back();
    cell->prepareForReuse();
    return cell;
}

std::vector<std::shared_ptr<TableViewCell>> TableView::visibleCells() {
    loadIfNeeded();
    std::vector<std::shared_ptr<TableViewCell>> cells;
    cells.reserve(m_visible.size());
    for (const auto& v : m_visible) {
        cells.push_back(v.cell);
    }
    return cells;
}

std::vector<IndexPath> TableView::indexPathsForVisibleRows() {
    loadIfNeeded();
    std::vector<IndexPath> paths;
    paths.reserve(m_visible.size());
    for (const auto& v : m_visible) {
        paths.push_back(v.indexPath);
    }
    return paths;
}

std::shared_ptr<TableViewCell> TableView::cellForRowAtIndexPath(const IndexPath& indexPath) {
    loadIfNeeded();
    // A binary search, which works because m_visible is sorted. A row out of view has no cell and
    // gives null.
    const auto it = std::lower_bound(
        m_visible.begin(), m_visible.end(), indexPath, [](const VisibleRow& v, const IndexPath& p) {
            return v.indexPath < p;
        });
    if (it == m_visible.end() || it->indexPath != indexPath) {
        return nullptr;
    }
    return it->cell;
}

// Compares the objects themselves. A cell that is fading out has already left m_visible and so has
// no path.
std::optional<IndexPath> TableView::indexPathForCell(const TableViewCell& cell) const {
    for (const auto& v : m_visible) {
        if (v.cell.get() == &cell) {
            return v.indexPath;
        }
    }
    return std::nullopt;
}

void TableView::placeSectionView(const std::shared_ptr<View>& view, const Rect& frame, bool shown) {
    if (!view) {
        return;
    }
    if (!shown) {
        // Checked so that a view which has since been put somewhere else isn't pulled out of
        // there.
        if (view->superviewPointer() == this) {
            view->removeFromSuperview();
        }
        return;
    }
    view->setFrame(frame);
    // A view is added when its section comes into view and on top of the cells, which go in near
    // the back.
    if (view->superviewPointer() != this) {
        addSubview(view);
    }
}

void TableView::layoutSupplementaryViews() {
    const Rect b = bounds();
    const double width = b.width();
    if (m_backgroundView) {
        // The frame follows the bounds, whose origin moves with the scrolling, so the background
        // stands still behind the moving rows.
        m_backgroundView->setFrame(b);
    }
    if (m_tableHeaderView) {
        m_tableHeaderView->setFrame({0, 0, width, m_tableHeaderView->frame().height()});
    }
    if (m_tableFooterView) {
        const double top = m_sections.empty()
                               ? (m_tableHeaderView ? m_tableHeaderView->frame().height() : 0)
                               : m_sections.back().bottom();
        m_tableFooterView->setFrame({0, top, width, m_tableFooterView->frame().height()});
    }
    // Plain tables float a section's header at the top edge and its footer at the bottom edge
    // while the section is in view; the next section pushes them on.
    const double pinnedTop = b.y() + contentInset().top;
    const double pinnedBottom = b.maxY() - contentInset().bottom;
    for (const auto& section : m_sections) {
        // Decided for the whole section, so a header stays while any part of its section is on
        // screen.
        const bool shown = section.top < b.maxY() && section.bottom() > b.y();
        if (section.headerView) {
            // Take a section from 100 whose rows end at 400, with a header 30 high. A pinned top
            // of 250 puts the header at 250; at 390 it is held at 370, so that it leaves together
            // with the last row.
            const double y = std::min(std::max(section.top, pinnedTop),
                                      section.rowsBottom() - section.headerHeight);
            placeSectionView(section.headerView,
                             {0, std::max(section.top, y), width, section.headerHeight},
                             shown);
        }
        if (section.footerView) {
            // With rows from 130 to 400 and a footer 20 high, a pinned bottom of 300 puts the
            // footer at 280. From a pinned bottom of 420 on it rests at 400, right under the rows.
            const double y =
                std::max(section.rowsTop(),
                         std::min(section.rowsBottom(), pinnedBottom - section.footerHeight));
            placeSectionView(section.footerView, {0, y, width, section.footerHeight}, shown);
        }
    }
}

// The first layout does the load, which also places the cells and views. A change of width sets
// frames only; row heights are not asked for again.
void TableView::layoutSubviews() {
    ScrollView::layoutSubviews();
    if (!m_loaded) {
        reloadData();
        return;
    }
    if (bounds().width() != m_laidOutWidth) {
        // Rows take the new width; this is the one time a shown cell's frame is set again.
        m_laidOutWidth = bounds().width();
        updateContentSize();
        for (const auto& v : m_visible) {
            v.cell->setFrame(rectForRowAtIndexPath(v.indexPath));
        }
    }
    updateVisibleRows();
    layoutSupplementaryViews();
}

void TableView::contentOffsetDidChange() {
    ScrollView::contentOffsetDidChange();
    // An offset set before the first load needs no work here, since the load reads the bounds as
    // they are by then.
    if (!m_loaded) {
        return;
    }
    updateVisibleRows();
    layoutSupplementaryViews();
}

// Row changes.

bool TableView::insertRowsAtIndexPaths(const std::vector<IndexPath>& indexPaths,
                                       TableViewRowAnimation animation) {
    return applyRowChange(indexPaths, true, animation);
}

bool TableView::deleteRowsAtIndexPaths(const std::vector<IndexPath>& indexPaths,
                                       TableViewRowAnimation animation) {
    return applyRowChange(indexPaths, false, animation);
}

// The data source must already hold the changed rows when this is called. Inserted paths use the
// numbering after the change, deleted ones the numbering before it. The request is checked in full
// before the table changes; on a mismatch the table reloads and the result is false.
bool TableView::applyRowChange(std::vector<IndexPath> indexPaths,
                               bool inserting,
                               TableViewRowAnimation animation) {
    KIT_DCHECK(RunLoop::isMainThread());
    auto self = retain(this);
    if (!m_loaded) {
        // Nothing shown yet: the first load reads the changed rows anyway.
        reloadData();
        return true;
    }
    // Sorting brings duplicates side by side and puts each section's rows in ascending order,
    // which the range check and the renumbering need.
    std::sort(indexPaths.begin(), indexPaths.end());
    auto refuse = [&](std::string_view why) {
        logWarning("views",
                   std::string(inserting ? "row insertion" : "row deletion") + " refused (" +
                       std::string(why) + "); the table reloads");
        reloadData();
        return false;
    };
    if (std::adjacent_find(indexPaths.begin(), indexPaths.end()) != indexPaths.end()) {
        return refuse("a row given twice");
    }
    auto dataSource = m_dataSource.lock();
    if (!dataSource) {
        return refuse("no data source");
    }
    int sections = 1;
    if (auto d = answering<TableViewDataSource::NumberOfSectionsInTableView>(dataSource)) {
        sections = std::max(0, d->numberOfSectionsInTableView(*this));
    }
    if (sections != int(m_sections.size())) {
        return refuse("the number of sections changed");
    }
    // The changed rows of each section, and the counts the data source must now answer.
    std::vector<std::vector<int>> changed(m_sections.size());
    for (const IndexPath& path : indexPaths) {
        if (path.section < 0 || path.section >= sections || path.row < 0) {
            return refuse("a row out of range");
        }
        changed[std::size_t(path.section)].push_back(path.row);
    }
    std::vector<int> newCounts(m_sections.size());
    for (int s = 0; s < sections; ++s) {
        const auto& rows = changed[std::size_t(s)];
        const int oldCount = m_sections[std::size_t(s)].rows();
        // Inserting {5, 6} into 5 rows expects 7, and rows up to 6 are allowed. Deleting {1, 3}
        // from 5 expects 3, and rows up to 4 are allowed.
        const int expected = inserting ? oldCount + int(rows.size()) : oldCount - int(rows.size());
        const int answered = std::max(0, dataSource->numberOfRowsInSection(*this, s));
        const int limit = inserting ? expected : oldCount;
        // The rows are sorted, so checking the last one covers them all.
        if (!rows.empty() && rows.back() >= limit) {
            return refuse("a row out of range");
        }
        // Checked for untouched sections too, so a change made elsewhere in the data source
        // without telling the table is noticed here.
        if (answered != expected) {
            return refuse("the data source's row count does not match");
        }
        newCounts[std::size_t(s)] = answered;
    }

    // The pressed row is kept in the old numbering and isn't carried over, so the press ends here.
    cancelPress();
    // Turns a path from before the change into the one after it, or into nothing for a deleted
    // row.
    auto newPath = [&](const IndexPath& path) -> std::optional<IndexPath> {
        const auto& rows = changed[std::size_t(path.section)];
        if (inserting) {
            return IndexPath{path.section, rowAfterInsertion(path.row, rows)};
        }
        const auto row = rowAfterDeletion(path.row, rows);
        if (!row) {
            return std::nullopt;
        }
        return IndexPath{path.section, *row};
    };
    // The selection follows its row to the new number. If that row was deleted the selection is
    // cleared, and the delegate isn't told.
    if (m_selected) {
        m_selected = newPath(*m_selected);
    }
    // New geometry; the section views stay.
    std::vector<Section> old = std::move(m_sections);
    m_sections.clear();
    buildSections(false);
    // A section view is carried over only while its newly asked height is above zero. One that
    // isn't carried over is taken out of the table, since nothing would place or remove it
    // afterwards.
    for (std::size_t s = 0; s < m_sections.size() && s < old.size(); ++s) {
        m_sections[s].headerView = m_sections[s].headerHeight > 0 ? old[s].headerView : nullptr;
        m_sections[s].footerView = m_sections[s].footerHeight > 0 ? old[s].footerView : nullptr;
        for (const auto* view : {&old[s].headerView, &old[s].footerView}) {
            if (*view && *view != m_sections[s].headerView && *view != m_sections[s].footerView &&
                (*view)->superviewPointer() == this) {
                (*view)->removeFromSuperview();
            }
        }
    }

    // Shown rows move to their new places; deleted ones fade or go at once.
    const bool fade = animation == TableViewRowAnimation::Fade;
    std::vector<std::pair<std::shared_ptr<TableViewCell>, Rect>> moves;
    std::vector<VisibleRow> kept;
    for (auto& v : m_visible) {
        const auto path = newPath(v.indexPath);
        if (!path) {
            if (fade) {
                fadeOut(std::move(v.cell));
            } else {
                enqueueCell(std::move(v.cell));
            }
            continue;
        }
        moves.emplace_back(v.cell, rectForRowAtIndexPath(*path));
        kept.push_back({*path, std::move(v.cell)});
    }
    m_visible = std::move(kept);
    auto applyMoves = [moves] {
        for (const auto& [cell, frame] : moves) {
            cell->setFrame(frame);
        }
    };
    // Only Fade animates; with another animation value the frames are set at once.
    if (fade && !moves.empty()) {
        Animation::animate(kRowAnimationDuration, applyMoves);
    } else {
        applyMoves();
    }
    updateContentSize();
    updateVisibleRows();
    if (inserting && fade) {
        for (const auto& v : m_visible) {
            // For an insertion the given paths are in the new numbering, as m_visible is by now,
            // so they can be compared directly.
            if (std::binary_search(indexPaths.begin(), indexPaths.end(), v.indexPath)) {
                auto cell = v.cell;
                // The starting alpha is set outside any animation of the caller's, so the fade
                // begins from 0 and not from the value shown before.
                Animation::performWithoutAnimation([&] { cell->setAlpha(0); });
                Animation::animate(kRowAnimationDuration, [cell] { cell->setAlpha(1); });
            }
        }
    }
    layoutSupplementaryViews();
    return true;
}

void TableView::fadeOut(std::shared_ptr<TableViewCell> cell) {
    // Cut off from the table at once, although the cell stays on screen until the fade ends.
    cell->m_table.reset();
    // Under the rows that slide over it.
    sendSubviewToBack(*cell);
    // The cell has just gone to the very back, so the background is sent behind it again; that
    // also restores its index 0.
    if (m_backgroundView && m_backgroundView->superviewPointer() == this) {
        sendSubviewToBack(*m_backgroundView);
    }
    // This list keeps the cell until the fade is over. The completion holds only weak references,
    // so it keeps neither the table nor the cell alive.
    m_disappearing.push_back(cell);
    std::weak_ptr<TableViewCell> weakCell = cell;
    Animation::animate(
        kRowAnimationDuration,
        [cell] { cell->setAlpha(0); },
        [weak = kit::weak(this), weakCell](bool) {
            auto self = weak.lock();
            auto faded = weakCell.lock();
            if (!self || !faded) {
                return;
            }
            auto& list = self->m_disappearing;
            const auto it = std::find(list.begin(), list.end(), faded);
            // dropAllCells may have pooled the cell in the meantime; then there is nothing left to
            // do.
            if (it == list.end()) {
                return;
            }
            list.erase(it);
            faded->setAlpha(1);
            self->enqueueCell(std::move(faded));
        });
}

// Selection.

void TableView::selectRowAtIndexPath(const IndexPath& indexPath,
                                     bool animated,
                                     TableViewScrollPosition scrollPosition) {
    // Selecting from code doesn't call the delegate's didSelectRowAtIndexPath; only a touch does.
    // A path outside the table changes nothing, and the row selected before is deselected first.
    loadIfNeeded();
    if (!isValid(indexPath)) {
        return;
    }
    if (m_selected && *m_selected != indexPath) {
        deselectRowAtIndexPath(*m_selected, false);
    }
    // Kept even when the row is out of view; placeCell shows the selection once the row gets a
    // cell.
    m_selected = indexPath;
    if (auto cell = cellForRowAtIndexPath(indexPath)) {
        cell->setSelected(true, animated);
    }
    if (scrollPosition != TableViewScrollPosition::None) {
        scrollToRowAtIndexPath(indexPath, scrollPosition, animated);
    }
}

void TableView::deselectRowAtIndexPath(const IndexPath& indexPath, bool animated) {
    if (m_selected == indexPath) {
        m_selected.reset();
    }
    // Looks at the cell's own state, so a cell that shows as selected is cleared even if
    // m_selected names another row.
    if (auto cell = cellForRowAtIndexPath(indexPath); cell && cell->isSelected()) {
        cell->setSelected(false, animated);
    }
}

void TableView::scrollToRowAtIndexPath(const IndexPath& indexPath,
                                       TableViewScrollPosition scrollPosition,
                                       bool animated) {
    loadIfNeeded();
    if (!isValid(indexPath)) {
        return;
    }
    const Rect row = rectForRowAtIndexPath(indexPath);
    const Rect b = bounds();
    const EdgeInsets& inset = contentInset();
    // Insets cover part of the view, so the row is lined up with what they leave free. For a row
    // from 440 to 484 in a view 400 high with a top inset of 64, Top gives 376, Bottom 84 and
    // Middle 230.
    const double top = row.y() - inset.top;
    const double bottom = row.maxY() - b.height() + inset.bottom;
    double y = b.y();
    switch (scrollPosition) {
        case TableViewScrollPosition::Top:
            y = top;
            break;
        case TableViewScrollPosition::Middle:
            y = row.midY() - (b.height() - inset.top - inset.bottom) / 2 - inset.top;
            break;
        case TableViewScrollPosition::Bottom:
            y = bottom;
            break;
        case TableViewScrollPosition::None:
            // Only as far as it takes to show the whole row.
            if (row.y() < b.y() + inset.top) {
                y = top;
            } else if (row.maxY() > b.maxY() - inset.bottom) {
                y = bottom;
            }
            break;
    }
    // Rows near either end can't always reach the asked position; the offset stops at the scroll
    // limits.
    y = std::clamp(y, minimumContentOffset().y, maximumContentOffset().y);
    setContentOffset({b.x(), y}, animated);
}

// Touches from the cells.

void TableView::cellTouchBegan(TableViewCell& cell, const Touch& touch) {
    // One finger presses at a time, and m_pressedTouch is -1 when none does. A touch that only
    // stopped the scrolling doesn't press a row.
    if (m_pressedTouch >= 0 || touchStoppedScrolling()) {
        return;
    }
    // A cell that is fading out is no longer among the shown rows and can't be pressed.
    const auto path = indexPathForCell(cell);
    if (!path) {
        return;
    }
    m_pressed = path;
    m_pressedTouch = touch.identifier();
    cell.setHighlighted(true, false);
}

// Once the press is cancelled its touch is forgotten, so sliding back onto the row doesn't press
// it again.
void TableView::cellTouchMoved(TableViewCell& cell, const Touch& touch) {
    if (touch.identifier() != m_pressedTouch) {
        return;
    }
    // A finger that slides off the row lets it go.
    if (!cell.bounds().contains(touch.locationInView(&cell))) {
        cancelPress();
    }
}

void TableView::cellTouchEnded(TableViewCell& cell, const Touch& touch) {
    (void)cell;
    if (touch.identifier() != m_pressedTouch) {
        return;
    }
    // Released before the selection, because the delegate runs in there and the table should then
    // be free for another press.
    m_pressedTouch = -1;
    selectPressedRow();
}

void TableView::cellTouchCancelled(TableViewCell& cell, const Touch& touch) {
    (void)cell;
    if (touch.identifier() == m_pressedTouch) {
        cancelPress();
    }
}

// Takes the highlight off and forgets the press; without a press it does nothing harmful. The cell
// is looked up by path, so callers run this before they move cells out of m_visible or renumber
// rows.
void TableView::cancelPress() {
    if (m_pressed) {
        if (auto cell = cellForRowAtIndexPath(*m_pressed)) {
            cell->setHighlighted(false, false);
        }
    }
    m_pressed.reset();
    m_pressedTouch = -1;
}

// Turns the press into the selection and tells the delegate, also when the row was already
// selected.
void TableView::selectPressedRow() {
    if (!m_pressed) {
        return;
    }
    // The delegate may drop the table while it handles the selection.
    auto self = retain(this);
    // Copied and cleared first, so nothing the delegate starts, such as a reload, finds a press
    // still open or changes the path being reported.
    const IndexPath path = *m_pressed;
    m_pressed.reset();
    if (m_selected && *m_selected != path) {
        deselectRowAtIndexPath(*m_selected, false);
    }
    m_selected = path;
    if (auto cell = cellForRowAtIndexPath(path)) {
        // Selected goes on before the highlight comes off, so the row isn't plain in between.
        cell->setSelected(true, false);
        cell->setHighlighted(false, false);
    }
    // Called last, when the selection and the cell already agree, so the delegate may reload,
    // deselect or scroll from here.
    if (auto d = answering<TableViewDelegate::DidSelectRowAtIndexPath>(delegate())) {
        d->didSelectRowAtIndexPath(*this, path);
    }
}

}  // namespace kit
