/*
 * Walks the card page, the skill guide, the skill list and a web page through fixed states on two
 * screen profiles and saves a picture of each. Every loop pass builds a fresh fixture, so no state
 * carries over from one profile to the next. Pictures go through one helper that lets the screen
 * settle first, and their names end in the screen height, which keeps the two profiles apart.
 */
#include "cards/screens/CustomQZChooseButton.h"
#include "cards/screens/QZCommonSkillViewController.h"
#include "cards/screens/QZDetailScrollView.h"
#include "cards/screens/QZDetailViewController.h"
#include "cards/screens/QZSkillViewController.h"
#include "cards/screens/QZWebViewController.h"
#include "kit/views/TableView.h"
#include "tests/cards/screens/CardPageFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using cardpagetest::CardPageFixture;
using cardpagetest::Profile;

const Profile kProfiles[] = {{568, 7.0}, {480, 6.1}};

// Any height other than 568 gets ".480", so a third profile would need its own branch or its
// pictures would share names with the 480 ones.
std::string suffix(const Profile& profile) {
    return profile.height == 568 ? ".568" : ".480";
}

void snapshot(CardPageFixture& fixture, const std::string& name) {
    // A picture taken mid-animation could differ from run to run, so the screen settles for half a
    // second first.
    fixture.settle(0.5);
    EXPECT_EQ(fixture.driver->unknownGlyphCount(), 0);
    EXPECT_TRUE(fixture.driver->saveSnapshot(name));
}

}  // namespace

TEST(CardPageSnapshot, CardPageAtTwoStagesAndWithItsStageListOpen) {
    for (const auto& profile : kProfiles) {
        SCOPED_TRACE(profile.height);
        CardPageFixture fixture(profile);
        auto page = fixture.open("103");
        auto body = page->detailScrollView_main.lock();
        ASSERT_TRUE(body);
        snapshot(fixture, "CardPageSnapshot.Stage103" + suffix(profile));
        // The largest offset that still fills the view: content 900 high in a view of 500 scrolls
        // to 400, which puts the last line at the lower edge.
        body->setContentOffset({0, body->contentSize().height - body->bounds().height()});
        snapshot(fixture, "CardPageSnapshot.Stage103Bottom" + suffix(profile));

        body->setContentOffset({0, 0});
        fixture.settle();
        ASSERT_TRUE(fixture.driver->tap(*body->button_star));
        snapshot(fixture, "CardPageSnapshot.StageListOpen" + suffix(profile));
        // The row is chosen by direct calls: the button and the page both get index 3, and the
        // list is hidden before the picture of stage 101.
        body->button_star->resetAtIndex(3);
        page->switchTableViewWithIndex(3);
        body->button_star->hiddenTableView();
        snapshot(fixture, "CardPageSnapshot.Stage101" + suffix(profile));
        body->setContentOffset({0, body->contentSize().height - body->bounds().height()});
        snapshot(fixture, "CardPageSnapshot.Stage101Bottom" + suffix(profile));
    }
}

TEST(CardPageSnapshot, SkillListAndGuide) {
    for (const auto& profile : kProfiles) {
        SCOPED_TRACE(profile.height);
        CardPageFixture fixture(profile);
        fixture.push(QZSkillViewController::create(fixture.cardProvider(), fixture.opener));
        snapshot(fixture, "CardPageSnapshot.SkillGuide" + suffix(profile));
        fixture.push(QZCommonSkillViewController::create(
            fixture.cardProvider(), fixture.opener, "7", "裂空斩"));
        snapshot(fixture, "CardPageSnapshot.SkillList" + suffix(profile));
    }
}

TEST(CardPageSnapshot, WebPage) {
    for (const auto& profile : kProfiles) {
        SCOPED_TRACE(profile.height);
        CardPageFixture fixture(profile);
        auto reply = test::FakeReply::text(
            "<html><head><style>body{color:#e0e0e0;background:#ffffff}a{color:#7fd0ff}</style>"
            "</head><body>"
            "<h2>青龙的来源</h2><p>在迷雾森林（精英）掉落。</p>"
            "<p><a href=\"http://card:102/\">青龙</a> 与 <a href=\"http://card:201/\">紫晶兽</a>"
            "</p></body></html>");
        reply.contentType = "text/html; charset=utf-8";
        // The reply has to be in place before the page that asks for it is pushed.
        fixture.server.setReply("GET", "/guide", reply);
        fixture.push(QZWebViewController::create(fixture.opener, fixture.url("guide")));
        snapshot(fixture, "CardPageSnapshot.WebPage" + suffix(profile));
    }
}
