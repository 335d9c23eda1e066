/*
 * Fills a list row from a combination by reusing pooled picture views and bonus labels. Setup adds
 * only the fixed separator line; resetWithElement does the rest each time the row is given a
 * combination. It runs two passes of the same shape, pictures first and bonuses second: fill by
 * index, add a view when the pool is too short, then clear and hide the surplus. The vertical
 * positions must agree with the row height computed by QZCombinationViewController.
 */
#include "mycards/screens/QZCombinationGroupTableViewCell.h"

#include "carddb/QZCombinationDictionary.h"
#include "carddb/QZCombinationInfoAppElement.h"
#include "carddb/QZHeroAppElement.h"
#include "kit/graphics/Color.h"
#include "kit/graphics/Font.h"
#include "kit/views/Label.h"
#include "kit/views/RemoteImageView.h"
#include "ui/BundleImage.h"

#include <utility>

std::shared_ptr<QZCombinationGroupTableViewCell> QZCombinationGroupTableViewCell::create(
    kit::TableViewCellStyle style, std::string reuseIdentifier) {
    std::shared_ptr<QZCombinationGroupTableViewCell> self(new QZCombinationGroupTableViewCell);
    self->initWithStyle(style, std::move(reuseIdentifier));
    return self;
}

void QZCombinationGroupTableViewCell::initWithStyle(kit::TableViewCellStyle style,
                                                    std::string reuseIdentifier) {
    kit::TableViewCell::initWithStyle(style, std::move(reuseIdentifier));
    setBackgroundColor(kit::Color::clear());
    setSelectionStyle(kit::TableViewCellSelectionStyle::None);

    // Added once here, since resetWithElement never touches it and a reused row keeps it.
    m_line = kit::View::create({3, 0, 142, 0.5});
    m_line->setBackgroundColor(kit::Color::pattern(bundleImage("images/combination/line.png")));
    contentView()->addSubview(m_line);
}

void QZCombinationGroupTableViewCell::resetWithElement(
    const std::shared_ptr<QZCombinationDictionary>& element) {
    std::size_t heroes = 0;
    if (element) {
        for (const auto& [family, hero] : element->mutDictionary_heroAppElement) {
            if (heroes == m_heroImageViews.size()) {
                // Pictures are 26 wide with gaps of 2: the first starts at 5, the fifth at 5 + 28
                // * 4 = 117 and ends at 143.
                auto imageView = kit::RemoteImageView::create({5 + 28 * double(heroes), 8, 26, 26});
                contentView()->addSubview(imageView);
                m_heroImageViews.push_back(std::move(imageView));
            }
            const auto& imageView = m_heroImageViews[heroes];
            imageView->setHidden(false);
            // A missing card still takes up its place, left blank, so the pictures after it do not
            // shift.
            if (hero) {
                imageView->setImageUrl(hero->imageLittleUrl);
            } else {
                imageView->reset();
            }
            ++heroes;
        }
    }
    for (std::size_t i = heroes; i < m_heroImageViews.size(); ++i) {
        // A reused row must not show the last combination's cards, even once they load.
        m_heroImageViews[i]->reset();
        m_heroImageViews[i]->setHidden(true);
    }

    std::size_t bonuses = 0;
    if (element) {
        for (const auto& bonus : element->mutArray_CombinationInfoAppElements) {
            if (bonuses == m_bonusLabels.size()) {
                // Label tops follow the controller's row height of 42 + 20 per bonus. With three
                // bonuses the last label spans 82 to 99 in a row of 102.
                auto label = kit::Label::create({4, 42 + 20 * double(bonuses), 140, 17});
                label->setFont(kit::Font::boldSystemFont(15));
                label->setBackgroundColor(kit::Color::clear());
                contentView()->addSubview(label);
                m_bonusLabels.push_back(std::move(label));
            }
            const auto& label = m_bonusLabels[bonuses];
            label->setHidden(false);
            label->setText(bonus ? bonus->string_property : std::string());
            // Set on every pass: a reused label would otherwise keep the colour of the bonus it
            // showed before.
            label->setTextColor(bonus && bonus->color ? *bonus->color : kit::Color::white());
            ++bonuses;
        }
    }
    for (std::size_t i = bonuses; i < m_bonusLabels.size(); ++i) {
        m_bonusLabels[i]->setText("");
        m_bonusLabels[i]->setHidden(true);
    }
}
