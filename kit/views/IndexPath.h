#pragma once

#include <compare>

namespace kit {

// A row's place in a table: its section and its row within the section. Ordered by section,
// then row.
struct IndexPath {
    int section = 0;
    int row = 0;

    [[nodiscard]] static constexpr IndexPath forRow(int row, int section) { return {section, row}; }
    friend constexpr auto operator<=>(const IndexPath&, const IndexPath&) = default;
};

}  // namespace kit
