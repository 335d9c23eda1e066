/*
 * Makes official items, which keep the base's kind 0 until a caller changes it.
 */
#include "home/QZHomeOfficialEventAppElement.h"

std::shared_ptr<QZHomeOfficialEventAppElement> QZHomeOfficialEventAppElement::create() {
    return std::shared_ptr<QZHomeOfficialEventAppElement>(new QZHomeOfficialEventAppElement);
}
