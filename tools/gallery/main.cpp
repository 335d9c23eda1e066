/*
 * Runs the gallery in a desktop window, or without one to write a single picture. main reads the
 * options, sets the screen profile, moves the data root to a temporary folder and starts a local
 * HTTP server with the web page's content, and then builds the window around that server's
 * address. showScreen can open a named screen and drive it with touches, text and waiting before
 * the picture is taken or the window is handed to the user. Exit code 2 stands for bad arguments
 * and 1 for a picture that could not be written.
 */
#include "kit/base/Log.h"
#include "kit/dispatch/RunLoop.h"
#include "kit/foundation/Paths.h"
#include "kit/host/Host.h"
#include "kit/views/NavigationController.h"
#include "kit/views/Screen.h"
#include "kit/views/TableView.h"
#include "kit/views/TextField.h"
#include "kit/views/Touch.h"
#include "kit/views/Window.h"
#include "tests/support/FakeHttpServer.h"
#include "tools/gallery/Gallery.h"
#include "tools/gallery/GalleryFormScreen.h"
#include "tools/gallery/GalleryTableScreen.h"
#include "tools/gallery/GalleryWebScreen.h"

#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <system_error>

namespace {

// A data root of this run's own, so the pictures the web page caches stay out of the app's and
// go when the gallery ends.
class PrivateDataRoot {
public:
    PrivateDataRoot() {
        // mkdtemp replaces the six X characters in place, so it needs a writable string, and
        // pattern holds the real folder name afterwards. On failure m_folder stays empty and the
        // data root is left as it was.
        std::string pattern = (std::filesystem::temp_directory_path() / "gallery-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr) {
            m_folder = pattern;
            kit::Paths::setDataRoot(m_folder);
        }
    }
    ~PrivateDataRoot() {
        // An empty path means no folder was made, so there is nothing to remove. The overload with
        // an error code reports a failed removal without throwing, which a destructor must not do.
        if (!m_folder.empty()) {
            std::error_code error;
            std::filesystem::remove_all(m_folder, error);
        }
    }
    // A copy would hold the same path, and the first of the two to be destroyed would delete the
    // folder under the other.
    PrivateDataRoot(const PrivateDataRoot&) = delete;
    PrivateDataRoot& operator=(const PrivateDataRoot&) = delete;

private:
    std::filesystem::path m_folder;
};

// Registers two pages and one picture under /gallery/. main calls it before the window gets the
// address, so the replies are in place when the first request comes in.
void serveSite(test::FakeHttpServer& site) {
    const auto page = [](std::string html) {
        test::FakeReply reply;
        reply.body = std::move(html);
        reply.contentType = "text/html; charset=utf-8";
        return reply;
    };
    site.setReply("GET", "/gallery/index.html", page(gallery::webIndexPage()));
    site.setReply("GET", "/gallery/next.html", page(gallery::webNextPage()));
    test::FakeReply picture;
    picture.body = gallery::webPicturePng();
    picture.contentType = "image/png";
    site.setReply("GET", "/gallery/card.png", picture);
}

// Runs the host on the real clock until `done` or `seconds` have passed.
void runFor(kit::Host& host, double seconds, const std::function<bool()>& done = {}) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    // The condition is tested before each pass, so one that already holds returns without running
    // the host. The check of done itself comes first because calling an empty std::function
    // throws.
    while (std::chrono::steady_clock::now() < end && !(done && done())) {
        host.runOnce(1.0 / 60);
    }
}

void drag(kit::Host& host, kit::Point from, kit::Point to) {
    auto& window = *host.window();
    window.sendTouch(1, kit::TouchPhase::Began, from);
    constexpr int kSteps = 12;
    // Twelve moves with a sixtieth of a second before each spread the drag over about 0.2 seconds,
    // so the host runs between touches instead of seeing one jump. From x = 200 to 100, step 6 is
    // at 150 and step 12 exactly at 100, where the touch then ends.
    for (int i = 1; i <= kSteps; ++i) {
        runFor(host, 1.0 / 60);
        const double t = double(i) / kSteps;
        window.sendTouch(1,
                         kit::TouchPhase::Moved,
                         {from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t});
    }
    window.sendTouch(1, kit::TouchPhase::Ended, to);
}

kit::Point centreInWindow(const kit::View& view) {
    const kit::Rect b = view.bounds();
    // Bounds are in the view's own coordinates, while sendTouch is given points in the window, so
    // the centre has to be converted.
    return view.convertPointToView({b.midX(), b.midY()}, nullptr);
}

