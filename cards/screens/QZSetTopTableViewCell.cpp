/*
 * Builds a drop-down row once and refits it to each set it shows. The labels, the pictures and the
 * pressed band are created in initWithStyle; resetWithElement then sets the texts, measures them
 * to place the description right after the name, and finds the pictures again by their tags.
 */
#include "cards/screens/QZSetTopTableViewCell.h"

#include "cards/QZDetailSetElement.h"
#include "cards/QZSetElement.h"
#include "kit/graphics/TextLayout.h"
#include "kit/views/Label.h"
#include "kit/views/RemoteImageView.h"
#include "kit/views/Screen.h"

#include <algorithm>
#include <utility>

namespace {

// The width of a text on one line at most 20 points high.
[[nodiscard]] double lineWidth(const std::string& text, double fontSize) {
    kit::TextStyle style;
    style.font = kit::Font::systemFont(fontSize);
    return kit::measureText(text, style, {0, 20}).width;
}

}  // namespace

std::shared_ptr<QZSetTopTableViewCell> QZSetTopTableViewCell::create(std::string reuseIdentifier) {
    std::shared_ptr<QZSetTopTableViewCell> self(new QZSetTopTableViewCell);
    self->initWithStyle(kit::TableViewCellStyle::Default, std::move(reuseIdentifier));
    return self;
}

void QZSetTopTableViewCell::initWithStyle(kit::TableViewCellStyle style,
                                          std::string reuseIdentifier) {
    kit::TableViewCell::initWithStyle(style, std::move(reuseIdentifier));
    setBackgroundColor(kit::Color::clear());
    const double width = kit::Screen::main().applicationFrame().width();

    // Added before the labels and pictures so that it lies beneath them; it stays hidden until
    // setHighlighted shows it.
    view_bgDown = kit::View::create({0, 0, width, 50});
    view_bgDown->setBackgroundColor(kit::Color::black());
    view_bgDown->setAlpha(0.34);
    view_bgDown->setHidden(true);
    contentView()->addSubview(view_bgDown);

    label_name = kit::Label::create({15, 0, 200, 50});
    label_name->setFont(kit::Font::systemFont(16));
    label_name->setTextColor(kit::Color::fromRGB255(142, 142, 142));
    contentView()->addSubview(label_name);

    // This frame is only a start: resetWithElement moves the label behind the name each time.
    label_info = kit::Label::create({15, 0, 200, 50});
    label_info->setFont(kit::Font::systemFont(15));
    label_info->setTextColor(kit::Color::fromRGB255(75, 75, 75));
    contentView()->addSubview(label_info);

    // Pictures 22 points wide at steps of 25: x is 180, 205, 230, 255 and 280, and the last one
    // ends at 302.
    for (int k = 0; k < kIcons; ++k) {
        auto icon = kit::RemoteImageView::create({180 + 25 * double(k), 14, 22, 22});
        icon->setTag(kFirstIconTag + k);
        contentView()->addSubview(std::move(icon));
    }
}

void QZSetTopTableViewCell::resetWithElement(const QZSetElement& element) {
    label_name->setText(element.string_name);
    label_info->setText("  (" + element.string_info + ")");
    // The sizes 16 and 15 repeat the label fonts set in initWithStyle. Changing a font there
    // without the number here would put the description in the wrong place.
    const double nameWidth = lineWidth(label_name->text(), 16);
    const double infoWidth = lineWidth(label_info->text(), 15);
    // A name wider than the room leaves none for the description, never less.
    const double shown =
        nameWidth + infoWidth > kTextWidth ? std::max(0.0, kTextWidth - nameWidth) : infoWidth;
    // A name of 100 and a description of 90 exceed 170 together, so the description is cut to 70
    // and starts at 113. With 60 and 50 both fit, and it keeps its 50 and starts at 73.
    label_info->setFrame({nameWidth + 13, 0, shown, 50});

    const auto& items = element.mutArray_detailSetElements;
    for (int k = 0; k < kIcons; ++k) {
        auto icon = std::dynamic_pointer_cast<kit::RemoteImageView>(
            contentView()->viewWithTag(kFirstIconTag + k));
        if (!icon) {
            continue;
        }
        // A reused row must not keep the pictures of the set it showed before.
        if (std::size_t(k) < items.size() && items[std::size_t(k)]) {
            icon->setImageUrl(items[std::size_t(k)]->string_imageUrl);
        } else {
            icon->reset();
        }
    }
}

// The band follows the flag at once, whether or not the change is animated.
void QZSetTopTableViewCell::setHighlighted(bool highlighted, bool animated) {
    kit::TableViewCell::setHighlighted(highlighted, animated);
    view_bgDown->setHidden(!highlighted);
}
