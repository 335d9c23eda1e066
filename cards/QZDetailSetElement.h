#pragma once

#include "kit/base/Object.h"

#include <memory>
#include <string>

class CardStatement;

// One item of an item set, as read from a row of `item`.
class QZDetailSetElement : public kit::Object {
public:
    // From a statement positioned on a row of `item`, columns by position.
    static std::shared_ptr<QZDetailSetElement> createWithStmt(const CardStatement& stmt);

    // The item's id: what the drop query asks for.
    std::string string_setId;
    std::string string_setElementId;
    std::string string_name;
    // Escaped, ready to fetch.
    std::string string_imageUrl;

protected:
    QZDetailSetElement() = default;
};
