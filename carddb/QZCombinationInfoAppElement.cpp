/*
 * Reads one bonus from its fixed columns of a joined row and looks up its colour.
 */
#include "carddb/QZCombinationInfoAppElement.h"

#include "carddb/CardStatement.h"

std::shared_ptr<QZCombinationInfoAppElement> QZCombinationInfoAppElement::create(
    const CardStatement& stmt, const std::map<std::string, kit::Color>& colors) {
    std::shared_ptr<QZCombinationInfoAppElement> self(new QZCombinationInfoAppElement);
    self->string_id = stmt.columnText(4);
    self->string_property = stmt.columnText(7);
    self->string_value = stmt.columnText(8);
    // A lookup with find leaves the colour unset for an unknown key, which differs from a default
    // colour.
    if (const auto found = colors.find(stmt.columnText(9)); found != colors.end()) {
        self->color = found->second;
    }
    return self;
}
