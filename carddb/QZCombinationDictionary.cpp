/*
 * Makes the empty per-star record that a combination's rows then fill.
 */
#include "carddb/QZCombinationDictionary.h"

std::shared_ptr<QZCombinationDictionary> QZCombinationDictionary::create() {
    return std::shared_ptr<QZCombinationDictionary>(new QZCombinationDictionary);
}
