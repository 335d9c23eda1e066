#pragma once

#include "kit/base/Json.h"

#include <memory>

class Pardelle_Element;

// What the account module's entry container tells the object that opened it.
struct Pardelle_NavViewControllerDelegate {
    virtual ~Pardelle_NavViewControllerDelegate() = default;

    // After a successful login or registration, with the user's record.
    virtual void LoginSucess(std::shared_ptr<Pardelle_Element> element) = 0;
    // No container sends it; openers answer it all the same.
    virtual void LoginFinal(const kit::Json& reply) = 0;
    // The container starts to close while this delegate is set.
    virtual void closeSucess() = 0;

    // A failed login attempt, with the reply (null when none came back). Only delegates that
    // answer it hear of one.
    struct LoginFailed {
        virtual ~LoginFailed() = default;
        virtual void loginFinal(const kit::Json& reply) = 0;
    };
};
