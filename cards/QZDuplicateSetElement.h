#pragma once

#include "kit/base/Object.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class QZBossElement;

// One dungeon area with the stages of one drop query or guide.
class QZDuplicateSetElement : public kit::Object {
public:
    // No stages.
    static std::shared_ptr<QZDuplicateSetElement> create();

    std::string string_id;
    std::string string_name;
    // The difficulty of its first stage, or QZBossElement::kSeveral.
    std::int64_t type_duplicate = 0;
    std::vector<std::shared_ptr<QZBossElement>> mutArray;

protected:
    QZDuplicateSetElement() = default;
};
