/*
 * Builds a table row whose content view slides left over a fixed delete button. The offset is kept
 * in the cell, and both setRevealOffset and layoutSubviews place the content from it, so a new
 * layout does not close an open row. The cell handles no drag or delete itself: its owner sets the
 * offset and attaches the button's action.
 */
#include "tools/gallery/GalleryTableCell.h"

#include "kit/views/Button.h"
#include "kit/views/ImageView.h"
#include "kit/views/Label.h"

#include <algorithm>

namespace gallery {

std::shared_ptr<GalleryTableCell> GalleryTableCell::create() {
    std::shared_ptr<GalleryTableCell> self(new GalleryTableCell);
    self->initCell();
    return self;
}

void GalleryTableCell::initCell() {
    initWithStyle(kit::TableViewCellStyle::Default, kReuseIdentifier);
    // The content covers the button, so the grey of a pressed row would not show through it.
    setSelectionStyle(kit::TableViewCellSelectionStyle::None);
    // The delete button is given no background of its own, so this red is what shows around its
    // title.
    setBackgroundColor(kit::Color::fromRGB255(220, 60, 50));

    // Behind the content view: a touch reaches it only once the row is open.
    m_deleteButton = kit::Button::create();
    m_deleteButton->setTitle("删除");
    m_deleteButton->setTitleColor(kit::Color::white());
    m_deleteButton->setTitleColor(kit::Color::grey(0.8), kit::ControlState::Highlighted);
    m_deleteButton->titleLabel()->setFont(kit::Font::boldSystemFont(16));
    insertSubviewBelow(m_deleteButton, *contentView());

    const auto& content = contentView();
    content->setBackgroundColor(kit::Color::white());
    m_portrait = kit::ImageView::create(kit::Rect{10, 8, 44, 44});
    content->addSubview(m_portrait);
    m_nameLabel = kit::Label::create({64, 9, 240, 22});
    m_nameLabel->setFont(kit::Font::boldSystemFont(16));
    m_nameLabel->setTextColor(kit::Color::fromRGB255(40, 40, 40));
    content->addSubview(m_nameLabel);
    m_detailLabel = kit::Label::create({64, 32, 240, 18});
    m_detailLabel->setFont(kit::Font::systemFont(13));
    m_detailLabel->setTextColor(kit::Color::fromRGB255(28, 125, 156));
    content->addSubview(m_detailLabel);
}

void GalleryTableCell::setHero(const std::string& name,
                               const std::string& detail,
                               std::shared_ptr<kit::Image> portrait) {
    m_nameLabel->setText(name);
    m_detailLabel->setText(detail);
    m_portrait->setImage(std::move(portrait));
}

void GalleryTableCell::setRevealOffset(double offset) {
    // Clamping lets a caller pass raw drag distances: 100 becomes 80, and -15 becomes 0.
    m_revealOffset = std::clamp(offset, 0.0, kRevealWidth);
    const kit::Rect b = bounds();
    contentView()->setFrame({-m_revealOffset, 0, b.width(), b.height()});
}

void GalleryTableCell::prepareForReuse() {
    TableViewCell::prepareForReuse();
    // A recycled cell may have been left open, and would otherwise show its next hero already slid
    // aside.
    setRevealOffset(0);
}

// Layout.

void GalleryTableCell::layoutSubviews() {
    TableViewCell::layoutSubviews();
    const kit::Rect b = bounds();
    // Set after the base class has laid out, so that the offset has the last word on the content's
    // place.
    contentView()->setFrame({-m_revealOffset, 0, b.width(), b.height()});
    // Fixed at the right edge, 240 to 320 in a row 320 wide; only the content moves.
    m_deleteButton->setFrame({b.width() - kRevealWidth, 0, kRevealWidth, b.height()});
}

}  // namespace gallery
