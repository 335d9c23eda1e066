/*
 * Finds the combinations that include one card family and folds the joined rows into one object
 * per combination. createWithGroupId builds the query and hands the statement to createWithStmt,
 * where the first row of an id creates the combination and later rows add only their bonus.
 * Columns are read by position, so the select list and the row readers must stay in step.
 */
#include "carddb/QZCombinationAppElement.h"

#include "carddb/CardStatement.h"
#include "carddb/HomeDataManager.h"
#include "carddb/QZCombinationGroupAppElement.h"

#include <utility>

namespace {

// The member list is stored with commas around every id, so the commas in the pattern keep
// family 1 from matching family 12. Wildcards in the id match only themselves.
std::string memberPattern(const std::string& groupId) {
    // Family 1 gives "%,1,%", which is found in ",1,12," but not in ",12,30,". An id such as a_b
    // gives "%,a\_b,%", which relies on the escape clause of the query below.
    std::string pattern = "%,";
    for (const char c : groupId) {
        if (c == '%' || c == '_' || c == '\\') {
            pattern += '\\';
        }
        pattern += c;
    }
    return pattern + ",%";
}

}  // namespace

std::shared_ptr<QZCombinationAppElement> QZCombinationAppElement::create() {
    return std::shared_ptr<QZCombinationAppElement>(new QZCombinationAppElement);
}

std::shared_ptr<QZCombinationAppElement> QZCombinationAppElement::createWithStmt(
    CardStatement stmt, const std::map<std::string, kit::Color>& colors) {
    auto self = create();
    while (stmt.step()) {
        // For a new id the map inserts a null pointer, and that null is what tells the first row
        // from later ones.
        auto& combination = self->mutDictionary_combinations[stmt.columnText(0)];
        if (!combination) {
            combination = QZCombinationGroupAppElement::create(stmt, colors);
            self->idsInQueryOrder.push_back(stmt.columnText(0));
        } else {
            combination->resetWithStmt(stmt, colors);
        }
    }
    stmt.finalize();
    return self;
}

std::shared_ptr<QZCombinationAppElement> QZCombinationAppElement::createWithGroupId(
    HomeDataManager& store, const std::string& groupId, std::optional<std::int64_t> star) {
    std::string where = "where card_group.groupids like ? escape '\\'";
    CardValues values{memberPattern(groupId)};
    if (star) {
        where += " and card_group_ex.star=?";
        // The clause and its value are added together, after the pattern, so placeholders and
        // values agree in number and order.
        values.emplace_back(*star);
    }
    auto stmt = store.selectInfo("card_group.*,card_group_ex.*",
                                 where,
                                 values,
                                 "card_group_ex left join card_group on "
                                 "card_group.id=card_group_ex.groupid",
                                 "card_group_ex.id asc");
    if (!stmt) {
        return nullptr;
    }
    return createWithStmt(std::move(*stmt), store.mutDict_colors());
}
