/*
 * Asks the account server whether it still knows the stored user, turning the outcome of a
 * blocking request into a state, and can drop the stored id that this check starts from.
 */
#include "account/Pardelle_StaticMethods.h"

#include "account/AccountReply.h"
#include "account/AccountRequest.h"
#include "account/Pardelle_AppUtil.h"
#include "account/Pardelle_Element.h"
#include "kit/foundation/Preferences.h"

Pardelle_StaticMethods::UserState Pardelle_StaticMethods::checkUserState(
    const std::string& client_id, const std::string& client_secret) {
    const auto userId = kit::Preferences::standard().string(kPardelle_client_Userid);
    if (!userId) {
        return UserState{0, nullptr};
    }
    AccountSigning signing = AccountSigning::current();
    // Only these two replace the current signing values; the rest stay as current() gave them.
    signing.clientId = client_id;
    signing.clientSecret = client_secret;
    const auto reply = AccountRequest::uinfo(signing, *userId).send();
    if (!reply) {
        return UserState{3, nullptr};
    }
    // Unlike the screens, a missing or unreadable "code" counts as 0 here.
    const kit::Json* code = kit::json::member(*reply, "code");
    if (code != nullptr && kit::json::intValue(*code) != 0) {
        return UserState{1, nullptr};
    }
    auto element = AccountReply::userRecord(*reply);
    // The stored id wins over one in the reply, so the record carries the id that was asked about.
    element->userID = *userId;
    return UserState{2, std::move(element)};
}

void Pardelle_StaticMethods::loginOut() {
    kit::Preferences::standard().remove(kPardelle_client_Userid);
}
