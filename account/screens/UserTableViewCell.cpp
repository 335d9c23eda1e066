/*
 * Lays out one account row by hand and keeps the entry it shows, so that a tap on the delete
 * button can report exactly that entry. Creation builds the subviews once; updateWithDic then
 * refills the same row with another entry. The row removes nothing itself: it hands the entry to
 * its delegate, if there is one.
 */
#include "account/screens/UserTableViewCell.h"

#include "account/screens/AccountImage.h"
#include "kit/views/Button.h"
#include "kit/views/Label.h"

#include <utility>

std::shared_ptr<UserTableViewCell> UserTableViewCell::create(std::string reuseIdentifier) {
    std::shared_ptr<UserTableViewCell> self(new UserTableViewCell);
    self->initWithStyle(std::move(reuseIdentifier));
    return self;
}

void UserTableViewCell::initWithStyle(std::string reuseIdentifier) {
    kit::TableViewCell::initWithStyle(kit::TableViewCellStyle::Default, std::move(reuseIdentifier));
    setSelectionStyle(kit::TableViewCellSelectionStyle::None);
    deleteButton = kit::Button::create({17, 9, 25, 25});
    deleteButton->setImage(accountImage("user_close_def.png"));
    deleteButton->setImage(accountImage("user_close_se.png"), kit::ControlState::Highlighted);
    deleteButton->addTarget(
        kit::weak(this), &UserTableViewCell::clickDelete, kit::ControlEvent::TouchUpInside);
    contentView()->addSubview(deleteButton);

    theName = kit::Label::create({65, 0, 170, 44});
    theName->setFont(kit::Font::systemFont(13));
    theName->setTextColor(kit::Color::grey(0.2));
    theName->setUserInteractionEnabled(false);
    contentView()->addSubview(theName);

    // The rule fills the bottom half point of a 44-point row: 43.5 + 0.5 = 44.
    auto line = kit::View::create({0, 43.5, 320, 0.5});
    line->setBackgroundColor(kit::Color::fromRGB255(202, 202, 202));
    contentView()->addSubview(std::move(line));
}

void UserTableViewCell::updateWithDic(std::shared_ptr<const kit::Json> dic) {
    theDic = std::move(dic);
    // A null entry or a missing name sets empty text, so a refilled row never keeps the previous
    // account's name.
    theName->setText(theDic ? kit::json::text(*theDic, "username").value_or("") : "");
}

void UserTableViewCell::clickDelete(kit::Button&) {
    if (auto d = kit::answering<UserTableViewCellDelegate::ClickDelete>(delegate)) {
        d->clickDelete(theDic);
    }
}
