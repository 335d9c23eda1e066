#pragma once

#include <memory>
#include <string>

class Pardelle_Element;

// The stored user's state on the account server, and the local log-out. Nothing in the app calls
// them.
class Pardelle_StaticMethods {
public:
    struct UserState {
        // 0: no stored user, nothing sent; 1: the server refused; 2: known, with `element`;
        // 3: no reply.
        int state = 0;
        // State 2 only: the record of the reply's "result", with the stored user id.
        std::shared_ptr<Pardelle_Element> element;
    };

    // A "uinfo" request for the stored user id, signed with the given client id and secret
    // instead of the stored ones. A reply without "code" counts as known. Blocks for the whole
    // request; never on main.
    [[nodiscard]] static UserState checkUserState(const std::string& client_id,
                                                  const std::string& client_secret);
    // Forgets the stored user id; sends nothing.
    static void loginOut();
};
