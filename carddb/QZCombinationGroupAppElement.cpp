/*
 * Builds one combination from its joined rows, with the bonuses grouped by star. create takes the
 * combination's own columns from the first row and passes that same row to resetWithStmt, which
 * then serves each later row directly.
 */
#include "carddb/QZCombinationGroupAppElement.h"

#include "carddb/CardStatement.h"
#include "carddb/QZCombinationDictionary.h"
#include "carddb/QZCombinationInfoAppElement.h"
#include "kit/base/Json.h"
#include "kit/base/Text.h"

std::shared_ptr<QZCombinationGroupAppElement> QZCombinationGroupAppElement::create(
    const CardStatement& stmt, const std::map<std::string, kit::Color>& colors) {
    std::shared_ptr<QZCombinationGroupAppElement> self(new QZCombinationGroupAppElement);
    self->string_id = stmt.columnText(0);
    self->string_groupids = stmt.columnText(1);
    // A list stored without its outer commas loses its first and last characters here.
    if (self->string_groupids.size() >= 2) {
        // The outer commas are cut off before splitting: ",1,12," becomes "1,12" and then the ids
        // "1" and "12".
        self->array_groupids = kit::text::split(
            std::string_view(self->string_groupids).substr(1, self->string_groupids.size() - 2),
            ',');
    }
    self->string_name = stmt.columnText(2);
    self->string_info = stmt.columnText(3);
    self->resetWithStmt(stmt, colors);
    return self;
}

void QZCombinationGroupAppElement::resetWithStmt(const CardStatement& stmt,
                                                 const std::map<std::string, kit::Color>& colors) {
    const std::string starKey = stmt.columnText(6);
    const std::int64_t star = kit::json::intValue(starKey);
    // The key is the star's text as stored, while number_star holds its parsed value.
    auto& perStar = mutDictionary_info[starKey];
    if (!perStar) {
        perStar = QZCombinationDictionary::create();
        perStar->number_star = star;
    }
    auto bonus = QZCombinationInfoAppElement::create(stmt, colors);
    bonus->number_star = star;
    // Nothing looks for duplicates, so a row handed in twice adds its bonus twice; create has
    // already added the first row's.
    perStar->mutArray_CombinationInfoAppElements.push_back(std::move(bonus));
}
