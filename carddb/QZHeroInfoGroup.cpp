/*
 * Keeps a family's cards and picks the one shown by id; null entries in the list are skipped.
 */
#include "carddb/QZHeroInfoGroup.h"

#include "carddb/QZHeroAppElement.h"

std::shared_ptr<QZHeroInfoGroup> QZHeroInfoGroup::create() {
    return std::shared_ptr<QZHeroInfoGroup>(new QZHeroInfoGroup);
}

void QZHeroInfoGroup::resetWithArray(const std::vector<std::shared_ptr<QZHeroAppElement>>& cards,
                                     const std::string& cardId) {
    // The list must be replaced before the search, because resetWithId looks only in array_group.
    array_group = cards;
    (void)resetWithId(cardId);
}

bool QZHeroInfoGroup::resetWithId(const std::string& cardId) {
    for (const auto& card : array_group) {
        if (card && card->string_id == cardId) {
            element_now = card;
            return true;
        }
    }
    return false;
}
