/*
 * Provides a table's data source and cells with simple fixed content, and a function that scrolls
 * the table step by step. When the table asks for a row, PlainRows takes a cell from the reuse
 * queue or creates one, then fill overwrites its contents. The picture is drawn once, when the
 * data source is constructed, so serving a row never includes making an image.
 */
#pragma once

#include "kit/graphics/DrawingContext.h"
#include "kit/graphics/Image.h"
#include "kit/views/ImageView.h"
#include "kit/views/Label.h"
#include "kit/views/TableView.h"
#include "kit/views/TableViewCell.h"

#include <memory>
#include <string>

namespace bench {

// The plain table the screen benchmarks scroll against: rows of a picture, a name and a line of
// detail on a dark background, no screen around them.
class PlainCell : public kit::TableViewCell {
public:
    // The constructor is protected and leaves the subviews null, so cells are made here, where
    // initWithStyle creates them before fill can use them. make_shared could not reach that
    // constructor.
    static std::shared_ptr<PlainCell> create(const std::string& identifier) {
        std::shared_ptr<PlainCell> self(new PlainCell);
        self->initWithStyle(kit::TableViewCellStyle::Default, identifier);
        return self;
    }
    // Sets all three contents each time, so a reused cell keeps nothing from its former row. Row 5
    // shows 1205 and 3005.
    void fill(int row, const std::shared_ptr<kit::Image>& image) {
        m_image->setImage(image);
        m_name->setText("英雄 " + std::to_string(row));
        m_detail->setText("攻击 " + std::to_string(1200 + row) + " · 生命 " +
                          std::to_string(3000 + row));
    }

protected:
    PlainCell() = default;
    void initWithStyle(kit::TableViewCellStyle style, const std::string& identifier) {
        // The base set-up comes first, ahead of the contentView() calls below.
        kit::TableViewCell::initWithStyle(style, identifier);
        setBackgroundColor(kit::Color::fromRGB255(39, 39, 39));
        m_image = kit::ImageView::create({10, 10, 60, 60});
        m_name = kit::Label::create({80, 14, 230, 20});
        m_name->setFont(kit::Font::boldSystemFont(17));
        m_name->setTextColor(kit::Color::white());
        m_detail = kit::Label::create({80, 44, 230, 18});
        m_detail->setFont(kit::Font::systemFont(15));
        m_detail->setTextColor(kit::Color::fromRGB255(226, 133, 0));
        contentView()->addSubview(m_image);
        contentView()->addSubview(m_name);
        contentView()->addSubview(m_detail);
    }

private:
    std::shared_ptr<kit::ImageView> m_image;
    std::shared_ptr<kit::Label> m_name;
    std::shared_ptr<kit::Label> m_detail;
};

// 1,000 plain rows, each with the same picture.
class PlainRows : public kit::TableViewDataSource {
public:
    static constexpr int kRows = 1000;

    PlainRows() {
        auto context = kit::DrawingContext::create({60, 60}, false, 2);
        context->fillRoundedRect({0, 0, 60, 60}, 8, kit::Color::fromRGB255(40, 120, 200));
        context->fillEllipse({10, 10, 40, 40}, kit::Color::white().withAlpha(0.7));
        image = context->makeImage();
    }
    int numberOfRowsInSection(kit::TableView&, int) override { return kRows; }
    std::shared_ptr<kit::TableViewCell> cellForRowAtIndexPath(
        kit::TableView& tableView, const kit::IndexPath& indexPath) override {
        // The cast is unchecked, so the identifier must stay reserved for PlainCell. A null result
        // stays null and leads to a new cell.
        auto cell = std::static_pointer_cast<PlainCell>(
            tableView.dequeueReusableCellWithIdentifier("PlainCell"));
        if (!cell) {
            // Must match the identifier asked for above, or the cell would not be found for reuse.
            cell = PlainCell::create("PlainCell");
        }
        cell->fill(indexPath.row, image);
        return cell;
    }

    std::shared_ptr<kit::Image> image;
};

// A step of a scroll through the table, `step` points further each call, back to the top after
// the end.
inline auto tableScroller(kit::TableView& view, double step) {
    // The offset lives in the returned function, so each copy keeps its own position. The view is
    // held by reference and must outlive it.
    return [&view, step, offset = 0.0]() mutable {
        const double end = view.maximumContentOffset().y;
        // With step 10 and end 95, offset 90 is followed by 0, not 95.
        offset = offset + step > end ? 0 : offset + step;
        view.setContentOffset({0, offset});
    };
}

}  // namespace bench
