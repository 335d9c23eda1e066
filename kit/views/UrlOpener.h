#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kit {

// Leaves the app for an address: hands http and https addresses to the desktop's opener and
// refuses every other scheme, so a served page cannot start a local program. Main thread.
class UrlOpener {
public:
    virtual ~UrlOpener() = default;

    // The desktop's opener unless a test put another in place.
    static UrlOpener& shared();
    // Replaces what shared() answers; null restores the desktop's opener.
    static void setShared(std::unique_ptr<UrlOpener> opener);
    // Runs `xdg-open` with the address as its one argument, never through a shell.
    [[nodiscard]] static std::unique_ptr<UrlOpener> createDesktop();

    [[nodiscard]] static bool canOpenUrl(std::string_view url);
    // Whether the address was handed on; false for anything but http and https.
    [[nodiscard]] bool openUrl(const std::string& url);

protected:
    UrlOpener() = default;
    // Called with a checked address only.
    [[nodiscard]] virtual bool launch(const std::string& url) = 0;
};

// The test double: keeps every address it was asked to open, in order.
class RecordingUrlOpener final : public UrlOpener {
public:
    [[nodiscard]] static std::unique_ptr<RecordingUrlOpener> create();
    [[nodiscard]] const std::vector<std::string>& openedUrls() const { return m_opened; }

protected:
    // kit::UrlOpener:
    [[nodiscard]] bool launch(const std::string& url) override;

private:
    RecordingUrlOpener() = default;
    std::vector<std::string> m_opened;
};

}  // namespace kit
