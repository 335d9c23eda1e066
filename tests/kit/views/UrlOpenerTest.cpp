/*
 * Installs a recording opener as the shared one, passes it a table of addresses and checks both
 * the flag returned for each and the list recorded, which must hold the two web addresses in
 * order.
 */
#include "kit/views/UrlOpener.h"

#include "tests/support/ManualClockScope.h"

#include <gtest/gtest.h>

TEST(UrlOpener, HandsOnOnlyHttpAndHttps) {
    test::ManualClockScope scope;
    auto recorder = kit::RecordingUrlOpener::create();
    // The raw pointer is taken before the move, which leaves recorder empty; the list is read
    // through it while the opener is still installed.
    auto* record = recorder.get();
    kit::UrlOpener::setShared(std::move(recorder));
    struct Case {
        const char* url;
        bool opened;
    };
    const Case cases[] = {{"https://example.com/app?id=1", true},
                          {"HTTP://example.com/", true},
                          {"file:///etc/passwd", false},
                          {"javascript:alert(1)", false},
                          {"itms-apps://store/app", false},
                          {"http://example.com/a\nb", false},
                          {"not a url", false},
                          {"-oProxyCommand=x", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(kit::UrlOpener::shared().openUrl(c.url), c.opened);
    }
    EXPECT_EQ(record->openedUrls(),
              (std::vector<std::string>{"https://example.com/app?id=1", "HTTP://example.com/"}));
    kit::UrlOpener::setShared(nullptr);
}
