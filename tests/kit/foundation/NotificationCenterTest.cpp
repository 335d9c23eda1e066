/*
 * Tests the process-wide notification center: who hears a post, in what order, on which thread,
 * and for how long. An observer is registered with a name, an optional sender and a callback, and
 * it stays registered only while the returned observation lives. The tests post under names of
 * their own and record what the callbacks receive. The later ones end observations during a
 * delivery and register from several threads while another one posts.
 */
#include "kit/foundation/NotificationCenter.h"

#include "kit/base/Object.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

class Sender : public kit::Object {
public:
    // The constructor is protected, so make_shared could not call it; new works here because
    // create is a member.
    static std::shared_ptr<Sender> create() { return std::shared_ptr<Sender>(new Sender); }

protected:
    Sender() = default;
};

kit::NotificationCenter& center() {
    return kit::NotificationCenter::defaultCenter();
}

TEST(NotificationCenter, DeliversByNameAndObjectInRegistrationOrder) {
    const auto sender = Sender::create();
    const auto other = Sender::create();
    std::vector<std::string> heard;
    // Builds a labelled callback. The label is captured by copy because the callback outlives this
    // call, while heard is shared by reference and must outlive the observations declared after
    // it.
    const auto note = [&heard](std::string who) {
        return [&heard, who](const kit::Notification& n) {
            heard.push_back(who + ":" + kit::json::description(n.userInfo));
        };
    };
    // The observations have to be kept in variables: a discarded one would end its registration at
    // once.
    const auto first = center().addObserver("TestDeliveryNotice", nullptr, note("any"));
    const auto second = center().addObserver("TestDeliveryNotice", sender, note("sender"));
    const auto third = center().addObserver("TestOtherNotice", nullptr, note("other name"));
    const auto fourth = center().addObserver("TestDeliveryNotice", nullptr, note("any again"));

    center().post("TestDeliveryNotice", sender, kit::Json{{"success", "1"}});
    center().post("TestDeliveryNotice", other);
    center().post("TestDeliveryNotice");

    // The first post comes from sender and reaches three observers. The other two, from another
    // object and from none, skip the observer bound to sender and reach two each, which makes 3 +
    // 2 + 2 = 7 lines. A post without user info is described as <null>.
    const std::vector<std::string> expected = {R"(any:{"success":"1"})",
                                               R"(sender:{"success":"1"})",
                                               R"(any again:{"success":"1"})",
                                               "any:<null>",
                                               "any again:<null>",
                                               "any:<null>",
                                               "any again:<null>"};
    EXPECT_EQ(heard, expected);
}

TEST(NotificationCenter, PassesTheObjectAndDeliversOnThePostingThread) {
    const auto sender = Sender::create();
    std::shared_ptr<kit::Object> received;
    std::thread::id deliveredOn;
    const auto observation = center().addObserver(
        "TestThreadNotice", nullptr, [&received, &deliveredOn](const kit::Notification& n) {
            received = n.object;
            deliveredOn = std::this_thread::get_id();
        });
    std::thread::id postedOn;
    std::thread poster([&sender, &postedOn] {
        postedOn = std::this_thread::get_id();
        center().post("TestThreadNotice", sender);
    });
    // The join comes before the checks because the poster thread writes all three variables; after
    // it they can be read without a lock.
    poster.join();
    EXPECT_EQ(received, sender);
    EXPECT_EQ(deliveredOn, postedOn);
}

TEST(NotificationCenter, EndedObservationsHearNothing) {
    int count = 0;
    const auto counter = [&count](const kit::Notification&) { ++count; };
    { const auto scoped = center().addObserver("TestEndNotice", nullptr, counter); }
    kit::Observation cancelled = center().addObserver("TestEndNotice", nullptr, counter);
    cancelled.cancel();
    kit::Observation moved = center().addObserver("TestEndNotice", nullptr, counter);
    // Moving hands the registration over. Of the three observations so far only target is still
    // live, so the post below counts exactly 1: the move neither loses the registration nor
    // doubles it.
    kit::Observation target = std::move(moved);
    center().post("TestEndNotice");
    EXPECT_EQ(count, 1);

    // Assigning an empty observation ends the one that target held, so the count stays at 1.
    target = kit::Observation();
    center().post("TestEndNotice");
    EXPECT_EQ(count, 1);
}

TEST(NotificationCenter, AnObserverMayRemoveItselfOrAnotherDuringDelivery) {
    std::vector<std::string> heard;
    // Optionals let a callback end a registration by reset. They are declared before the
    // registrations because the callbacks capture them by reference.
    std::optional<kit::Observation> self;
    std::optional<kit::Observation> later;
    std::optional<kit::Observation> remover;
    self = center().addObserver("TestRemoveNotice", nullptr, [&](const kit::Notification&) {
        heard.push_back("self");
        // This ends the observation while its own callback is still running, so the center must
        // cope with losing an entry it is delivering to.
        self.reset();
    });
    remover = center().addObserver("TestRemoveNotice", nullptr, [&](const kit::Notification&) {
        heard.push_back("remover");
        // The later observer is registered last, so it is removed before its turn comes and must
        // be skipped even in the post already under way.
        later.reset();
    });
    later = center().addObserver(
        "TestRemoveNotice", nullptr, [&](const kit::Notification&) { heard.push_back("later"); });

    center().post("TestRemoveNotice");
    center().post("TestRemoveNotice");
    // The first post gives "self" and "remover", the second only "remover", whose reset then finds
    // an empty optional and does nothing.
    const std::vector<std::string> expected = {"self", "remover", "remover"};
    EXPECT_EQ(heard, expected);
}

TEST(NotificationCenter, RegistrationIsSafeFromManyThreads) {
    std::atomic<int> delivered{0};
    std::atomic<bool> stop{false};
    std::thread poster([&stop] {
        // Posts without pause, so that deliveries overlap the registrations and removals of the
        // other threads.
        while (!stop) {
            center().post("TestThreadsNotice");
        }
    });
    std::vector<std::thread> registrars;
    for (int t = 0; t < 4; ++t) {
        registrars.emplace_back([&delivered] {
            for (int i = 0; i < 200; ++i) {
                // The observation ends with each pass of the loop, so removal is exercised as
                // often as registration. Each of the 4 threads makes 200 passes, which gives the
                // lower bound of 800; the other threads' posts may add more.
                auto observation = center().addObserver(
                    "TestThreadsNotice", nullptr, [&delivered](const kit::Notification&) {
                        ++delivered;
                    });
                center().post("TestThreadsNotice");
            }
        });
    }
    for (auto& thread : registrars) {
        thread.join();
    }
    // The registrars are joined first, so the poster runs alongside them to the end. Once it has
    // stopped too, no thread is left to change the count.
    stop = true;
    poster.join();
    // Each registrar's own post reached at least its own observer.
    EXPECT_GE(delivered.load(), 800);
    const int settled = delivered.load();
    // Every observation has ended by now, so one more post must leave the count as it was.
    center().post("TestThreadsNotice");
    EXPECT_EQ(delivered.load(), settled);
}

}  // namespace
