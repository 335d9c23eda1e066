#pragma once

#include "kit/base/Object.h"
#include "kit/graphics/Color.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

class CardStatement;

// One bonus of a combination at one star.
class QZCombinationInfoAppElement : public kit::Object {
public:
    // From a joined combination row; the colour is the table's entry for the row's colour key.
    // The maker sets the star.
    static std::shared_ptr<QZCombinationInfoAppElement> create(
        const CardStatement& stmt, const std::map<std::string, kit::Color>& colors);

    std::string string_id;
    std::string string_property;
    std::string string_value;
    // None when the colour table has no entry for the row's key: the display keeps its own.
    std::optional<kit::Color> color;
    std::int64_t number_star = 0;

protected:
    QZCombinationInfoAppElement() = default;
};
