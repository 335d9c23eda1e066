/*
 * Reads a stage from either of two queries whose columns are laid out differently. The name, for
 * example, is column 1 in a drop row and column 2 in a farming row, so each statement must go to
 * its own maker.
 */
#include "cards/QZBossElement.h"

#include "carddb/CardStatement.h"

std::shared_ptr<QZBossElement> QZBossElement::createWithStmt(const CardStatement& stmt) {
    std::shared_ptr<QZBossElement> self(new QZBossElement);
    self->string_id = stmt.columnText(0);
    self->string_name = stmt.columnText(1);
    self->string_instanceid = stmt.columnText(2);
    self->type_duplicate = stmt.columnInt(6);
    self->string_url = stmt.columnText(7);
    return self;
}

std::shared_ptr<QZBossElement> QZBossElement::createWithSuicideStmt(const CardStatement& stmt) {
    std::shared_ptr<QZBossElement> self(new QZBossElement);
    // These positions span both tables of the select list, so a column added to the first table
    // shifts those of the second.
    self->string_id = stmt.columnText(0);
    self->string_instanceid = stmt.columnText(1);
    self->string_name = stmt.columnText(2);
    self->string_url = stmt.columnText(3);
    self->string_instanceName = stmt.columnText(5);
    self->type_duplicate = stmt.columnInt(10);
    return self;
}
