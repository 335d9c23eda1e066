/*
 * Makes blank cards and partial copies of existing ones. A copy is a separate object, so it never
 * equals its source when cards are compared by pointer.
 */
#include "carddb/QZHeroAppElement.h"

std::shared_ptr<QZHeroAppElement> QZHeroAppElement::create() {
    return std::shared_ptr<QZHeroAppElement>(new QZHeroAppElement);
}

std::shared_ptr<QZHeroAppElement> QZHeroAppElement::mtHeroElementWith(
    const QZHeroAppElement& other) {
    // Properties not assigned below keep their defaults: profession, leadership, attack, blood,
    // the ordinary skill, the maximum level and bool_choose among them. A property added to the
    // class is carried over only if it gets a line here.
    auto copy = create();
    copy->string_id = other.string_id;
    copy->string_evolutionMaterial = other.string_evolutionMaterial;
    copy->string_evolutionStarHeros = other.string_evolutionStarHeros;
    copy->string_imageUrl = other.string_imageUrl;
    copy->string_name = other.string_name;
    copy->number_star = other.number_star;
    copy->string_skillInitiativeID = other.string_skillInitiativeID;
    copy->string_skillPassiveID = other.string_skillPassiveID;
    copy->string_urlOriginate = other.string_urlOriginate;
    copy->bool_delete = other.bool_delete;
    copy->string_groupID = other.string_groupID;
    copy->string_lastHeroID = other.string_lastHeroID;
    copy->string_nextHeroID = other.string_nextHeroID;
    copy->string_leastAttack = other.string_leastAttack;
    copy->string_add = other.string_add;
    return copy;
}
