/*
 * Reads one item of a set from a row by column position.
 */
#include "cards/QZDetailSetElement.h"

#include "carddb/CardStatement.h"
#include "kit/base/Url.h"

std::shared_ptr<QZDetailSetElement> QZDetailSetElement::createWithStmt(const CardStatement& stmt) {
    std::shared_ptr<QZDetailSetElement> self(new QZDetailSetElement);
    self->string_setId = stmt.columnText(0);
    self->string_setElementId = stmt.columnText(1);
    self->string_name = stmt.columnText(2);
    // Escaped once here, so users of the record must not escape it again.
    self->string_imageUrl = kit::url::escapeAddress(stmt.columnText(3));
    return self;
}
