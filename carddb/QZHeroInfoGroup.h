#pragma once

#include "kit/base/Object.h"

#include <memory>
#include <string>
#include <vector>

class QZHeroAppElement;

// One evolution family as a card tile or the detail page shows it: its cards and the one shown.
class QZHeroInfoGroup : public kit::Object {
public:
    // Empty; fill it with resetWithArray.
    static std::shared_ptr<QZHeroInfoGroup> create();

    // Takes a copy of the list, then shows the card with the id (see resetWithId).
    void resetWithArray(const std::vector<std::shared_ptr<QZHeroAppElement>>& cards,
                        const std::string& cardId);
    // Shows the first card with the id and answers true; with none, keeps the card shown and
    // answers false.
    bool resetWithId(const std::string& cardId);

    // In the order of the query that found them.
    std::vector<std::shared_ptr<QZHeroAppElement>> array_group;
    // None until a card is chosen.
    std::shared_ptr<QZHeroAppElement> element_now;
    bool bool_delete = false;

protected:
    QZHeroInfoGroup() = default;
};
