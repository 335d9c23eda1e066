#pragma once

#include "tests/support/FakeAccountServer.h"

#include <filesystem>
#include <memory>
#include <string>

namespace devserver {

struct DevServerOptions {
    // On 127.0.0.1 only; 0 picks a free port.
    int port = 8470;
    // The fixture replies: tools/devserver/fixtures.
    std::filesystem::path fixtures;
    // The built bundle: its cards.sqlite and nav.json say which pictures and pages exist.
    std::filesystem::path bundle;
    // The account module's client values, as the app's settings hold them.
    test::FakeAccountServer::Keys keys;
};

// The development server: the content server's form endpoints from fixture files, pictures and
// pages drawn from the bundle's card data, and the account server (the fake one, seeded with the
// fixture accounts), all on one loopback port, since the shipped settings name one address for
// both. Serves on its own threads from start() until stop() or destruction.
class DevServer {
public:
    // None, with the reason in `error`, when a fixture or the card data cannot be read or the
    // port cannot be bound.
    [[nodiscard]] static std::unique_ptr<DevServer> start(const DevServerOptions& options,
                                                          std::string* error);
    ~DevServer();
    DevServer(const DevServer&) = delete;
    DevServer& operator=(const DevServer&) = delete;

    [[nodiscard]] int port() const;
    // "http://127.0.0.1:<port>": the account server's base; with "/" the content server's.
    [[nodiscard]] std::string baseAddress() const;
    // Any thread; waits for requests in progress.
    void stop();

private:
    class Impl;
    explicit DevServer(std::unique_ptr<Impl> impl);

    std::unique_ptr<Impl> m_impl;
};

}  // namespace devserver
