/*
 * Runs the development server from the command line until a signal ends it. Flags are read first,
 * then the settings, which supply the bundle path and the client values for the server's options.
 * Signals are blocked before the server starts, and the main thread then only waits for one. A bad
 * command line or failed settings exit with 2, a server that cannot start with 1.
 */
#include "kit/base/Log.h"
#include "kit/foundation/Paths.h"
#include "kit/foundation/Settings.h"
#include "tools/devserver/DevServer.h"

#include <signal.h>

#include <charconv>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr const char* kUsage =
    "usage: devserver [--port N] [--fixtures DIR] [--bundle DIR] [--home DIR]\n"
    "Serves the content and account endpoints on 127.0.0.1 (port 8470 unless told; 0 picks a\n"
    "free one) until interrupted. --bundle and --home are read as the app reads them, for the\n"
    "card data and the account client values.\n";

// The whole text must be a number from 0 to 65535. "80x" parses as 80 but stops before the end,
// "70000" fails the range, and "" and "+80" are errors to from_chars.
std::optional<int> portNumber(std::string_view text) {
    int value = -1;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < 0 || value > 65535) {
        return std::nullopt;
    }
    return value;
}

}  // namespace

int main(int argc, char** argv) {
    devserver::DevServerOptions options;
    options.fixtures = CARDGUIDE_DEVSERVER_FIXTURES;
    std::vector<std::string> settingsFlags;
    for (int i = 1; i < argc; ++i) {
        const std::string_view flag = argv[i];
        // Each flag takes a value, so a flag in last place, "--help" included, ends in the usage
        // text.
        if (i + 1 >= argc) {
            std::fputs(kUsage, stderr);
            return 2;
        }
        const std::string value = argv[++i];
        if (flag == "--port") {
            const auto port = portNumber(value);
            if (!port) {
                std::fputs(kUsage, stderr);
                return 2;
            }
            options.port = *port;
        } else if (flag == "--fixtures") {
            options.fixtures = value;
        } else if (flag == "--bundle" || flag == "--home") {
            // Handed on as two neighbouring entries, flag then value, for Settings to interpret.
            settingsFlags.emplace_back(flag);
            settingsFlags.push_back(value);
        } else {
            std::fputs(kUsage, stderr);
            return 2;
        }
    }

    // The same client values as the app, from the same files, so its signed requests verify.
    auto& settings = kit::Settings::shared();
    if (!settings.load(settingsFlags)) {
        return 2;
    }
    options.bundle = kit::Paths::bundle();
    options.keys = {settings.string("account.clientId"),
                    settings.string("account.clientSecret"),
                    settings.string("account.ivInfix")};

    // Blocked before the server's threads start, so they inherit the mask and only sigwait below
    // sees the signals.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    // Included so that closing the terminal also ends in an orderly stop.
    sigaddset(&signals, SIGHUP);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    std::string error;
    const auto server = devserver::DevServer::start(options, &error);
    if (!server) {
        kit::logError("devserver", error);
        return 1;
    }
    int received = 0;
    sigwait(&signals, &received);
    kit::logInfo("devserver", "stopping");
    server->stop();
    return 0;
}
