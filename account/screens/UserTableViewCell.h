#pragma once

#include "kit/base/Json.h"
#include "kit/views/TableViewCell.h"

#include <memory>
#include <string>

namespace kit {
class Button;
class Label;
}  // namespace kit

// What a remembered-account row tells the login screen.
struct UserTableViewCellDelegate {
    virtual ~UserTableViewCellDelegate() = default;

    struct ClickDelete {
        virtual ~ClickDelete() = default;
        // The row's own entry, compared by identity.
        virtual void clickDelete(const std::shared_ptr<const kit::Json>& dic) = 0;
    };
};

// One remembered account: a delete button and the account name. Main thread.
class UserTableViewCell : public kit::TableViewCell {
public:
    static std::shared_ptr<UserTableViewCell> create(std::string reuseIdentifier);

    std::shared_ptr<const kit::Json> theDic;
    std::shared_ptr<kit::Label> theName;
    std::shared_ptr<kit::Button> deleteButton;
    std::weak_ptr<UserTableViewCellDelegate> delegate;

    void updateWithDic(std::shared_ptr<const kit::Json> dic);
    void clickDelete(kit::Button& sender);

protected:
    UserTableViewCell() = default;
    void initWithStyle(std::string reuseIdentifier);
};
