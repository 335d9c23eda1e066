#pragma once

#include "kit/base/Json.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class Pardelle_Element;

// How the account screens read a reply envelope: "code", "error_description" and "result".
class AccountReply {
public:
    enum class Outcome {
        // Nothing readable came back, or no "code": the screens ask to check the network.
        NoReply,
        Success,
        // The screens show the server's "error_description".
        ServerFailure,
    };

    // Success when the decimal text of "code" is "0". A "code" that is null or neither a text nor
    // a number reads as missing.
    [[nodiscard]] static Outcome outcome(const std::optional<kit::Json>& reply);
    // The outcome of a login or a registration: a success whose "result" carries no "user_id"
    // reads as no reply, so nobody is logged in without an id.
    [[nodiscard]] static Outcome loginOutcome(const std::optional<kit::Json>& reply);
    // The server's message: a text as it is, any other value in its text form, "" when missing.
    [[nodiscard]] static std::string errorDescription(const kit::Json& reply);
    // The user record of "result"; empty properties where it is missing or not an object.
    [[nodiscard]] static std::shared_ptr<Pardelle_Element> userRecord(const kit::Json& reply);
    // The remembered accounts of a "getulist" reply: the entries of "result" that are objects;
    // empty without a reply or a list. "code" is not looked at.
    [[nodiscard]] static std::vector<kit::Json> rememberedAccounts(
        const std::optional<kit::Json>& reply);
    // "result" → "email" of the e-mail requests; none when missing or null.
    [[nodiscard]] static std::optional<std::string> resultEmail(const kit::Json& reply);
};
