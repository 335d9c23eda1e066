#pragma once

#include "kit/base/Json.h"
#include "kit/base/Object.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class QZHeroAppElement;

// One recommended line-up of the content server, with the player's own card for each position
// of it that the player owns. Made on a loader's worker, read on main; never changed after.
class QZRecommendAppElement : public kit::Object {
public:
    using CardList = std::vector<std::shared_ptr<QZHeroAppElement>>;

    // From one reply entry (an object; members of the wrong kind read as empty) and the player's
    // cards as they were when the load started. Any thread.
    static std::shared_ptr<QZRecommendAppElement> create(const kit::Json& dictionary,
                                                         const CardList& cards);

    // Position ("1", "2", … in the order of the entry's "ids") to the first of the player's
    // cards with that id; a position the player lacks has no member. One card may stand at
    // several positions, and positions past the sixth are kept though no row shows them.
    std::map<std::string, std::shared_ptr<QZHeroAppElement>> mutDictionary_main;
    // The recommended captain skill.
    std::string string_skill;
    // Kept, never used.
    std::string string_curl;
    // The line-up's title.
    std::string string_name;
    // Kept, never shown.
    std::string string_msg;
    // The recommended equipment.
    std::string string_citem;
    // Kept, never shown.
    std::string string_ctitle;

protected:
    QZRecommendAppElement() = default;
    void initWithDictionary(const kit::Json& dictionary, const CardList& cards);
};
