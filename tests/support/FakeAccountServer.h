#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace httplib {
class Server;
}  // namespace httplib

namespace test {

// An account server on 127.0.0.1 that speaks the account module's protocol: POST
// "/client/user/<path>", raw form bodies checked against their templates, protected fields
// decrypted with the IV of the body's timestamp, gzip replies without a Content-Encoding header.
// It keeps accounts, the accounts remembered per device and the verification codes it "mailed".
// For tests and the development server alike; any thread.
class FakeAccountServer {
public:
    struct Keys {
        std::string clientId;
        std::string clientSecret;
        std::string ivInfix;
    };

    // What every following reply does wrong.
    enum class Fault {
        None,
        PlainJson,
        EmptyBody,
        TruncatedGzip,
        // Still readable: a zlib header instead of gzip.
        ZlibHeader,
        RawDeflate,
        // Still readable: inflates to hundreds of times its compressed size.
        LargeInflation,
        // Inflates beyond the client's inflate cap.
        BeyondInflateCap,
        // Status 500 with a valid envelope.
        Http500,
        // No answer until releaseStalled() or the server stops.
        Stall,
        CodeMissing,
        CodeTextZero,
        CodeNull,
        CodeFalse,
        // "result" a list where an object belongs, an object where a list belongs.
        ResultWrongKind,
    };

    // Error codes in the envelope.
    static constexpr int kMalformed = 1001;
    static constexpr int kUnknownClient = 1002;
    static constexpr int kUndecryptable = 1003;
    static constexpr int kWrongCredentials = 2001;
    static constexpr int kNameTaken = 2002;
    static constexpr int kWrongCode = 2003;
    static constexpr int kNotRemembered = 2004;
    static constexpr int kNoSuchUser = 2005;
    static constexpr int kNoSuchEmail = 2006;

    struct Account {
        std::string userId;
        std::string name;
        std::string password;
        std::string email;  // "" when none is bound
    };

    // One request as it arrived.
    struct Request {
        std::string path;
        std::string body;
        std::string contentType;
        // Split at "&" and at each part's first "=", nothing decoded.
        std::vector<std::pair<std::string, std::string>> fields;
        // The plain text of each protected field that decrypted.
        std::map<std::string, std::string> decrypted;
        bool matchesTemplate = false;
        // The "code" answered, before any fault.
        int code = 0;
    };

    // Listens at once on 127.0.0.1 and the port (0 picks a free one); port() is 0 when binding
    // failed.
    explicit FakeAccountServer(Keys keys, int port = 0);
    // Answers on `server`, which the caller runs, so the account routes can share a port with
    // other routes; port() is 0. Stop `server` before this goes: its handler calls in here.
    FakeAccountServer(Keys keys, httplib::Server& server);
    ~FakeAccountServer();
    FakeAccountServer(const FakeAccountServer&) = delete;
    FakeAccountServer& operator=(const FakeAccountServer&) = delete;

    [[nodiscard]] int port() const;
    // "http://127.0.0.1:<port>", the client's "accountServer".
    [[nodiscard]] std::string baseAddress() const;

    // The new account's user id (numbers from 10001, sent as JSON numbers).
    std::string addAccount(const std::string& name,
                           const std::string& password,
                           const std::string& email = "");
    [[nodiscard]] std::optional<Account> account(const std::string& name) const;
    void rememberAccount(const std::string& uuid, const std::string& name, bool withPassword);
    // Names remembered for the device, in the order they were remembered.
    [[nodiscard]] std::vector<std::string> rememberedNames(const std::string& uuid) const;
    // One message the server "mailed": a verification code or an account name.
    struct Mail {
        std::string email;
        std::string subject;
        std::string content;
    };
    // Called on the server's thread, outside its lock, after the request that mailed it.
    using MailHandler = std::function<void(const Mail&)>;
    void setMailHandler(MailHandler handler);

    // The last verification code mailed to the address.
    [[nodiscard]] std::optional<std::string> sentCode(const std::string& email) const;
    // The account name mailed to the address.
    [[nodiscard]] std::optional<std::string> mailedName(const std::string& email) const;

    void setFault(Fault fault);
    // Lets stalled requests answer.
    void releaseStalled();

    [[nodiscard]] std::vector<Request> requests() const;
    [[nodiscard]] std::optional<Request> lastRequest() const;

private:
    class Impl;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace test
