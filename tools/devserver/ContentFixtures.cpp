/*
 * Answers the content endpoints from JSON kept in memory. load() reads one optional file per known
 * endpoint and then the account list, and drops the whole set at the first bad file. reply()
 * checks the endpoint, has replyJson() choose between the file's JSON, the default and a user's
 * saved ids, then dumps and encodes the result. Saved ids are the one state that requests change,
 * so m_mutex covers them alone.
 */
#include "tools/devserver/ContentFixtures.h"

#include "kit/base/Text.h"
#include "kit/foundation/Files.h"
#include "tests/support/FakeContentServer.h"

#include <algorithm>
#include <utility>

namespace devserver {

namespace {

// A local server that anyone on the machine may call: what it keeps in memory has a bound.
constexpr std::size_t kMaxSavedUsers = 1000;
// In bytes for one ids text. Together with the user limit this keeps the saved texts within 1000 *
// 64 KiB, or 62.5 MiB.
constexpr std::size_t kMaxIdsLength = 64 * 1024;

std::string fieldOf(const std::map<std::string, std::string>& fields, const std::string& name) {
    const auto found = fields.find(name);
    return found == fields.end() ? std::string() : found->second;
}

}  // namespace

std::unique_ptr<ContentFixtures> ContentFixtures::load(const std::filesystem::path& dir,
                                                       std::string* error) {
    const auto fail = [&](std::string message) -> std::unique_ptr<ContentFixtures> {
        if (error != nullptr) {
            *error = std::move(message);
        }
        return nullptr;
    };
    // The constructor is private, so std::make_unique could not call it.
    std::unique_ptr<ContentFixtures> fixtures(new ContentFixtures);
    for (const std::string& endpoint : test::FakeContentServer::endpoints()) {
        // "api/mycards" gives "mycards", read from mycards.json. With no slash, npos + 1 wraps to
        // 0 and the whole name is kept.
        const std::string name = endpoint.substr(endpoint.find('/') + 1);
        const std::filesystem::path file = dir / (name + ".json");
        if (!kit::files::exists(file)) {
            continue;
        }
        const auto bytes = kit::files::read(file);
        auto json = bytes ? kit::json::parse(*bytes) : std::nullopt;
        if (!json) {
            return fail(file.string() + " is not JSON");
        }
        fixtures->m_replies.emplace(endpoint, std::move(*json));
    }

    const std::filesystem::path accountsFile = dir / "accounts.json";
    if (kit::files::exists(accountsFile)) {
        const auto bytes = kit::files::read(accountsFile);
        const auto json = bytes ? kit::json::parse(*bytes) : std::nullopt;
        if (!json || !json->is_object()) {
            return fail(accountsFile.string() + " is not a JSON object");
        }
        // When array() yields nothing the loop runs over an empty array, so the load succeeds
        // without accounts.
        for (const auto& entry : kit::json::array(*json, "accounts").value_or(kit::Json::array())) {
            const auto name = kit::json::string(entry, "name");
            const auto password = kit::json::string(entry, "password");
            if (!name || name->empty() || !password) {
                return fail(accountsFile.string() + ": each account needs a name and a password");
            }
            const auto email = kit::json::string(entry, "email").value_or("");
            fixtures->m_accounts.push_back({*name, *password, email});
        }
    }
    return fixtures;
}

std::optional<std::string> ContentFixtures::reply(
    std::string_view endpoint, const std::map<std::string, std::string>& fields) {
    const auto& endpoints = test::FakeContentServer::endpoints();
    const auto known = std::find(endpoints.begin(), endpoints.end(), endpoint);
    if (known == endpoints.end()) {
        return std::nullopt;
    }
    std::string body = kit::json::dump(replyJson(*known, fields));
    if (test::FakeContentServer::encodingOf(endpoint) ==
        test::FakeContentServer::Encoding::Gb18030) {
        body = kit::text::encodeGb18030(body).value_or(body);
    }
    return body;
}

kit::Json ContentFixtures::replyJson(const std::string& endpoint,
                                     const std::map<std::string, std::string>& fields) {
    const auto fixture = m_replies.find(endpoint);
    // A copy, so the loaded replies stay unchanged and can be read without the lock.
    kit::Json reply = fixture != m_replies.end() ? fixture->second
                                                 : test::FakeContentServer::defaultReply(endpoint);
    const std::string userId = fieldOf(fields, "user_id");
    if (endpoint == "api/mycardsupdate" && !userId.empty()) {
        const std::string ids = fieldOf(fields, "ids");
        std::scoped_lock lock(m_mutex);
        // A full map still lets a known user overwrite an entry: with 1000 users saved, only a new
        // one gets code 1. An ids text of exactly 65536 bytes still passes.
        if (ids.size() > kMaxIdsLength ||
            (m_savedCards.size() >= kMaxSavedUsers && m_savedCards.count(userId) == 0)) {
            return {{"code", 1}};
        }
        // Replaces the earlier list; a request without "ids" saves an empty one. The answer
        // remains the reply chosen above.
        m_savedCards[userId] = ids;
    } else if (endpoint == "api/mycards" && !userId.empty()) {
        std::scoped_lock lock(m_mutex);
        if (const auto saved = m_savedCards.find(userId); saved != m_savedCards.end()) {
            reply = {{"code", 0}, {"ret", saved->second}};
        }
    }
    return reply;
}

}  // namespace devserver
