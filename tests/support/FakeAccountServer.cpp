/*
 * Plays the account service over HTTP on the local machine, so client code can be tested against
 * real requests. A POST is split into fields, matched against the known field orders, decrypted
 * where needed and run against accounts held in memory; the answer goes back as a compressed JSON
 * envelope, which a chosen fault can spoil. Tests share that state with the server's threads
 * through one mutex: they add accounts, set faults and read codes or logged requests while the
 * server runs. The public class only forwards to Impl, which either owns a listening server or
 * adds its route to one passed in.
 */
#include "tests/support/FakeAccountServer.h"

#include "kit/base/Json.h"
#include "kit/base/Text.h"
#include "kit/crypto/Crypto.h"

#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <set>
#include <thread>

namespace {

// One accepted form: its field names in the exact order, and those whose values arrive encrypted.
struct Template {
    std::vector<std::string> fields;
    std::set<std::string> protectedFields;
};

// Decided by the first field alone. Forms that start with "email" or "name" are plain: they skip
// the client id, timestamp and decryption steps in answerLocked().
bool isSigned(const Template& t) {
    return !t.fields.empty() && (t.fields[0] == "client_id" || t.fields[0] == "oldpassword");
}

// Field orders of every body the client may send; "uid" has two.
const std::map<std::string, std::vector<Template>>& templates() {
    // The two "uid" forms differ in the trailing "remember", and runLocked() tests for that field.
    // In "updatepsw" the old password is not among the protected fields, so it is compared as
    // sent.
    static const std::map<std::string, std::vector<Template>> s_templates = {
        {"uid",
         {{{"client_id", "name", "password", "timestamp", "uuid", "Unique", "idfa", "remember"},
           {"password"}},
          {{"client_id", "name", "password", "timestamp", "uuid", "Unique", "idfa"},
           {"password"}}}},
        {"uid2",
         {{{"client_id", "name", "timestamp", "uuid", "Unique", "idfa", "remember"}, {"Unique"}}}},
        {"getulist", {{{"client_id", "timestamp", "uuid", "Unique", "idfa"}, {"Unique"}}}},
        {"delname", {{{"client_id", "timestamp", "uuid", "Unique", "idfa", "name"}, {"Unique"}}}},
        {"uinfo", {{{"client_id", "user_id", "timestamp", "uuid", "Unique", "idfa"}, {"user_id"}}}},
        {"signup",
         {{{"client_id", "name", "password", "timestamp", "uuid", "Unique", "idfa"},
           {"password"}}}},
        {"resetpsw",
         {{{"client_id",
            "name",
            "password",
            "timestamp",
            "uuid",
            "email",
            "vcode",
            "Unique",
            "idfa"},
           {"password"}}}},
        {"updatepsw",
         {{{"oldpassword",
            "client_id",
            "user_id",
            "password",
            "timestamp",
            "uuid",
            "Unique",
            "idfa"},
           {"user_id", "password"}}}},
        {"send_vcode",
         {{{"client_id", "user_id", "timestamp", "uuid", "email", "Unique", "idfa"}, {"user_id"}}}},
        {"bind_email",
         {{{"client_id", "user_id", "timestamp", "uuid", "email", "vcode", "Unique", "idfa"},
           {"user_id"}}}},
        {"unbind_email",
         {{{"client_id", "user_id", "timestamp", "uuid", "email", "Unique", "idfa"}, {"user_id"}}}},
        {"check_unbind",
         {{{"client_id", "user_id", "timestamp", "uuid", "email", "vcode", "Unique", "idfa"},
           {"user_id"}}}},
        {"send_name", {{{"email"}, {}}}},
        {"check_name", {{{"name"}, {}}}},
        {"check_email", {{{"email", "name"}, {}}}},
        {"check_vcode", {{{"email", "vcode"}, {}}}},
    };
    return s_templates;
}

// Keeps order and repeats, and does no percent-decoding. "a=1&b&c=x=y" gives (a, "1"), (b, "") and
// (c, "x=y"): cutting at the first '=' leaves the padding of base64 values intact.
std::vector<std::pair<std::string, std::string>> splitForm(const std::string& body) {
    std::vector<std::pair<std::string, std::string>> fields;
    // An empty body must give no fields at all, rather than one field without a name.
    if (body.empty()) {
        return fields;
    }
    for (const std::string& part : kit::text::split(body, '&')) {
        const std::size_t equals = part.find('=');
        if (equals == std::string::npos) {
            fields.emplace_back(part, std::string());
        } else {
            fields.emplace_back(part.substr(0, equals), part.substr(equals + 1));
        }
    }
    return fields;
}

// Whole seconds as the client writes them: digits, no sign, no leading zero.
bool isDecimal(const std::string& text) {
    // "0" passes, while "" and "007" do not.
    if (text.empty() || (text.size() > 1 && text[0] == '0')) {
        return false;
    }
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return false;
        }
    }
    return true;
}

}  // namespace

