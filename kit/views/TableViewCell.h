#pragma once

#include "kit/graphics/Color.h"
#include "kit/views/View.h"

#include <memory>
#include <string>

namespace kit {

class ImageView;
class Label;
class TableView;

enum class TableViewCellStyle { Default };
// Default shows the platform's grey behind a highlighted or selected row.
enum class TableViewCellSelectionStyle { None, Default };
enum class TableViewCellEditingStyle { None, Delete, Insert };

// One row of a table: a content view for the row's own subviews, a text label and an image
// view made on first use, and the look of a highlighted and a selected row. The table places
// the cell when it comes into view or its row moves; in between its owner may move it. Cells
// with a reuse identifier go back to their table when they leave the screen. Main thread only.
class TableViewCell : public View {
public:
    static std::shared_ptr<TableViewCell> create(TableViewCellStyle style,
                                                 std::string reuseIdentifier);
    ~TableViewCell() override;

    // "" for a cell that is never reused.
    [[nodiscard]] const std::string& reuseIdentifier() const { return m_reuseIdentifier; }
    [[nodiscard]] const std::shared_ptr<View>& contentView() const { return m_contentView; }
    // Laid out at 15 points from the left, after the image when there is one.
    [[nodiscard]] const std::shared_ptr<Label>& textLabel();
    [[nodiscard]] const std::shared_ptr<ImageView>& imageView();

    // Behind the content, filling the cell; none by default.
    [[nodiscard]] const std::shared_ptr<View>& backgroundView() const { return m_backgroundView; }
    void setBackgroundView(std::shared_ptr<View> view);
    // Shown instead of the background while highlighted or selected, unless the selection style
    // is none; a grey view by default.
    [[nodiscard]] const std::shared_ptr<View>& selectedBackgroundView();
    void setSelectedBackgroundView(std::shared_ptr<View> view);
    [[nodiscard]] TableViewCellSelectionStyle selectionStyle() const { return m_selectionStyle; }
    void setSelectionStyle(TableViewCellSelectionStyle style);

    [[nodiscard]] bool isHighlighted() const { return m_highlighted; }
    [[nodiscard]] bool isSelected() const { return m_selected; }
    // The table calls these as a finger presses, selects and the owner deselects; a subclass
    // that overrides them calls the base for the default look.
    virtual void setHighlighted(bool highlighted, bool animated);
    virtual void setSelected(bool selected, bool animated);
    // Before the table hands the cell out again; the default clears the highlight and the
    // selection.
    virtual void prepareForReuse();

    // kit::View:
    // A touch on the plain parts of the row (the content view, labels, images, plain views
    // without recognisers) goes to the row itself, which tells its table; controls and other
    // views keep theirs.
    [[nodiscard]] std::shared_ptr<View> hitTest(Point point, const Event* event) override;
    // The row tells its table; a subclass that overrides these calls the base.
    void touchesBegan(const Touches& touches, const Event& event) override;
    void touchesMoved(const Touches& touches, const Event& event) override;
    void touchesEnded(const Touches& touches, const Event& event) override;
    void touchesCancelled(const Touches& touches, const Event& event) override;

protected:
    TableViewCell() = default;
    void initWithStyle(TableViewCellStyle style, std::string reuseIdentifier);

    // kit::View:
    void layoutSubviews() override;

private:
    friend class TableView;

    // The table's separator along the bottom edge.
    void setSeparator(bool shown, const Color& color);
    void updateSelectionLook(bool animated);

    // The table that placed the cell, while it shows it.
    std::weak_ptr<TableView> m_table;
    std::string m_reuseIdentifier;
    std::shared_ptr<View> m_contentView;
    std::shared_ptr<Label> m_textLabel;
    std::shared_ptr<ImageView> m_imageView;
    std::shared_ptr<View> m_backgroundView;
    std::shared_ptr<View> m_selectedBackgroundView;
    std::shared_ptr<View> m_separator;
    TableViewCellSelectionStyle m_selectionStyle = TableViewCellSelectionStyle::Default;
    bool m_highlighted = false;
    bool m_selected = false;
    // Bumped by each change of the look, so a finished fade leaves a newer look alone.
    unsigned m_lookGeneration = 0;
};

}  // namespace kit
