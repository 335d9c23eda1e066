#pragma once

#include "kit/base/Json.h"

#include <cstddef>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace devserver {

// An account the server knows from the start.
struct FixtureAccount {
    std::string name;
    std::string password;
    // "" when none is bound.
    std::string email;
};

// The content server's form endpoints answered from readable JSON files: "<name>.json" of the
// fixture folder answers "api/<name>", and an endpoint without a file gives the reply of a
// server with nothing to offer. Card lists saved through "api/mycardsupdate" are kept in memory
// per user and come back from "api/mycards". Any thread.
class ContentFixtures {
public:
    // Every fixture file present must hold JSON; none, with the reason in `error`, otherwise.
    [[nodiscard]] static std::unique_ptr<ContentFixtures> load(const std::filesystem::path& dir,
                                                               std::string* error);

    // The reply body of an endpoint ("api/notelist") to the request's decoded form fields, in the
    // endpoint's encoding (GB 18030 for the line-ups); none for a path that is no endpoint.
    [[nodiscard]] std::optional<std::string> reply(
        std::string_view endpoint, const std::map<std::string, std::string>& fields);

    // From "accounts.json"; none when the file is missing.
    [[nodiscard]] const std::vector<FixtureAccount>& accounts() const { return m_accounts; }

private:
    ContentFixtures() = default;

    [[nodiscard]] kit::Json replyJson(const std::string& endpoint,
                                      const std::map<std::string, std::string>& fields);

    std::map<std::string, kit::Json> m_replies;
    std::vector<FixtureAccount> m_accounts;

    // Guards m_savedCards.
    std::mutex m_mutex;
    // User id to the ids text last saved.
    std::map<std::string, std::string> m_savedCards;
};

}  // namespace devserver
