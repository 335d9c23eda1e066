#pragma once

#include "kit/base/Object.h"

#include <cstdint>
#include <memory>
#include <string>

// One card, as read from a row of `cards`. Cards are shared by whoever keeps them and compared
// by pointer; nothing changes a card after it has been read.
class QZHeroAppElement : public kit::Object {
public:
    // Both flags off, every other property empty.
    static std::shared_ptr<QZHeroAppElement> create();
    // A new card with the other's id, evolution material and cards, picture, name, star,
    // initiative and passive skills, origin address, delete mark, family, previous and next
    // forms, lowest attack and suffix.
    static std::shared_ptr<QZHeroAppElement> mtHeroElementWith(const QZHeroAppElement& other);

    std::string string_id;
    std::string string_profession;
    std::string string_name;
    std::string string_imageUrl;
    std::string imageLittleUrl;
    unsigned number_star = 0;
    std::string string_add;
    std::string string_leadership;
    std::string string_originate;
    std::string string_urlOriginate;
    unsigned number_maxLevel = 0;
    std::string string_leastAttack;
    std::string string_attack;
    std::string string_leastBlood;
    std::string string_blood;
    std::string string_skillOrdinaryID;
    std::string string_skillInitiativeID;
    std::string string_skillPassiveID;
    std::string string_groupID;
    std::string string_lastHeroID;
    std::string string_nextHeroID;
    std::string string_evolutionStarHeros;
    std::string string_evolutionMaterial;
    std::int64_t int_comic = 0;
    bool bool_choose = false;
    bool bool_delete = false;

protected:
    QZHeroAppElement() = default;
};
