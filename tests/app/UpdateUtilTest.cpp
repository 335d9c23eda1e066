/*
 * Runs the app's start-up update work against a fake content server and checks what it leaves
 * behind: the working copies of TabBar.json and nav.json, their stored versions, the cached
 * contact reply and the update alert. The fixture supplies a temporary data root, a bundle holding
 * the shipped files, and settings that point the app at the server with short timeouts. A test
 * prepares files, preferences and replies, runs the start-up work on its own thread, waits for it,
 * then reads the results. The tables reuse one fixture for all their rows, so each row first
 * resets whatever an earlier one may have changed.
 */
#include "app/UpdateUtil.h"

#include "kit/base/Json.h"
#include "kit/dispatch/RunLoop.h"
#include "kit/dispatch/Threads.h"
#include "kit/foundation/Files.h"
#include "kit/foundation/KeyedArchive.h"
#include "kit/foundation/Paths.h"
#include "kit/foundation/Preferences.h"
#include "kit/foundation/SerialFileWriter.h"
#include "kit/foundation/Settings.h"
#include "kit/views/AlertView.h"
#include "kit/views/UrlOpener.h"
#include "tests/support/FakeContentServer.h"
#include "tests/support/ManualClockScope.h"
#include "tests/support/ScopedSetting.h"
#include "tests/support/TempDataRoot.h"
#include "tests/support/TestTime.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

using Fault = test::FakeContentServer::Fault;

// Each as its reader takes it: the tab bar a list of entries, nav.json a dictionary of tables.
constexpr std::string_view kShippedTabBar = R"([{"tab":"shipped"}])";
constexpr std::string_view kShippedNav = R"({"nav":"shipped"})";

// A data root, a bundle with both configuration files, and the fake content server as the
// app's server.
class UpdateUtilTest : public ::testing::Test {
protected:
    UpdateUtilTest() {
        // The members declared at the end of the class are already built when this body runs, so
        // bundle() can use m_root. The bundle has to be filled before any start-up run, since
        // missing working copies are taken from it.
        kit::Paths::setBundle(bundle());
        write(bundle() / "TabBar.json", kShippedTabBar);
        write(bundle() / "nav.json", kShippedNav);
    }
    // The bundle path is process-wide, so it is reset for the tests that follow.
    ~UpdateUtilTest() override { kit::Paths::setBundle({}); }

    // The bundle lies beside the data root, not inside it, so its files never show up among the
    // documents.
    [[nodiscard]] std::filesystem::path bundle() const {
        return m_root.path().parent_path() / "bundle";
    }
    // A failed ASSERT returns only from this helper: the test is marked as failed but its caller
    // carries on. The macro also needs a function returning void, so it could not stand in the
    // constructor itself.
    static void write(const std::filesystem::path& path, std::string_view bytes) {
        ASSERT_TRUE(kit::files::writeAtomically(path, bytes));
    }
    static std::string document(const std::string& name) {
        // The marker makes a missing file show up as a readable mismatch instead of an exception
        // on an empty optional.
        return kit::files::read(kit::Paths::documents() / name).value_or("<missing>");
    }
    // No value means that the key is not stored, which the tests keep apart from an empty string.
    static std::optional<std::string> preference(const char* key) {
        return kit::Preferences::standard().string(key);
    }
    static std::set<std::string> documentNames() {
        std::set<std::string> names;
        // With the error code, a documents folder that cannot be opened gives an empty set instead
        // of an exception.
        std::error_code error;
        for (const auto& entry :
             std::filesystem::directory_iterator(kit::Paths::documents(), error)) {
            names.insert(entry.path().filename().string());
        }
        return names;
    }
    static std::filesystem::path contactFile() {
        return kit::Paths::personalInfo() / "QZContactInfo";
    }
    static std::optional<kit::Json> contactInfo() {
        // The contact file goes through a writer of its own path. Flushing it first means that the
        // read below sees a write that was still queued.
        kit::SerialFileWriter::forPath(contactFile())->flush();
        return kit::archive::readJsonFile(contactFile());
    }

