#pragma once

#include "kit/base/Object.h"

#include <cstdint>
#include <memory>
#include <string>

// One item of the home page's event list; the subclasses are its official, own and
// recommendation kinds.
class QZHomeEventAppElement : public kit::Object {
public:
    // The kinds of item (`type_event`).
    static constexpr std::int32_t kOfficialEvent = 0;
    static constexpr std::int32_t kOfficialNote = 1;
    static constexpr std::int32_t kPersonalNote = 2;
    static constexpr std::int32_t kRecommendation = 3;

    // Kind 0, every text empty.
    static std::shared_ptr<QZHomeEventAppElement> create();

    // Empty hook for the kinds.
    virtual void resetInfo() {}

    std::int32_t type_event = kOfficialEvent;
    std::string string_name;
    std::string string_id;
    std::string string_content;
    // The server's "msg", kept and never shown.
    std::string string_message;

protected:
    QZHomeEventAppElement() = default;
};
