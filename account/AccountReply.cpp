/*
 * Sorts a parsed reply into an outcome and picks the useful parts out of "result". The functions
 * that take a plain Json need a reply that is present, so callers settle the outcome first. None
 * of the extracting functions looks at "code".
 */
#include "account/AccountReply.h"

#include "account/Pardelle_Element.h"

AccountReply::Outcome AccountReply::outcome(const std::optional<kit::Json>& reply) {
    if (!reply) {
        return Outcome::NoReply;
    }
    const auto code = kit::json::text(*reply, "code");
    if (!code) {
        return Outcome::NoReply;
    }
    // An exact text comparison: "0" succeeds, while "00" or "1" is a server failure.
    return *code == "0" ? Outcome::Success : Outcome::ServerFailure;
}

AccountReply::Outcome AccountReply::loginOutcome(const std::optional<kit::Json>& reply) {
    const Outcome result = outcome(reply);
    if (result != Outcome::Success) {
        return result;
    }
    // Success from outcome() implies a reply, so it can be dereferenced here.
    const auto record = kit::json::object(*reply, "result");
    if (!record || !kit::json::text(*record, "user_id")) {
        return Outcome::NoReply;
    }
    return Outcome::Success;
}

std::string AccountReply::errorDescription(const kit::Json& reply) {
    const kit::Json* description = kit::json::member(reply, "error_description");
    if (description == nullptr) {
        return std::string();
    }
    return kit::json::description(*description);
}

std::shared_ptr<Pardelle_Element> AccountReply::userRecord(const kit::Json& reply) {
    // The empty object stands in for a missing "result", so create() is handed an object either
    // way.
    return Pardelle_Element::create(
        kit::json::object(reply, "result").value_or(kit::Json::object()));
}

std::vector<kit::Json> AccountReply::rememberedAccounts(const std::optional<kit::Json>& reply) {
    std::vector<kit::Json> accounts;
    if (!reply) {
        return accounts;
    }
    const auto list = kit::json::array(*reply, "result");
    if (!list) {
        return accounts;
    }
    // Order is kept and other entries are skipped: an object, a null and an object give two
    // accounts.
    for (const kit::Json& entry : *list) {
        if (entry.is_object()) {
            accounts.push_back(entry);
        }
    }
    return accounts;
}

std::optional<std::string> AccountReply::resultEmail(const kit::Json& reply) {
    const auto result = kit::json::object(reply, "result");
    if (!result) {
        return std::nullopt;
    }
    return kit::json::text(*result, "email");
}
