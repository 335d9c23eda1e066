/*
 * Makes exchange recommendations; type_event stays 0 until a caller sets it.
 */
#include "home/QZHomeRecommendEventAppElement.h"

std::shared_ptr<QZHomeRecommendEventAppElement> QZHomeRecommendEventAppElement::create() {
    return std::shared_ptr<QZHomeRecommendEventAppElement>(new QZHomeRecommendEventAppElement);
}
