#pragma once

#include "kit/base/Object.h"
#include "kit/graphics/Color.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CardStatement;
class QZCombinationDictionary;

// One combination: its member families and its bonuses per star.
class QZCombinationGroupAppElement : public kit::Object {
public:
    // From a joined row: the combination's columns, then the row's bonus (resetWithStmt).
    static std::shared_ptr<QZCombinationGroupAppElement> create(
        const CardStatement& stmt, const std::map<std::string, kit::Color>& colors);

    // Adds the bonus of a joined row of this combination under the row's star.
    void resetWithStmt(const CardStatement& stmt, const std::map<std::string, kit::Color>& colors);

    std::string string_id;
    // As stored, with a comma before, between and after the ids.
    std::string string_groupids;
    // The stored text less its first and last character, split at ","; none when it is shorter
    // than two characters.
    std::optional<std::vector<std::string>> array_groupids;
    std::string string_name;
    std::string string_info;
    // Star text to the bonuses at that star.
    std::map<std::string, std::shared_ptr<QZCombinationDictionary>> mutDictionary_info;

protected:
    QZCombinationGroupAppElement() = default;
};
