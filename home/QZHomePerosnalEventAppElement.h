#pragma once

#include "home/QZHomeEventAppElement.h"

#include <cstdint>
#include <memory>
#include <string>

// One of the player's own notes, with the change still to be sent to the server.
class QZHomePerosnalEventAppElement : public QZHomeEventAppElement {
public:
    // The kinds of pending change (`type_edit`).
    static constexpr std::int32_t kEditAdd = 1;
    static constexpr std::int32_t kEditDelete = 2;
    static constexpr std::int32_t kEditUpdate = 3;

    // Kind 2, a pending add, and a local id: the MD5 text of one random decimal digit, so only
    // ten local ids exist.
    static std::shared_ptr<QZHomePerosnalEventAppElement> create();

    std::string string_localId;
    std::int32_t type_edit = kEditAdd;

protected:
    QZHomePerosnalEventAppElement() = default;
};
