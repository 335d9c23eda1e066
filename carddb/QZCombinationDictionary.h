#pragma once

#include "kit/base/Object.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class QZCombinationInfoAppElement;
class QZHeroAppElement;

// One combination at one star: its bonuses, and the line-up's card per member family once the
// team computation has looked.
class QZCombinationDictionary : public kit::Object {
public:
    // Empty lists; the maker sets the star.
    static std::shared_ptr<QZCombinationDictionary> create();

    std::int64_t number_star = 0;
    // In row order: bonus id ascending.
    std::vector<std::shared_ptr<QZCombinationInfoAppElement>> mutArray_CombinationInfoAppElements;
    // Family id to the line-up's card; empty when built.
    std::map<std::string, std::shared_ptr<QZHeroAppElement>> mutDictionary_heroAppElement;

protected:
    QZCombinationDictionary() = default;
};
