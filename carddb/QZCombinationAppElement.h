#pragma once

#include "kit/base/Object.h"
#include "kit/graphics/Color.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CardStatement;
class HomeDataManager;
class QZCombinationGroupAppElement;

// The combinations one query found: which include a family, which families each needs, and
// their bonuses per star.
class QZCombinationAppElement : public kit::Object {
public:
    // No combinations.
    static std::shared_ptr<QZCombinationAppElement> create();
    // Every row of a statement of the join query, in order, then the statement finalized.
    static std::shared_ptr<QZCombinationAppElement> createWithStmt(
        CardStatement stmt, const std::map<std::string, kit::Color>& colors);
    // The combinations that have the family as a member, at every star or at `star` only. None
    // when the query does not prepare (no database). On the caller's thread, inside the
    // connection lock while the rows are read.
    static std::shared_ptr<QZCombinationAppElement> createWithGroupId(
        HomeDataManager& store, const std::string& groupId, std::optional<std::int64_t> star);

    // Combination id to the combination.
    std::map<std::string, std::shared_ptr<QZCombinationGroupAppElement>> mutDictionary_combinations;
    // The keys above in the order the rows first named them, which is the order to show them in.
    std::vector<std::string> idsInQueryOrder;
    std::string string_groupId;

protected:
    QZCombinationAppElement() = default;
};
