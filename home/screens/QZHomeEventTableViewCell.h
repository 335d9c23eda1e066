#pragma once

#include "home/screens/dvkLeftDeleteTableViewCell.h"
#include "kit/dispatch/RunLoop.h"

#include <memory>
#include <string>

namespace kit {
class Image;
class ImageView;
class Label;
}  // namespace kit
class QZHomeEventAppElement;

// A row of the home page's event list: the kind's icon and the item's title on a rounded
// background that darkens while pressed. Its action button is always "完成".
class QZHomeEventTableViewCell : public dvkLeftDeleteTableViewCell {
public:
    static std::shared_ptr<QZHomeEventTableViewCell> create(kit::TableViewCellStyle style,
                                                            std::string reuseIdentifier);

    // Shows the item; none leaves the row as it is.
    void resetWithAppElement(std::shared_ptr<QZHomeEventAppElement> element);
    // The pressed look, and the normal one back 0.1 seconds later.
    void setSelectedDown();
    void setSelectedUp();

    [[nodiscard]] const std::shared_ptr<QZHomeEventAppElement>& appElement_main() const {
        return m_appElement_main;
    }

    // kit::TableViewCell:
    void setHighlighted(bool highlighted, bool animated) override;

    std::shared_ptr<kit::Label> label_main;
    std::shared_ptr<kit::ImageView> imageview_bg;
    std::shared_ptr<kit::Image> image_bgUp;
    std::shared_ptr<kit::Image> image_bgDown;
    std::shared_ptr<kit::ImageView> imageview_icon;

protected:
    QZHomeEventTableViewCell() = default;
    void initWithStyle(kit::TableViewCellStyle style, std::string reuseIdentifier);

private:
    std::shared_ptr<QZHomeEventAppElement> m_appElement_main;
    kit::Timer m_pendingSelectedUp;
};
