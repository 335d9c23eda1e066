#include "account/Pardelle_Element.h"

std::shared_ptr<Pardelle_Element> Pardelle_Element::create() {
    return std::shared_ptr<Pardelle_Element>(new Pardelle_Element);
}

std::shared_ptr<Pardelle_Element> Pardelle_Element::create(const kit::Json& dic) {
    auto self = create();
    self->initWithDic(dic);
    return self;
}

void Pardelle_Element::initWithDic(const kit::Json& dic) {
    // Servers send ids and credits as numbers or texts; the record keeps texts either way.
    password = kit::json::text(dic, "password");
    userID = kit::json::text(dic, "user_id");
    theDescEmail = kit::json::text(dic, "email");
    userName = kit::json::text(dic, "username");
    nickname = kit::json::text(dic, "nickname");
    avatar = kit::json::text(dic, "avatar");
    credits = kit::json::text(dic, "credits");
}
