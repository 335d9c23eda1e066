/*
 * Makes an empty area for the drop grouping to fill.
 */
#include "cards/QZDuplicateSetElement.h"

std::shared_ptr<QZDuplicateSetElement> QZDuplicateSetElement::create() {
    return std::shared_ptr<QZDuplicateSetElement>(new QZDuplicateSetElement);
}
