/*
 * Makes list items under shared ownership; the protected constructor rules out make_shared.
 */
#include "home/QZHomeEventAppElement.h"

std::shared_ptr<QZHomeEventAppElement> QZHomeEventAppElement::create() {
    return std::shared_ptr<QZHomeEventAppElement>(new QZHomeEventAppElement);
}
