#pragma once

#include "kit/base/Object.h"

#include <memory>
#include <string>
#include <vector>

class QZDetailSetElement;

// One item set named in "nav.json", with its items in `id` order.
class QZSetElement : public kit::Object {
public:
    // No items.
    static std::shared_ptr<QZSetElement> create();

    std::string string_id;
    std::string string_name;
    std::string string_info;
    std::vector<std::shared_ptr<QZDetailSetElement>> mutArray_detailSetElements;

protected:
    QZSetElement() = default;
};
