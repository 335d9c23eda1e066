/*
 * Allocates a plain table, then sets its frame and half-point outline in a second step, so a
 * caller of create gets it fully styled.
 */
#include "account/screens/UserTableView.h"

std::shared_ptr<UserTableView> UserTableView::create(const kit::Rect& frame) {
    std::shared_ptr<UserTableView> self(new UserTableView);
    self->initWithFrame(frame);
    return self;
}

void UserTableView::initWithFrame(const kit::Rect& frame) {
    kit::TableView::initWithFrame(frame, kit::TableViewStyle::Plain);
    setBorderWidth(0.5);
    setBorderColor(kit::Color::fromRGB255(202, 202, 202));
}