namespace test {

// Holds the state and does the work. Methods whose names end in Locked expect m_mutex to be held
// by the caller; the public accessors take it themselves. The mutex is not recursive, so a Locked
// method must not call one of those accessors.
class FakeAccountServer::Impl {
public:
    explicit Impl(Keys keys)
        : m_keys(std::move(keys)) {}

    // The path segment after /client/user/ is captured and becomes the request's path, such as
    // "uid". The handler keeps a plain pointer to this object, so a server passed in from outside
    // must not serve this route once the object is gone.
    void route(httplib::Server& server) {
        server.Post(R"(/client/user/([A-Za-z0-9_]+))",
                    [this](const httplib::Request& request, httplib::Response& response) {
                        handle(request, response);
                    });
    }

    // Binds before the thread starts, so the port is known when this returns. Port 0 asks the
    // system for a free one.
    void start(int port) {
        route(m_server);
        if (port == 0) {
            m_port = m_server.bind_to_any_port("127.0.0.1");
        } else if (m_server.bind_to_port("127.0.0.1", port)) {
            m_port = port;
        }
        // A failed bind leaves 0 or a negative number here. Both become 0, and no thread is
        // started, so port() returning 0 tells the caller that nothing listens.
        if (m_port <= 0) {
            m_port = 0;
            return;
        }
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        // httplib offers no ready signal; stop() before the loop runs would be lost.
        while (!m_server.is_running()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    // Stalled handlers are woken first; otherwise the server would wait for them to time out
    // before the join could finish. With a server passed in from outside there is no thread, so
    // that server is left running for its owner to stop.
    void stop() {
        {
            // Set under the mutex, so a handler that is just about to wait cannot miss both the
            // flag and the wake-up.
            std::scoped_lock lock(m_mutex);
            m_stopping = true;
        }
        m_stallEnded.notify_all();
        if (m_thread.joinable()) {
            m_server.stop();
            m_thread.join();
        }
    }

    int port() const { return m_port; }

    std::string addAccount(const std::string& name,
                           const std::string& password,
                           const std::string& email) {
        std::scoped_lock lock(m_mutex);
        return addAccountLocked(name, password, email);
    }

    // Returns a copy, which stays valid and unchanged after the lock is released.
    std::optional<Account> account(const std::string& name) const {
        std::scoped_lock lock(m_mutex);
        if (const Account* found = byNameLocked(name)) {
            return *found;
        }
        return std::nullopt;
    }

    // The name need not belong to an account; it is listed for the device either way.
    void rememberAccount(const std::string& uuid, const std::string& name, bool withPassword) {
        std::scoped_lock lock(m_mutex);
        rememberLocked(uuid, name, withPassword);
    }

    // Names come in the order they were first remembered, with or without a password. An unknown
    // uuid gives an empty list.
    std::vector<std::string> rememberedNames(const std::string& uuid) const {
        std::scoped_lock lock(m_mutex);
        std::vector<std::string> names;
        const auto it = m_remembered.find(uuid);
        if (it != m_remembered.end()) {
            for (const auto& [name, withPassword] : it->second) {
                names.push_back(name);
            }
        }
        return names;
    }

    void setMailHandler(MailHandler handler) {
        std::scoped_lock lock(m_mutex);
        m_mailHandler = std::move(handler);
    }

    // Gives the code that is still valid for the address. There is none once a reset, bind or
    // unbind has used it up.
    std::optional<std::string> sentCode(const std::string& email) const {
        std::scoped_lock lock(m_mutex);
        const auto it = m_codes.find(email);
        return it == m_codes.end() ? std::nullopt : std::optional<std::string>(it->second);
    }

    std::optional<std::string> mailedName(const std::string& email) const {
        std::scoped_lock lock(m_mutex);
        const auto it = m_mailedNames.find(email);
        return it == m_mailedNames.end() ? std::nullopt : std::optional<std::string>(it->second);
    }

    // The fault stays in force for later requests until another is set; Fault::None ends it.
    void setFault(Fault fault) {
        std::scoped_lock lock(m_mutex);
        m_fault = fault;
    }

    // Counts up instead of setting a flag, so it frees the requests stalled now and not later
    // ones. A request that arrived at count 2 goes on when the count becomes 3; the next one
    // arrives at 3 and waits for another release.
    void releaseStalled() {
        {
            std::scoped_lock lock(m_mutex);
            ++m_releases;
        }
        m_stallEnded.notify_all();
    }

    std::vector<Request> requests() const {
        std::scoped_lock lock(m_mutex);
        return m_requests;
    }

private:
    // Without a result, the envelope has no "result" key at all, which differs from a null one.
    struct Answer {
        int code = 0;
        std::string description;
        std::optional<kit::Json> result;
    };

    // Answers under the lock, then hands over mail, stalls if told to, and sends. A fault affects
    // the reply alone: the account changes have been made by then, even if the client gets an
    // unreadable body.
    void handle(const httplib::Request& http, httplib::Response& response) {
        Request request;
        request.path = http.matches[1];
        request.body = http.body;
        request.contentType = http.get_header_value("Content-Type");
        request.fields = splitForm(http.body);

        Fault fault = Fault::None;
        std::uint64_t releases = 0;
        kit::Json envelope;
        std::vector<Mail> outbox;
        MailHandler mailHandler;
        {
            // The answer, the log entry, the fault and the release count are taken under one lock,
            // so they belong together even when requests overlap.
            std::scoped_lock lock(m_mutex);
            const Answer answer = answerLocked(request);
            request.code = answer.code;
            envelope = kit::Json::object();
            envelope["code"] = answer.code;
            envelope["error_description"] = answer.description;
            if (answer.result) {
                envelope["result"] = *answer.result;
            }
            // Logged after answering, so the copy includes the code, the matched flag and the
            // decrypted values. It comes before any stall, so a test can see a request that is
            // still waiting for its reply.
            m_requests.push_back(request);
            fault = m_fault;
            releases = m_releases;
            // Empties the shared outbox, so each mail is handed over once. Without a handler, the
            // mails are dropped here, but sentCode() and mailedName() still know their contents.
            outbox.swap(m_outbox);
            mailHandler = m_mailHandler;
        }
        // Called without the lock, so the handler may call back into the server, for example
        // sentCode(), without deadlock. It runs before the reply is sent.
        if (mailHandler) {
            for (const Mail& mail : outbox) {
                mailHandler(mail);
            }
        }

        if (fault == Fault::Stall) {
            // The wait compares with the count read along with the answer, so a release that came
            // between the two locks still counts.
            std::unique_lock lock(m_mutex);
            // Bounded, so a forgotten release cannot hang a whole test run.
            m_stallEnded.wait_for(lock, std::chrono::seconds(30), [&] {
                return m_stopping || m_releases != releases;
            });
        }
        // Works on the envelope alone; the logged request keeps the real code.
        applyToEnvelope(fault, envelope);
        // With Http500 just the status differs: the body is still the usual gzip envelope.
        response.status = fault == Fault::Http500 ? 500 : 200;
        // A type httplib never compresses: the body goes out exactly as made here.
        response.set_content(encode(fault, kit::json::dump(envelope)), "application/octet-stream");
    }

    // Handles the faults that change the JSON itself. Those that change the bytes fall through to
    // the default here and are handled in encode().
    static void applyToEnvelope(Fault fault, kit::Json& envelope) {
        switch (fault) {
            case Fault::CodeMissing:
                envelope.erase("code");
                break;
            case Fault::CodeTextZero:
                envelope["code"] = "0";
                break;
            case Fault::CodeNull:
                envelope["code"] = nullptr;
                break;
            case Fault::CodeFalse:
                envelope["code"] = false;
                break;
            // Puts a different kind of value in place of the real one: a user record becomes
            // ["wrong"], the list from "getulist" becomes {"wrong": true}, and a missing result
            // becomes the text "wrong".
            case Fault::ResultWrongKind: {
                const auto it = envelope.find("result");
                if (it == envelope.end()) {
                    envelope["result"] = "wrong";
                } else if (it->is_object()) {
                    *it = kit::Json::array({"wrong"});
                } else {
                    *it = kit::Json{{"wrong", true}};
                }
                break;
            }
            default:
                break;
        }
    }

    // Turns the finished JSON into the body's bytes. Gzip is the normal form, also used for faults
    // that act elsewhere, such as Stall.
    static std::string encode(Fault fault, const std::string& json) {
        using kit::crypto::Compression;
        switch (fault) {
            case Fault::PlainJson:
                return json;
            case Fault::EmptyBody:
                return std::string();
            // Half of a valid stream: the header is right, but the data breaks off before the end.
            case Fault::TruncatedGzip: {
                const std::string whole = kit::crypto::deflate(json, Compression::Gzip);
                return whole.substr(0, whole.size() / 2);
            }
            case Fault::ZlibHeader:
                return kit::crypto::deflate(json, Compression::Zlib);
            case Fault::RawDeflate:
                return kit::crypto::deflate(json, Compression::Raw);
            // 256u << 10 adds 262144 spaces.
            case Fault::LargeInflation:
                // JSON allows trailing white space; it compresses to almost nothing.
                return kit::crypto::deflate(json + std::string(256u << 10, ' '), Compression::Gzip);
            // The padding alone is as long as the cap, so the JSON in front of it takes the
            // inflated size past the cap.
            case Fault::BeyondInflateCap:
                return kit::crypto::deflate(json + std::string(kit::crypto::kInflateCap, ' '),
                                            Compression::Gzip);
            default:
                return kit::crypto::deflate(json, Compression::Gzip);
        }
    }

    // Checks the form, decrypts its protected fields, then runs the path.
    Answer answerLocked(Request& request) {
        const auto found = templates().find(request.path);
        if (found == templates().end()) {
            return {kMalformed, "未知请求", std::nullopt};
        }
        // Names are compared as a whole list, so a missing, extra, repeated or swapped field fails
        // to match.
        std::vector<std::string> names;
        for (const auto& [name, value] : request.fields) {
            names.push_back(name);
        }
        const Template* matched = nullptr;
        for (const Template& candidate : found->second) {
            if (candidate.fields == names) {
                matched = &candidate;
            }
        }
        if (matched == nullptr) {
            return {kMalformed, "请求格式错误", std::nullopt};
        }
        // Set before the client id and decryption are checked, so a test can tell a badly built
        // form from a well-built one with wrong keys.
        request.matchesTemplate = true;
        // No value is lost in the map, since a matched form has no repeated names.
        std::map<std::string, std::string> values(request.fields.begin(), request.fields.end());

        if (isSigned(*matched)) {
            if (values["client_id"] != m_keys.clientId) {
                return {kUnknownClient, "客户端错误", std::nullopt};
            }
            if (!isDecimal(values["timestamp"])) {
                return {kMalformed, "请求格式错误", std::nullopt};
            }
            // The MD5 digest is 32 hex characters, and its last 16, taken as text, are the 16
            // bytes that AES-CBC needs as its IV. The timestamp goes into the digest, so the IV
            // changes with it.
            const std::string digest = kit::crypto::md5Hex(
                values["timestamp"] + m_keys.ivInfix + m_keys.clientSecret, false);
            const std::string iv = digest.substr(16);
            for (const std::string& name : matched->protectedFields) {
                // Bad base64 and failed decryption both end up as no value and get the same error
                // code.
                const auto cipher = kit::crypto::base64Decode(values[name]);
                const auto plain =
                    cipher ? kit::crypto::aes256CbcDecrypt(*cipher, m_keys.clientSecret, iv)
                           : std::nullopt;
                // A wrong key can by chance still yield some bytes, so text that is not valid
                // UTF-8 counts as a failure too.
                if (!plain || !kit::text::isValidUtf8(*plain)) {
                    return {kUndecryptable, "解密失败", std::nullopt};
                }
                // One copy goes into the log for tests to check; the other replaces the sent text,
                // so runLocked() sees plain values.
                request.decrypted[name] = *plain;
                values[name] = *plain;
            }
            // Tested after the loop because some forms send this field encrypted: there the cipher
            // text is not empty, but what it decrypts to must be. In the other signed forms it has
            // to be sent empty.
            if (!values["Unique"].empty()) {
                return {kMalformed, "请求格式错误", std::nullopt};
            }
        }
        return runLocked(request.path, values);
    }

    // Runs one path on checked, decrypted values. The paths up to "resetpsw" find their data by
    // name, email or device uuid; those after it need a user id. The map is not const because
    // operator[] is used for reading; the matched form ensures that the fields read this way
    // exist.
    Answer runLocked(const std::string& path, std::map<std::string, std::string>& v) {
        const Answer ok{0, "", std::nullopt};
        if (path == "uid") {
            Account* user = byNameLocked(v["name"]);
            // An unknown name and a wrong password get the same code.
            if (user == nullptr || user->password != v["password"]) {
                return {kWrongCredentials, "用户名或密码错误", std::nullopt};
            }
            // The shorter form has no such field and leaves the remembered list as it is. With the
            // field present, "1" remembers the name with its password, and other values remember
            // the name alone.
            if (v.count("remember") != 0) {
                rememberLocked(v["uuid"], user->name, v["remember"] == "1");
            }
            return {0, "", record(*user)};
        }
        // Signs in without a password. This works when the device has the name remembered with its
        // password, as "uid" with remember=1 records it.
        if (path == "uid2") {
            Account* user = byNameLocked(v["name"]);
            if (user == nullptr || !rememberedWithPasswordLocked(v["uuid"], user->name)) {
                return {kNotRemembered, "请输入密码", std::nullopt};
            }
            return {0, "", record(*user)};
        }
        if (path == "getulist") {
            kit::Json list = kit::Json::array();
            // Uses find(), so asking about an unknown device gives an empty array and adds no
            // entry for it.
            const auto it = m_remembered.find(v["uuid"]);
            if (it != m_remembered.end()) {
                for (const auto& [name, withPassword] : it->second) {
                    list.push_back(kit::Json{{"username", name}, {"remember", withPassword}});
                }
            }
            return {0, "", list};
        }
        if (path == "delname") {
            auto& names = m_remembered[v["uuid"]];
            // Removing a name that is not in the list still succeeds.
            std::erase_if(names, [&](const auto& entry) { return entry.first == v["name"]; });
            return ok;
        }
        if (path == "signup") {
            if (byNameLocked(v["name"]) != nullptr) {
                return {kNameTaken, "用户名已存在", std::nullopt};
            }
            addAccountLocked(v["name"], v["password"], "");
            // Looked up again, because adding an account returns just its id. A new account has no
            // email.
            return {0, "", record(*byNameLocked(v["name"]))};
        }
        if (path == "check_name") {
            // Success means that the name exists, the opposite of what "signup" wants.
            return byNameLocked(v["name"]) ? ok : Answer{kNoSuchUser, "用户不存在", std::nullopt};
        }
        if (path == "send_name") {
            for (const Account& candidate : m_accounts) {
                // Accounts without an address are skipped, so an empty field cannot match them. If
                // several accounts share an address, the first one added is named.
                if (!candidate.email.empty() && candidate.email == v["email"]) {
                    m_mailedNames[candidate.email] = candidate.name;
                    m_outbox.push_back({candidate.email, "account name", candidate.name});
                    return ok;
                }
            }
            return {kNoSuchEmail, "邮箱未绑定", std::nullopt};
        }
        // A code goes out if the address is the one bound to the named account.
        if (path == "check_email") {
            const Account* user = byNameLocked(v["name"]);
            if (user == nullptr || user->email.empty() || user->email != v["email"]) {
                return {kNoSuchEmail, "邮箱未绑定", std::nullopt};
            }
            issueCodeLocked(user->email);
            return ok;
        }
        // Checking does not use up the code, so the same one still works for the "resetpsw" that
        // follows.
        if (path == "check_vcode") {
            return codeMatchesLocked(v["email"], v["vcode"])
                       ? ok
                       : Answer{kWrongCode, "验证码错误", std::nullopt};
        }
        if (path == "resetpsw") {
            Account* user = byNameLocked(v["name"]);
            if (user == nullptr || user->email.empty() || user->email != v["email"]) {
                return {kNoSuchEmail, "邮箱未绑定", std::nullopt};
            }
            if (!codeMatchesLocked(v["email"], v["vcode"])) {
                return {kWrongCode, "验证码错误", std::nullopt};
            }
            user->password = v["password"];
            // The code works once. A failed attempt returns earlier and leaves it valid.
            m_codes.erase(v["email"]);
            return ok;
        }

        // The rest name their user by id.
        Account* user = byIdLocked(v["user_id"]);
        if (user == nullptr) {
            return {kNoSuchUser, "用户不存在", std::nullopt};
        }
        if (path == "uinfo") {
            return {0, "", record(*user)};
        }
        if (path == "updatepsw") {
            if (user->password != v["oldpassword"]) {
                return {kWrongCredentials, "原密码错误", std::nullopt};
            }
            user->password = v["password"];
            return ok;
        }
        if (path == "send_vcode") {
            // The code goes to the address in the form, not to the account's own, since the
            // address may not be bound yet.
            issueCodeLocked(v["email"]);
            return ok;
        }
        if (path == "bind_email") {
            if (!codeMatchesLocked(v["email"], v["vcode"])) {
                return {kWrongCode, "验证码错误", std::nullopt};
            }
            // Replaces any address bound before.
            user->email = v["email"];
            m_codes.erase(v["email"]);
            return {0, "", kit::Json{{"email", user->email}}};
        }
        // Sends the code but changes nothing on the account: the address stays bound until
        // "check_unbind" confirms it.
        if (path == "unbind_email") {
            if (user->email.empty() || user->email != v["email"]) {
                return {kNoSuchEmail, "邮箱未绑定", std::nullopt};
            }
            issueCodeLocked(user->email);
            return {0, "", kit::Json{{"email", user->email}}};
        }
        // check_unbind
        if (user->email != v["email"] || !codeMatchesLocked(v["email"], v["vcode"])) {
            return {kWrongCode, "验证码错误", std::nullopt};
        }
        // Confirmed: the code is used up and the account has no address, so its record shows a
        // null email from now on.
        m_codes.erase(v["email"]);
        user->email.clear();
        return ok;
    }

    // Builds the user data sent by "uid", "uid2", "signup" and "uinfo". The id "10001" goes out as
    // the number 10001.
    static kit::Json record(const Account& account) {
        kit::Json dic = kit::Json::object();
        // Numbers, as real servers send ids and credits.
        dic["user_id"] = std::strtoll(account.userId.c_str(), nullptr, 10);
        dic["username"] = account.name;
        dic["nickname"] = account.name;
        dic["avatar"] = "";
        dic["credits"] = 0;
        // An account without an address sends null, not "".
        dic["email"] = account.email.empty() ? kit::Json(nullptr) : kit::Json(account.email);
        return dic;
    }

    // Ids count up from 10001. Names are not checked here, and a lookup by name finds the first
    // match. Growing the vector can move the accounts, so Account pointers obtained earlier must
    // not be used after this call.
    std::string addAccountLocked(const std::string& name,
                                 const std::string& password,
                                 const std::string& email) {
        Account account{std::to_string(m_nextUserId++), name, password, email};
        m_accounts.push_back(account);
        return account.userId;
    }

    Account* byNameLocked(const std::string& name) {
        for (Account& account : m_accounts) {
            if (account.name == name) {
                return &account;
            }
        }
        return nullptr;
    }
    const Account* byNameLocked(const std::string& name) const {
        // Shares the other overload's loop. The cast is sound because that loop changes nothing.
        return const_cast<Impl*>(this)->byNameLocked(name);
    }

    Account* byIdLocked(const std::string& userId) {
        for (Account& account : m_accounts) {
            if (account.userId == userId) {
                return &account;
            }
        }
        return nullptr;
    }

    // Keeps one entry per name on a device. Remembering a name again updates its flag in place, so
    // its position in the list stays the same.
    void rememberLocked(const std::string& uuid, const std::string& name, bool withPassword) {
        auto& names = m_remembered[uuid];
        for (auto& entry : names) {
            if (entry.first == name) {
                entry.second = withPassword;
                return;
            }
        }
        names.emplace_back(name, withPassword);
    }

    // False for an unknown device or name as well as for a name remembered without its password.
    bool rememberedWithPasswordLocked(const std::string& uuid, const std::string& name) const {
        const auto it = m_remembered.find(uuid);
        if (it == m_remembered.end()) {
            return false;
        }
        for (const auto& [remembered, withPassword] : it->second) {
            if (remembered == name) {
                return withPassword;
            }
        }
        return false;
    }

    // A new code replaces the earlier one for the same address, and the mail waits in the outbox
    // until handle() passes it on.
    void issueCodeLocked(const std::string& email) {
        m_codes[email] = std::to_string(m_nextCode);
        m_outbox.push_back({email, "verification code", m_codes[email]});
        m_nextCode += 7919;
        // Keeps codes at six digits: 997648 + 7919 is 1005567, which wraps to 105567. The sequence
        // is fixed, so test runs repeat.
        if (m_nextCode > 999999) {
            m_nextCode -= 900000;
        }
    }

    // An address that was sent no code matches nothing, not even an empty code.
    bool codeMatchesLocked(const std::string& email, const std::string& code) const {
        const auto it = m_codes.find(email);
        return it != m_codes.end() && it->second == code;
    }

    const Keys m_keys;
    httplib::Server m_server;
    // Has to be joined before it is destroyed, or the program terminates; the outer class's
    // destructor does this through stop().
    std::thread m_thread;
    // Stays 0 when binding fails or when the route was added to a server from outside.
    int m_port = 0;

    // Guards everything below.
    mutable std::mutex m_mutex;
    // What was "mailed" since the last request's hand-over, and who hears of it.
    std::vector<Mail> m_outbox;
    MailHandler m_mailHandler;
    std::condition_variable m_stallEnded;
    bool m_stopping = false;
    std::uint64_t m_releases = 0;
    Fault m_fault = Fault::None;
    std::vector<Account> m_accounts;
    long long m_nextUserId = 10001;
    // For each device uuid, the names in the order remembered, with whether the password was
    // remembered too.
    std::map<std::string, std::vector<std::pair<std::string, bool>>> m_remembered;
    // The one valid code for each address.
    std::map<std::string, std::string> m_codes;
    int m_nextCode = 482913;
    // The last account name mailed to each address; entries are not removed.
    std::map<std::string, std::string> m_mailedNames;
    std::vector<Request> m_requests;
};

// Returns once the server accepts requests, or with port() at 0 if it could not bind.
FakeAccountServer::FakeAccountServer(Keys keys, int port)
    : m_impl(std::make_unique<Impl>(std::move(keys))) {
    m_impl->start(port);
}

// Adds the route to the caller's server and starts no thread. port() stays 0 here, so
// baseAddress() is of no use and the caller works with its own server's address.
FakeAccountServer::FakeAccountServer(Keys keys, httplib::Server& server)
    : m_impl(std::make_unique<Impl>(std::move(keys))) {
    m_impl->route(server);
}

FakeAccountServer::~FakeAccountServer() {
    m_impl->stop();
}

int FakeAccountServer::port() const {
    return m_impl->port();
}

std::string FakeAccountServer::baseAddress() const {
    return "http://127.0.0.1:" + std::to_string(m_impl->port());
}

std::string FakeAccountServer::addAccount(const std::string& name,
                                          const std::string& password,
                                          const std::string& email) {
    return m_impl->addAccount(name, password, email);
}

std::optional<FakeAccountServer::Account> FakeAccountServer::account(
    const std::string& name) const {
    return m_impl->account(name);
}

void FakeAccountServer::rememberAccount(const std::string& uuid,
                                        const std::string& name,
                                        bool withPassword) {
    m_impl->rememberAccount(uuid, name, withPassword);
}

std::vector<std::string> FakeAccountServer::rememberedNames(const std::string& uuid) const {
    return m_impl->rememberedNames(uuid);
}

void FakeAccountServer::setMailHandler(MailHandler handler) {
    m_impl->setMailHandler(std::move(handler));
}

std::optional<std::string> FakeAccountServer::sentCode(const std::string& email) const {
    return m_impl->sentCode(email);
}

std::optional<std::string> FakeAccountServer::mailedName(const std::string& email) const {
    return m_impl->mailedName(email);
}

void FakeAccountServer::setFault(Fault fault) {
    m_impl->setFault(fault);
}

void FakeAccountServer::releaseStalled() {
    m_impl->releaseStalled();
}

std::vector<FakeAccountServer::Request> FakeAccountServer::requests() const {
    return m_impl->requests();
}

// Takes one copy of the log, so the empty check and the read see the same list. "Last" goes by the
// order in which requests were answered, not by when their replies were sent.
std::optional<FakeAccountServer::Request> FakeAccountServer::lastRequest() const {
    auto all = m_impl->requests();
    if (all.empty()) {
        return std::nullopt;
    }
    return all.back();
}

}  // namespace test
