/*
 * Makes empty item sets; the constructor is protected, so outside code gets one through `create`.
 */
#include "cards/QZSetElement.h"

std::shared_ptr<QZSetElement> QZSetElement::create() {
    return std::shared_ptr<QZSetElement>(new QZSetElement);
}
