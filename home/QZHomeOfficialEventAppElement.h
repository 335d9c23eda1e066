#pragma once

#include "home/QZHomeEventAppElement.h"

#include <cstdint>
#include <memory>

// An official event or note of the game, with its validity window and whether the player has
// finished it.
class QZHomeOfficialEventAppElement : public QZHomeEventAppElement {
public:
    // Not finished, no times.
    static std::shared_ptr<QZHomeOfficialEventAppElement> create();

    // Unix seconds.
    std::int32_t number_startTimes = 0;
    std::int32_t number_endTimes = 0;
    bool bool_complete = false;

protected:
    QZHomeOfficialEventAppElement() = default;
};
