#pragma once

#include "home/QZHomeEventAppElement.h"

#include <memory>
#include <string>

// A card-exchange recommendation: give up one card, obtain another.
class QZHomeRecommendEventAppElement : public QZHomeEventAppElement {
public:
    // Both card ids empty.
    static std::shared_ptr<QZHomeRecommendEventAppElement> create();

    // The card to give up; may be empty.
    std::string string_lastId;
    // The card to obtain; empty makes the recommendation one that cannot be applied.
    std::string string_nextId;

protected:
    QZHomeRecommendEventAppElement() = default;
};
