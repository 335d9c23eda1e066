#pragma once

#include "kit/views/TableView.h"

#include <memory>

// The login screen's drop-down list of remembered accounts: a thin grey border, no separators.
// Main thread.
class UserTableView : public kit::TableView {
public:
    static std::shared_ptr<UserTableView> create(const kit::Rect& frame);

protected:
    UserTableView() = default;
    void initWithFrame(const kit::Rect& frame);
};
