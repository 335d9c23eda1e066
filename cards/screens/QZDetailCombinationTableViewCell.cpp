/*
 * Builds the fixed parts of a combination row once and refills them each time the row is reused.
 * The name label and the five pictures are made in initWithStyle, while the bonus labels are added
 * in resetWithElement as rows need them and stay for later rows. A reused cell brings its former
 * state along, so resetWithElement sets the text, colour or picture of what it shows and hides the
 * bonus labels left over.
 */
#include "cards/screens/QZDetailCombinationTableViewCell.h"

#include "carddb/QZCombinationDictionary.h"
#include "carddb/QZCombinationGroupAppElement.h"
#include "carddb/QZCombinationInfoAppElement.h"
#include "carddb/QZHeroAppElement.h"
#include "carddb/QZHeroInfoGroup.h"
#include "cards/screens/DetailImage.h"
#include "kit/base/Url.h"
#include "kit/graphics/Color.h"
#include "kit/graphics/Font.h"
#include "kit/views/Label.h"
#include "kit/views/RemoteImageView.h"

#include <utility>

namespace {

// Left edges 36 apart for pictures 30 wide, which leaves gaps of 6. The number of entries also
// sets how many families a row can show.
constexpr double kPictureXs[] = {120, 156, 192, 228, 264};

}  // namespace

std::shared_ptr<QZDetailCombinationTableViewCell> QZDetailCombinationTableViewCell::create(
    std::string reuseIdentifier) {
    std::shared_ptr<QZDetailCombinationTableViewCell> self(new QZDetailCombinationTableViewCell);
    self->initWithStyle(kit::TableViewCellStyle::Default, std::move(reuseIdentifier));
    return self;
}

void QZDetailCombinationTableViewCell::initWithStyle(kit::TableViewCellStyle style,
                                                     std::string reuseIdentifier) {
    kit::TableViewCell::initWithStyle(style, std::move(reuseIdentifier));
    setBackgroundColor(kit::Color::clear());
    setSelectionStyle(kit::TableViewCellSelectionStyle::None);
    label_name = kit::Label::create({15, 30, 105, 18});
    label_name->setBackgroundColor(kit::Color::clear());
    label_name->setUserInteractionEnabled(false);
    label_name->setFont(kit::Font::boldSystemFont(17));
    label_name->setTextColor(kit::Color::white());
    addSubview(label_name);
    for (const double x : kPictureXs) {
        auto picture = kit::RemoteImageView::create({x, 22, 30, 30});
        mutArray_imageviews.push_back(picture);
        addSubview(std::move(picture));
    }
}

void QZDetailCombinationTableViewCell::resetWithElement(const QZCombinationGroupAppElement& element,
                                                        const Families& dict,
                                                        std::int64_t star) {
    // Shown first, since the cell may have been hidden for the combination or star it held before.
    setHidden(false);
    label_name->setText(element.string_name);
    // The bonuses are keyed by the star as decimal text, so star 5 looks up "5".
    const auto bonuses = element.mutDictionary_info.find(std::to_string(star));
    if (bonuses == element.mutDictionary_info.end() || !bonuses->second) {
        setHidden(true);
        return;
    }

    for (const auto& label : mutArray_labelInfo) {
        label->setHidden(true);
    }
    // Each label draws the whole line so far, right-aligned; the one above it covers all but
    // its own newest bracket, which thus shows in its own colour.
    std::string line;
    const auto& infos = bonuses->second->mutArray_CombinationInfoAppElements;
    for (std::size_t k = 0; k < infos.size(); ++k) {
        // Labels are added one at a time and kept, so k is at most one place past the end here.
        if (k == mutArray_labelInfo.size()) {
            auto label = kit::Label::create({-100, 60, 403, 17});
            label->setBackgroundColor(kit::Color::clear());
            label->setUserInteractionEnabled(false);
            label->setFont(kit::Font::boldSystemFont(15));
            label->setTextAlignment(kit::TextAlignment::Right);
            // Index 1 puts a new label under those made earlier, so the shorter lines stay on top.
            insertSubview(label, 1);
            mutArray_labelInfo.push_back(std::move(label));
        }
        const auto& label = mutArray_labelInfo[k];
        // Bonuses A and B give label 0 the text " [A]" and label 1 the text " [B] [A]"; both end
        // at x 303, so the two [A] parts coincide.
        line = " [" + infos[k]->string_property + "]" + line;
        label->setText(line);
        label->setTextColor(infos[k]->color.value_or(kit::Color::white()));
        label->setHidden(false);
    }

    const auto& ids = element.array_groupids;
    for (std::size_t j = 0; j < mutArray_imageviews.size(); ++j) {
        const auto& picture = mutArray_imageviews[j];
        // Slots without a family show the stock picture: three ids leave slots 3 and 4 to it, and
        // a combination without an id list leaves it all five.
        if (!ids || j >= ids->size()) {
            picture->reset();
            picture->setImage(detailImage("images/detail/littleimage.png"));
            continue;
        }
        std::string url;
        const auto family = dict.find((*ids)[j]);
        if (family != dict.end() && family->second) {
            for (const auto& card : family->second->array_group) {
                if (card && std::int64_t(card->number_star) == star) {
                    url = card->imageLittleUrl;
                    break;
                }
            }
        }
        // Without a card at the star the slot is emptied, never left with a reused row's card.
        if (url.empty()) {
            picture->reset();
        } else {
            picture->setImageUrl(kit::url::escapeAddress(url));
        }
    }
}
