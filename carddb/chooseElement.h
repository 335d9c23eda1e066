#pragma once

#include "kit/base/Json.h"
#include "kit/base/Object.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

// One filter condition of "nav.json": its options and the one chosen. Main thread, except that
// loaders read a snapshot of the chosen fragment.
class chooseElement : public kit::Object {
public:
    static std::shared_ptr<chooseElement> create();
    // Copies of the conditions' keys and chosen options (null entries left out), so the main
    // thread may choose again while a worker reads the copies.
    [[nodiscard]] static std::vector<std::shared_ptr<chooseElement>> snapshotOf(
        const std::vector<std::shared_ptr<chooseElement>>& conditions);

    // The chosen option's "where" fragment; "" when none is chosen or it has none.
    [[nodiscard]] std::string chosenWhere() const;

    // The condition's key in "nav.json".
    std::string key;
    // The option objects ("value", "where", "color", "icon"), in file order.
    std::vector<kit::Json> values;
    // None means no restriction.
    std::optional<kit::Json> curVale;
    std::string name;
    std::string typeId;

protected:
    chooseElement() = default;
};
