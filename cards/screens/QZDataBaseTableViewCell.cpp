/*
 * Lays out one card row and fills it from a card and the store's skill tables. cellForCard is the
 * way in for lists: it takes a reusable cell or builds one, sets the selection style and calls
 * resetWithAppelement when there is a card to show. The subviews are made once, in initWithStyle,
 * and later calls only change their content, so what one card sets has to be set or cleared for
 * the next.
 */
#include "cards/screens/QZDataBaseTableViewCell.h"

#include "carddb/HomeDataManager.h"
#include "carddb/QZHeroAppElement.h"
#include "kit/base/Url.h"
#include "kit/graphics/Font.h"
#include "kit/graphics/TextLayout.h"
#include "kit/views/Label.h"
#include "kit/views/RemoteImageView.h"
#include "kit/views/Screen.h"
#include "kit/views/TableView.h"
#include "ui/dvkCustomView.h"

#include <utility>

namespace {

// The three texts share this left edge, 5 points right of the picture, which ends at 13 + 65 = 78.
constexpr double kTextX = 83;
// Also the limit that decides whether the skill text needs a second line.
constexpr double kTextWidth = 210;

[[nodiscard]] std::shared_ptr<kit::Label> makeLabel(const kit::Rect& frame,
                                                    const kit::Font& font,
                                                    const kit::Color& color) {
    auto label = kit::Label::create(frame);
    label->setFont(font);
    label->setTextColor(color);
    label->setBackgroundColor(kit::Color::clear());
    label->setTextAlignment(kit::TextAlignment::Left);
    return label;
}

}  // namespace

std::shared_ptr<QZDataBaseTableViewCell> QZDataBaseTableViewCell::create(
    kit::TableViewCellStyle style, std::string reuseIdentifier) {
    std::shared_ptr<QZDataBaseTableViewCell> self(new QZDataBaseTableViewCell);
    self->initWithStyle(style, std::move(reuseIdentifier));
    return self;
}

std::shared_ptr<QZDataBaseTableViewCell> QZDataBaseTableViewCell::cellForCard(
    kit::TableView& tableView,
    const std::vector<std::shared_ptr<QZHeroAppElement>>& cards,
    int row,
    kit::TableViewCellSelectionStyle selectionStyle,
    const CardStoreProvider& store) {
    auto cell = std::dynamic_pointer_cast<QZDataBaseTableViewCell>(
        tableView.dequeueReusableCellWithIdentifier(kReuseIdentifier));
    if (!cell) {
        cell = create(kit::TableViewCellStyle::Default, kReuseIdentifier);
    }
    // Set on reused cells too, since the lists that share the identifier can ask for different
    // styles.
    cell->setSelectionStyle(selectionStyle);
    // Without a matching card or a store the cell is still returned, just not filled, so the table
    // gets a cell for any row.
    if (row >= 0 && row < int(cards.size()) && cards[std::size_t(row)] && store) {
        cell->resetWithAppelement(*cards[std::size_t(row)], store());
    }
    return cell;
}

void QZDataBaseTableViewCell::initWithStyle(kit::TableViewCellStyle style,
                                            std::string reuseIdentifier) {
    // The base comes first: the subviews below go into the content view.
    kit::TableViewCell::initWithStyle(style, std::move(reuseIdentifier));
    setBackgroundColor(kit::Color::clear());
    const double width = kit::Screen::main().applicationFrame().width();

    view_highlight = kit::View::create({0, 0, width, kRowHeight});
    view_highlight->setBackgroundColor(kit::Color::black().withAlpha(0.2));
    view_highlight->setHidden(true);
    // Added first, so it lies behind the picture and the texts and does not darken them.
    contentView()->addSubview(view_highlight);

    imageview_main = kit::RemoteImageView::create({13, 12, 65, 73});
    contentView()->addSubview(imageview_main);
    label_name =
        makeLabel({kTextX, 17, kTextWidth, 18}, kit::Font::boldSystemFont(17), kit::Color::white());
    contentView()->addSubview(label_name);
    label_skillName = makeLabel({kTextX, 45, kTextWidth, 18},
                                kit::Font::boldSystemFont(17),
                                kit::Color::fromRGB255(226, 133, 0));
    contentView()->addSubview(label_skillName);
    label_skillInfo = makeLabel({kTextX, 63, kTextWidth, 20},
                                kit::Font::systemFont(15),
                                kit::Color::fromRGB255(241, 241, 241));
    // Two lines are allowed, but the frame starts at one line's height; resetWithAppelement makes
    // it higher when the text needs it.
    label_skillInfo->setNumberOfLines(2);
    contentView()->addSubview(label_skillInfo);
    contentView()->addSubview(
        dvkCustomView::CreatNomalHorizontalLineViewWithFrame({0, 99, width, 2}));
}

void QZDataBaseTableViewCell::resetWithAppelement(const QZHeroAppElement& card,
                                                  const HomeDataManager& store) {
    imageview_main->setImageUrl(kit::url::escapeAddress(card.string_imageUrl));
    label_name->setText(card.string_name);
    const auto skillName =
        kit::json::string(store.mutDict_iniSkill(), card.string_skillInitiativeID).value_or("");
    // An id without a name in the table counts as no skill: both labels are emptied, so a reused
    // row does not keep the last card's skill, and the text is not looked up.
    if (skillName.empty()) {
        label_skillName->setText("");
        label_skillInfo->setText("");
        return;
    }
    label_skillName->setText(skillName);
    auto text =
        kit::json::string(store.mutDict_iniSkill_des(), card.string_skillInitiativeID).value_or("");
    kit::TextStyle style;
    style.font = label_skillInfo->font();
    // Measured on one line: a text wider than the label takes its second line.
    const kit::Size oneLine = kit::measureText(text, style, {0, 0});
    // The height is set either way, because a reused cell may still have the other one. A text 300
    // points wide exceeds 210 and gets 38; one of 150 gets 20. Position and width stay.
    const kit::Rect frame = label_skillInfo->frame();
    label_skillInfo->setFrame(
        {frame.x(), frame.y(), frame.width(), oneLine.width > kTextWidth ? 38.0 : 20.0});
    label_skillInfo->setText(std::move(text));
}

void QZDataBaseTableViewCell::setHighlighted(bool highlighted, bool animated) {
    kit::TableViewCell::setHighlighted(highlighted, animated);
    // Shown and hidden at once, whatever `animated` says.
    view_highlight->setHidden(!highlighted);
}

void QZDataBaseTableViewCell::prepareForReuse() {
    kit::TableViewCell::prepareForReuse();
    // Reset here so that the last card's picture is gone even if the cell is not given a new card.
    imageview_main->reset();
    label_name->setText("");
    label_skillName->setText("");
    label_skillInfo->setText("");
}
