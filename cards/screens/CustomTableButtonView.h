#pragma once

#include "kit/graphics/Color.h"
#include "kit/views/ImageView.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kit {
class Button;
class RemoteImageView;
}  // namespace kit
class CustomTableButtonView;

// Where a grid's cells come from. The count is required; each other method is asked only when
// the data source answers it.
class CustomTableButtonViewDataSource {
public:
    virtual ~CustomTableButtonViewDataSource() = default;

    // The number of cells.
    virtual int customTableButtonView(CustomTableButtonView& grid) = 0;

    struct TitleForRowAtIndex {
        virtual ~TitleForRowAtIndex() = default;
        virtual std::string titleForRowAtIndex(CustomTableButtonView& grid, int index) = 0;
    };
    struct TitleColorForRowAtIndex {
        virtual ~TitleColorForRowAtIndex() = default;
        virtual kit::Color titleColorForRowAtIndex(CustomTableButtonView& grid, int index) = 0;
    };
    struct ImageForRowAtIndex {
        virtual ~ImageForRowAtIndex() = default;
        // The icon's address; none hides the icon.
        virtual std::optional<std::string> imageForRowAtIndex(CustomTableButtonView& grid,
                                                              int index) = 0;
    };
    struct CellForRowAtIndex {
        virtual ~CellForRowAtIndex() = default;
        // A view of the data source's own for the cell; none keeps the cell as it is.
        virtual std::shared_ptr<kit::View> cellForRowAtIndex(CustomTableButtonView& grid,
                                                             int index) = 0;
    };
};

// What a grid asks and tells its owner; each method is optional.
class CustomTableButtonViewDelegate {
public:
    virtual ~CustomTableButtonViewDelegate() = default;

    struct HeightCellForCustomTableButtonView {
        virtual ~HeightCellForCustomTableButtonView() = default;
        virtual double heightCellForCustomTableButtonView(CustomTableButtonView& grid) = 0;
    };
    struct DidSelectRowAtIndex {
        virtual ~DidSelectRowAtIndex() = default;
        virtual void didSelectRowAtIndex(CustomTableButtonView& grid, int index) = 0;
    };
};

// A grid of buttons in three columns, as wide as the screen, that clips what lies below its
// height: a drop-down list is a grid whose height runs from 0 to all its rows. Main thread.
class CustomTableButtonView : public kit::ImageView {
public:
    // The tag of a data source's own view inside a cell.
    static constexpr int kCustomCellTag = 238;

    // At the point's y (its x is not used), height 0; `inset` narrows the background on both
    // sides.
    static std::shared_ptr<CustomTableButtonView> create(kit::Point point, double inset);

    std::weak_ptr<CustomTableButtonViewDataSource> dataSource;
    std::weak_ptr<CustomTableButtonViewDelegate> delegate;
    std::vector<std::shared_ptr<kit::Button>> mutArray_buttons;
    std::vector<std::shared_ptr<kit::RemoteImageView>> mutArray_imageviews;
    std::shared_ptr<kit::ImageView> imageview_bg;
    // All rows, as of the last reloadData.
    double self_height = 0;

    // Asks the data source again for every cell.
    void reloadData();
    void touchWithButton(kit::Button& sender);
    void addNewButtonWithIndex(int index);
    void addViewWithButton(kit::Button& button, int index);
    void addLeftline(kit::Button& button);
    void addDownLine(kit::Button& button);

    [[nodiscard]] double cellWidth() const { return m_cellWidth; }
    [[nodiscard]] double cellHeight() const { return m_cellHeight; }

protected:
    CustomTableButtonView() = default;
    void initWithPoint(kit::Point point, double inset);

private:
    double m_inset = 0;
    double m_cellWidth = 0;
    double m_cellHeight = 44;
    int m_rows = 0;
};
