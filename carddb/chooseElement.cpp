#include "carddb/chooseElement.h"

std::shared_ptr<chooseElement> chooseElement::create() {
    return std::shared_ptr<chooseElement>(new chooseElement);
}

std::string chooseElement::chosenWhere() const {
    if (!curVale) {
        return {};
    }
    return kit::json::string(*curVale, "where").value_or("");
}
