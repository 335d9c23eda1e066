#pragma once

#include "kit/base/Json.h"
#include "kit/base/Object.h"

#include <memory>
#include <optional>
#include <string>

// An account server user: the record a login or registration hands to the app.
class Pardelle_Element : public kit::Object {
public:
    // An empty record; the app fills it from its own file.
    static std::shared_ptr<Pardelle_Element> create();
    // A record from a reply's "result": texts as they are, numbers as their decimal text; a
    // missing key, null or any other kind leaves the property empty. `email` is never filled here.
    static std::shared_ptr<Pardelle_Element> create(const kit::Json& dic);

    std::optional<std::string> userID;
    // Set only by the change-e-mail flow.
    std::optional<std::string> email;
    std::optional<std::string> userName;
    std::optional<std::string> nickname;
    std::optional<std::string> avatar;
    std::optional<std::string> credits;
    // The bound address, from the reply's "email".
    std::optional<std::string> theDescEmail;
    std::optional<std::string> password;

protected:
    Pardelle_Element() = default;
    void initWithDic(const kit::Json& dic);
};