// Opens a screen above the gallery's first one and brings it to the state worth a picture, as
// a person would: a row swiped open, a form typed into, a page loaded. False for an unknown name.
bool showScreen(kit::Host& host, std::string_view name, const std::string& webPageUrl) {
    auto navigation =
        std::dynamic_pointer_cast<kit::NavigationController>(host.window()->rootViewController());
    if (!navigation) {
        return false;
    }
    if (name == "table") {
        auto screen = gallery::GalleryTableScreen::create();
        navigation->pushViewController(screen, false);
        // The layout comes before the cell is asked for, since the table has just been pushed and
        // its rows are looked up right away.
        host.window()->layoutIfNeeded();
        const auto cell = screen->tableView()->cellForRowAtIndexPath(kit::IndexPath::forRow(2, 0));
        // Without a cell the swipe is skipped and the screen still counts as shown. The drag runs
        // 100 points to the left and ends at the row's centre.
        if (cell) {
            const kit::Point centre = centreInWindow(*cell);
            drag(host, {centre.x + 100, centre.y}, {centre.x, centre.y});
        }
        runFor(host, 0.5);
        return true;
    }
    if (name == "form") {
        auto screen = gallery::GalleryFormScreen::create();
        navigation->pushViewController(screen, false);
        host.window()->layoutIfNeeded();
        // sendText names no field, so each field is tapped first to receive the text. The taps
        // need the layout above, because they aim at the fields' positions.
        for (const auto& [field, text] : {std::pair{screen->accountField(), "hero2024"},
                                          std::pair{screen->passwordField(), "secret"}}) {
            const kit::Point centre = centreInWindow(*field);
            host.window()->sendTouch(1, kit::TouchPhase::Began, centre);
            host.window()->sendTouch(1, kit::TouchPhase::Ended, centre);
            host.window()->sendText(text);
        }
        runFor(host, 0.5);
        return true;
    }
    if (name == "web") {
        auto screen = gallery::GalleryWebScreen::create(webPageUrl);
        navigation->pushViewController(screen, false);
        // Gives the pushed screen time to load its view and start the request. Before that
        // webView() is null, and a page that has not begun to load would end the wait below at
        // once.
        runFor(host, 0.2);
        // Stops when loading ends, or after five seconds. A failed or slow page also counts as
        // shown, with the screen's status line telling which it was.
        runFor(host, 5, [&] { return !screen->webView()->isLoading(); });
        return true;
    }
    return false;
}

}  // namespace

// gallery [--headless FILE.png] [--screen table|form|web] [--window-scale N]
//         [--height 480|568] [--system-version V]
int main(int argc, char** argv) {
    std::string snapshot;
    std::string screen;
    // 0: the desktop's own scale factor.
    double windowScale = 0;
    kit::ScreenProfile profile;
    // Each option takes the following argument as its value and steps past it. An option in last
    // place has no value, so it falls through to the usage text like an unknown one.
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--headless" && hasValue) {
            snapshot = argv[++i];
        } else if (arg == "--screen" && hasValue) {
            screen = argv[++i];
        } else if (arg == "--window-scale" && hasValue) {
            windowScale = std::atof(argv[++i]);
        } else if (arg == "--height" && hasValue) {
            profile.size.height = std::atof(argv[++i]);
        } else if (arg == "--system-version" && hasValue) {
            profile.systemVersion = std::atof(argv[++i]);
        } else {
            std::fprintf(stderr,
                         "usage: gallery [--headless FILE.png] [--screen table|form|web] "
                         "[--window-scale N] [--height 480|568] [--system-version V]\n");
            return 2;
        }
    }
    kit::RunLoop::main();
    // The profile is set before makeWindow, so the chosen height and system version are in force
    // while the window and its screens are built.
    kit::Screen::main().setProfile(profile);
    // Declared before the server, window and host, so it is destroyed after them, and the folder
    // is still there while they shut down.
    const PrivateDataRoot dataRoot;
    test::FakeHttpServer site;
    serveSite(site);
    const std::string webPageUrl = site.url("gallery/index.html");
    auto window = gallery::makeWindow(webPageUrl);

    std::unique_ptr<kit::Host> host;
    if (snapshot.empty()) {
        host = kit::Host::createSdl(window, windowScale, "Gallery");
    }
    // Reached without --headless as well, when createSdl gives no host. The run then goes on
    // without a window and, having no file name, writes gallery.png to the working directory.
    const bool headless = !host;
    if (headless) {
        host = kit::Host::createHeadless(window);
    }
    if (!screen.empty() && !showScreen(*host, screen, webPageUrl)) {
        std::fprintf(stderr, "gallery: no screen named %s\n", screen.c_str());
        return 2;
    }
    if (headless) {
        const std::string file = snapshot.empty() ? "gallery.png" : snapshot;
        if (!host->saveSnapshot(file)) {
            std::fprintf(stderr, "gallery: could not write %s\n", file.c_str());
            return 1;
        }
        std::printf("gallery: wrote %s\n", file.c_str());
        return 0;
    }
    host->run();
    return 0;
}
