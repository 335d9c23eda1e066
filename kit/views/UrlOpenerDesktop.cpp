#include "kit/dispatch/Threads.h"
#include "kit/views/UrlOpener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>

extern char** environ;

namespace kit {

namespace {

class DesktopUrlOpener final : public UrlOpener {
public:
    DesktopUrlOpener() = default;

protected:
    // kit::UrlOpener:
    bool launch(const std::string& url) override {
        std::string program = "xdg-open";
        std::string argument = url;
        char* argv[] = {program.data(), argument.data(), nullptr};
        pid_t pid = 0;
        if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0) {
            return false;
        }
        // The opener exits once it has handed the address on; reap it so no zombie stays.
        detach([pid] {
            // Worker: waits for the opener.
            int status = 0;
            while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
        });
        return true;
    }
};

}  // namespace

std::unique_ptr<UrlOpener> UrlOpener::createDesktop() {
    return std::make_unique<DesktopUrlOpener>();
}

}  // namespace kit