    // What the app delegate's start-up thread does, waited for to the end.
    static void runStartUp() {
        // Both updates run one after the other on one thread. The tests ask the server for
        // requests by path, so the version request does not disturb checks of api/navUpdate.
        kit::detach([] {
            // Start-up thread.
            UpdateUtil::getInstance().updateTabbarAndNavbar();
            UpdateUtil::getInstance().updateVersion();
        });
        kit::RunLoop::main().runUntilIdle();
    }
    static void runVersionCheck() {
        kit::detach([] {
            // Start-up thread.
            UpdateUtil::getInstance().updateVersion();
        });
        kit::RunLoop::main().runUntilIdle();
    }
    // Index 1 is the cancel button, so no address is opened. The loop goes on until no alert is
    // visible, as dismissing one may uncover another; without animation each is gone before the
    // next look.
    static void dismissAlerts() {
        while (auto alert = kit::AlertView::visibleAlert()) {
            alert->dismissWithClickedButtonIndex(1, false);
        }
    }

    // Declaration order matters below: the server must exist before the setting that takes its
    // address. The timeouts are short so that a reply that never comes costs about half a second
    // times the test scale. The bundle version is the one the version request must send.
    test::TempDataRoot m_root;
    test::ManualClockScope m_clock;
    test::FakeContentServer m_server;
    test::ScopedSetting m_contentServer{"contentServer", m_server.url("")};
    test::ScopedSetting m_formTimeout{"timeouts.form", 0.5 * test::kTimeScale};
    test::ScopedSetting m_downloadTimeout{"timeouts.download", 0.5 * test::kTimeScale};
    test::ScopedSetting m_bundleVersion{"bundleVersion", "3.1"};
};

TEST_F(UpdateUtilTest, CopiesOnlyMissingWorkingCopies) {
    // Only nav.json exists beforehand, with content unlike the shipped one. TabBar.json must
    // appear from the bundle while nav.json keeps its bytes.
    write(kit::Paths::documents() / "nav.json", R"({"nav":"downloaded"})");
    runStartUp();
    EXPECT_EQ(document("TabBar.json"), kShippedTabBar);
    EXPECT_EQ(document("nav.json"), R"({"nav":"downloaded"})");
}

TEST_F(UpdateUtilTest, BrokenWorkingCopiesAreSetAsideAndCopiedAgain) {
    struct Case {
        std::string_view name;
        const char* file;
        const char* key;
        std::string broken;
    };
    // Broken covers more than unreadable JSON: a list in nav.json or a dictionary in TabBar.json
    // parses, but is the wrong kind for its reader.
    const Case cases[] = {
        {"nav.json cut off", "nav.json", UpdateUtil::kNavVersionKey, R"({"nav":"do)"},
        {"nav.json a list", "nav.json", UpdateUtil::kNavVersionKey, "[1]"},
        {"tab bar not JSON", "TabBar.json", UpdateUtil::kTabVersionKey, "<html>"},
        {"tab bar a dictionary", "TabBar.json", UpdateUtil::kTabVersionKey, R"({"tab":1})"},
    };
    // The server offers nothing, so the shipped content found afterwards can only come from the
    // bundle.
    m_server.setReply("api/navUpdate", kit::Json{{"tab_needupdate", 0}, {"nav_needupdate", 0}});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both files start out good and then one is overwritten, so each row has exactly one
        // broken file.
        write(kit::Paths::documents() / "TabBar.json", kShippedTabBar);
        write(kit::Paths::documents() / "nav.json", kShippedNav);
        write(kit::Paths::documents() / c.file, c.broken);
        kit::Preferences::standard().setString(UpdateUtil::kTabVersionKey, "4");
        kit::Preferences::standard().setString(UpdateUtil::kNavVersionKey, "5");
        m_server.clearRequests();
        runStartUp();

        EXPECT_EQ(document("TabBar.json"), kShippedTabBar);
        EXPECT_EQ(document("nav.json"), kShippedNav);
        EXPECT_EQ(document(std::string(c.file) + ".broken"), c.broken);
        // The broken file's version went with it; the other file's stays.
        const auto fields = m_server.lastFields("api/navUpdate");
        const bool tabBroken = std::string_view(c.file) == "TabBar.json";
        EXPECT_EQ(fields.count("tab_version") ? fields.at("tab_version") : "",
                  tabBroken ? "1" : "4");
        EXPECT_EQ(fields.count("nav_version") ? fields.at("nav_version") : "",
                  tabBroken ? "5" : "1");
        // Two rows break the same file, so the copy set aside is removed; otherwise a later row
        // could find an old one.
        std::filesystem::remove(kit::Paths::documents() / (std::string(c.file) + ".broken"));
    }
}

