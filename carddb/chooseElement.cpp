/*
 * Copies filter conditions for use on another thread and reads the SQL fragment of the chosen
 * option.
 */
#include "carddb/chooseElement.h"

#include <utility>

std::shared_ptr<chooseElement> chooseElement::create() {
    return std::shared_ptr<chooseElement>(new chooseElement);
}

std::vector<std::shared_ptr<chooseElement>> chooseElement::snapshotOf(
    const std::vector<std::shared_ptr<chooseElement>>& conditions) {
    std::vector<std::shared_ptr<chooseElement>> snapshot;
    for (const auto& condition : conditions) {
        if (!condition) {
            continue;
        }
        // Only the key and the chosen option are copied, which is all chosenWhere needs; values,
        // name and typeId stay empty in a snapshot.
        auto copy = create();
        copy->key = condition->key;
        copy->curVale = condition->curVale;
        snapshot.push_back(std::move(copy));
    }
    return snapshot;
}

std::string chooseElement::chosenWhere() const {
    if (!curVale) {
        return {};
    }
    return kit::json::string(*curVale, "where").value_or("");
}