TEST_F(UpdateUtilTest, SendsStoredVersionsOrOne) {
    struct Case {
        std::string_view name;
        std::optional<std::string> tab;
        std::optional<std::string> nav;
        std::string_view sentTab;
        std::string_view sentNav;
    };
    const Case cases[] = {
        {"first start", std::nullopt, std::nullopt, "1", "1"},
        {"stored", "4", "12", "4", "12"},
        {"empty counts as none", "", "5", "1", "5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both keys are removed first, so a row without a value really means nothing stored and
        // not the value of the row before.
        kit::Preferences::standard().remove(UpdateUtil::kTabVersionKey);
        kit::Preferences::standard().remove(UpdateUtil::kNavVersionKey);
        if (c.tab) {
            kit::Preferences::standard().setString(UpdateUtil::kTabVersionKey, *c.tab);
        }
        if (c.nav) {
            kit::Preferences::standard().setString(UpdateUtil::kNavVersionKey, *c.nav);
        }
        m_server.clearRequests();
        runStartUp();
        const auto fields = m_server.lastFields("api/navUpdate");
        // The request carries the two versions and nothing else.
        EXPECT_EQ(fields.size(), 2u);
        // Looking with count first turns a missing field into an empty string, which fails the
        // comparison; at alone would throw.
        EXPECT_EQ(fields.count("tab_version") ? fields.at("tab_version") : "", c.sentTab);
        EXPECT_EQ(fields.count("nav_version") ? fields.at("nav_version") : "", c.sentNav);
    }
}

TEST_F(UpdateUtilTest, RefreshDecidesPerFile) {
    const std::string newTabBar = R"([{"tab":"new"}])";
    const std::string newNav = R"({"nav":"new"})";
    // Outcomes: the stored versions and which working copies were replaced.
    struct Outcome {
        std::optional<std::string> tabVersion;
        std::optional<std::string> navVersion;
        bool tabReplaced;
        bool navReplaced;
    };
    const Outcome unchanged = {std::nullopt, std::nullopt, false, false};
    struct Case {
        std::string_view name;
        kit::Json reply;
        Fault replyFault;
        // Served as the downloads "files/tab" and "files/nav".
        std::string tabFile;
        std::string navFile;
        Fault navFileFault;
        Outcome outcome;
    };
    // The server's address is known only at run time, so "@nav" and "@tab" stand for downloads and
    // are replaced in the loop.
    const kit::Json offerNav = {
        {"nav_needupdate", 1}, {"nav_version", "8"}, {"nav_jsonurl", "@nav"}};
    // Mixes strings and numbers on purpose: the flag "1" must count like 1, and the version 9 must
    // be stored as the text "9".
    const kit::Json offerBoth = {{"tab_needupdate", 1},
                                 {"tab_version", "2"},
                                 {"tab_jsonurl", "@tab"},
                                 {"nav_needupdate", "1"},
                                 {"nav_version", 9},
                                 {"nav_jsonurl", "@nav"}};
    const Fault none = Fault::None;
    // A version is stored only when its file is up to date: either nothing new was offered, or the
    // download was placed. An offer whose download fails or has the wrong shape leaves both file
    // and version alone, so the next start asks again. The two files are judged apart, so one can
    // be replaced while the other keeps its old copy.
    const Case cases[] = {
        {"nothing new",
         {{"tab_needupdate", 0}, {"nav_needupdate", 0}},
         none,
         "",
         "",
         none,
         unchanged},
        {"current versions stored without download",
         {{"tab_needupdate", 0}, {"tab_version", "3"}, {"nav_needupdate", 0}, {"nav_version", 7}},
         none,
         "",
         "",
         none,
         {"3", "7", false, false}},
        {"offered without address",
         {{"nav_needupdate", 1}, {"nav_version", "8"}, {"nav_jsonurl", ""}},
         none,
         "",
         newNav,
         none,
         unchanged},
        {"both downloaded", offerBoth, none, newTabBar, newNav, none, {"2", "9", true, true}},
        {"downloaded without a version",
         {{"nav_needupdate", 1}, {"nav_jsonurl", "@nav"}},
         none,
         "",
         newNav,
         none,
         {std::nullopt, std::nullopt, false, true}},
        {"download missing", offerNav, none, "", newNav, Fault::NotFound, unchanged},
        {"download answers 500 with a configuration",
         offerNav,
         none,
         "",
         newNav,
         Fault::ServerError,
         unchanged},
        {"download cut off", offerNav, none, "", newNav, Fault::NoAnswer, unchanged},
        {"download not JSON", offerNav, none, "", "<html>maintenance</html>", none, unchanged},
        {"download a list", offerNav, none, "", "[1,2]", none, unchanged},
        {"tab bar download a dictionary",
         offerBoth,
         none,
         R"({"tab":"new"})",
         newNav,
         none,
         {std::nullopt, "9", false, true}},
        {"one download fails, the other is placed",
         offerBoth,
         none,
         newTabBar,
         newNav,
         Fault::NotFound,
         {"2", std::nullopt, true, false}},
        {"reply not JSON", offerNav, Fault::NotJson, "", newNav, none, unchanged},
        {"reply a list", kit::Json::array({offerNav}), none, "", newNav, none, unchanged},
        {"reply gzip", offerNav, Fault::Gzip, "", newNav, none, unchanged},
        {"no reply", offerNav, Fault::NoAnswer, "", newNav, none, unchanged},
        {"no reply in time", offerNav, Fault::Stall, "", newNav, none, unchanged},
        {"wrong kinds read as missing",
         {{"tab_needupdate", 0},
          {"tab_version", "3"},
          {"nav_needupdate", 1},
          {"nav_version", "8"},
          {"nav_jsonurl", "@nav"}},
         Fault::WrongKinds,
         "",
         newNav,
         none,
         unchanged},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        kit::Preferences::standard().remove(UpdateUtil::kTabVersionKey);
        kit::Preferences::standard().remove(UpdateUtil::kNavVersionKey);
        // The row before may have replaced these, so both go back to the shipped content.
        write(kit::Paths::documents() / "TabBar.json", kShippedTabBar);
        write(kit::Paths::documents() / "nav.json", kShippedNav);
        m_server.resetReplies();
        m_server.addFile("tab", c.tabFile);
        m_server.addFile("nav", c.navFile);
        // The fault applies to the nav download alone. In the row where one download fails, the
        // tab bar still arrives and its version 2 is stored.
        m_server.setFault("files/nav", c.navFileFault);
        // The table is const, so the addresses are filled into a copy.
        kit::Json reply = c.reply;
        for (const char* key : {"tab_jsonurl", "nav_jsonurl"}) {
            // An empty address stays empty, since one row tests just that, and a reply that is a
            // list has no such keys to fill.
            if (reply.is_object() && reply.contains(key) && reply[key] != "") {
                // Drops the leading "@": "@nav" becomes "nav", the name under which the file was
                // added above.
                reply[key] = m_server.fileUrl(reply[key].get<std::string>().substr(1));
            }
        }
        m_server.setReply("api/navUpdate", reply);
        m_server.setFault("api/navUpdate", c.replyFault);

        runStartUp();
        // The reply held back in the stalled row is let go only after the run, which had to end by
        // its timeout.
        m_server.releaseStalled();

        EXPECT_EQ(preference(UpdateUtil::kTabVersionKey), c.outcome.tabVersion);
        EXPECT_EQ(preference(UpdateUtil::kNavVersionKey), c.outcome.navVersion);
        EXPECT_EQ(document("TabBar.json"), c.outcome.tabReplaced ? newTabBar : kShippedTabBar);
        EXPECT_EQ(document("nav.json"), c.outcome.navReplaced ? newNav : kShippedNav);
        // No temporary file is left behind.
        EXPECT_EQ(documentNames(), (std::set<std::string>{"TabBar.json", "nav.json"}));
    }
}

// Caching and alerting are decided apart: a reply that is a JSON object replaces the contact file
// even when its flag cannot be read, while the alert needs a readable flag that is set.
TEST_F(UpdateUtilTest, VersionCheckCachesEveryObjectReply) {
    // Stored before each row, so a reply that must not be cached is seen to leave the older
    // information in place.
    const kit::Json previous = {{"qq", "old"}};
    struct Case {
        std::string_view name;
        kit::Json reply;
        Fault fault;
        bool cached;
        std::optional<std::string> alertTitle;
    };
    // The alert title ends with the version as text, so the number 2 gives the same form as the
    // string "2.0" does.
    const Case cases[] = {
        {"current app",
         {{"needupdate", 0}, {"qq", "123"}, {"qqlink", "https://q.example/1"}},
         Fault::None,
         true,
         std::nullopt},
        {"newer app",
         {{"needupdate", 1}, {"version", "2.0"}, {"value", "https://s.example/"}},
         Fault::None,
         true,
         "最新版本为2.0"},
        {"version as a number",
         {{"needupdate", "1"}, {"version", 2}},
         Fault::None,
         true,
         "最新版本为2"},
        {"flag of the wrong kind",
         {{"needupdate", 1}, {"version", "2.0"}},
         Fault::WrongKinds,
         true,
         std::nullopt},
        {"not JSON", {{"needupdate", 1}}, Fault::NotJson, false, std::nullopt},
        {"a list", kit::Json::array({1}), Fault::None, false, std::nullopt},
        {"no reply", {{"needupdate", 1}}, Fault::NoAnswer, false, std::nullopt},
        {"gzip", {{"needupdate", 1}}, Fault::Gzip, false, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        write(contactFile(), kit::archive::encodeJson("QZContactInfo", previous));
        m_server.resetReplies();
        m_server.setReply("api/version", c.reply);
        m_server.setFault("api/version", c.fault);

        runVersionCheck();

        // The one field sent is the bundle version set by the fixture.
        EXPECT_EQ(m_server.lastFields("api/version"),
                  (std::map<std::string, std::string>{{"version", "3.1"}}));
        // This fault wraps each value in a list, so 1 arrives as [1]. The reply is still an object
        // and is cached in that form, but the flag no longer reads as set.
        const auto expected = c.fault == Fault::WrongKinds
                                  ? kit::Json{{"needupdate", {1}}, {"version", {"2.0"}}}
                                  : c.reply;
        EXPECT_EQ(contactInfo(), c.cached ? expected : previous);
        const auto alert = kit::AlertView::visibleAlert();
        // Without an alert both sides are empty optionals, so one comparison covers the title and
        // the absence of an alert.
        EXPECT_EQ(alert ? std::optional(alert->title()) : std::nullopt, c.alertTitle);
        if (alert) {
            EXPECT_EQ(alert->message(), "");
            EXPECT_EQ(alert->buttonTitleAtIndex(0), "确定");
            EXPECT_EQ(alert->buttonTitleAtIndex(1), "取消");
        }
        // An alert left open would be taken for the next row's.
        dismissAlerts();
    }
}

TEST_F(UpdateUtilTest, AlertOpensOnlyWebAddressesOnConfirm) {
    struct Case {
        std::string_view name;
        kit::Json value;
        int button;
        std::vector<std::string> opened;
    };
    // Button 0 confirms and 1 cancels. Only http and https addresses may be opened; the alert is
    // shown in every row, so a refused address is noticed only by nothing being opened.
    const Case cases[] = {
        {"confirm", "https://store.example/app?id=1", 0, {"https://store.example/app?id=1"}},
        {"confirm plain http", "http://store.example/", 0, {"http://store.example/"}},
        {"cancel", "https://store.example/", 1, {}},
        {"local file", "file:///etc/passwd", 0, {}},
        {"other scheme", "itms-services://?action=download", 0, {}},
        {"no address", nullptr, 0, {}},
        {"address of the wrong kind", kit::Json::array({"https://store.example/"}), 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto opener = kit::RecordingUrlOpener::create();
        // Ownership moves to the shared opener on the next line, so a plain pointer is kept for
        // reading the record. It must not be used once the shared opener is replaced at the end of
        // the row.
        const auto* recorder = opener.get();
        kit::UrlOpener::setShared(std::move(opener));

        // Hands over the reply directly, with no server or thread, so the alert is up when the
        // call returns.
        UpdateUtil::getInstance().endUpdate(
            {{"needupdate", 1}, {"version", "2.0"}, {"value", c.value}});
        const auto alert = kit::AlertView::visibleAlert();
        ASSERT_TRUE(alert);
        alert->clickButtonAtIndex(c.button);

        EXPECT_EQ(recorder->openedUrls(), c.opened);
        // The click closes the alert even when no address was opened.
        EXPECT_FALSE(kit::AlertView::visibleAlert());
        kit::UrlOpener::setShared(nullptr);
    }
}

}  // namespace
