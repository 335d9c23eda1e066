/*
 * Runs a form-posting loader against a fake content server and checks what reaches its delegate. A
 * test sets a reply or fault for one path, creates a loader, starts a load and runs the main loop
 * until idle, then compares deliveries and recorded requests. Recording and silent delegates cover
 * both sides of the optional callback, and a loader subclass changes the form, the result and the
 * verdict through its hooks. Nothing is delivered until the main loop runs, so that step has to
 * come before the assertions on results.
 */
#include "common/QZBasicDataManager.h"

#include "kit/base/Json.h"
#include "kit/base/Object.h"
#include "kit/dispatch/RunLoop.h"
#include "kit/foundation/Settings.h"
#include "tests/support/FakeContentServer.h"
#include "tests/support/ManualClockScope.h"
#include "tests/support/ScopedSetting.h"
#include "tests/support/TestTime.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace {

using Fault = test::FakeContentServer::Fault;
using ObjectList = std::vector<std::shared_ptr<kit::Object>>;

// One callback as it arrived, kept so that a test can examine it once the run loop has gone idle.
struct Delivery {
    bool success = false;
    QZLoadResult result;
    std::optional<std::string> error;
    bool onMain = false;
};

// The extra LoadingSuccess base is what makes this delegate answer. One without it, like
// SilentDelegate, is accepted by the loader but gets no call.
class RecordingDelegate : public kit::Object,
                          public QZBasicDataManagerDelegate,
                          public QZBasicDataManagerDelegate::LoadingSuccess {
public:
    // The constructor is protected, so std::make_shared could not call it; a new expression inside
    // a member can.
    static std::shared_ptr<RecordingDelegate> create() {
        return std::shared_ptr<RecordingDelegate>(new RecordingDelegate);
    }
    void loadingSuccess(bool success,
                        const QZLoadResult& result,
                        const std::optional<std::string>& error) override {
        // The thread is sampled inside the callback, because a later check in the test body would
        // only tell which thread the test runs on.
        deliveries.push_back({success, result, error, kit::RunLoop::isMainThread()});
    }
    // Grows by one per callback, so its size shows a missing delivery as well as a doubled one.
    std::vector<Delivery> deliveries;

protected:
    RecordingDelegate() = default;
};

// Answers nothing optional.
class SilentDelegate : public kit::Object, public QZBasicDataManagerDelegate {
public:
    static std::shared_ptr<SilentDelegate> create() {
        return std::shared_ptr<SilentDelegate>(new SilentDelegate);
    }

protected:
    SilentDelegate() = default;
};

// The object ModelLoader builds from one list entry. It keeps the entry's text, so the built list
// can be compared with the reply.
class Model : public kit::Object {
public:
    static std::shared_ptr<Model> create(std::string name) {
        std::shared_ptr<Model> self(new Model);
        self->name = std::move(name);
        return self;
    }
    std::string name;

protected:
    Model() = default;
};

// A loader that adds a field, turns lists of texts into models and refuses non-zero codes.
class ModelLoader : public QZBasicDataManager {
public:
    static std::shared_ptr<ModelLoader> create(std::string url) {
        std::shared_ptr<ModelLoader> self(new ModelLoader);
        self->initWithUrl(std::move(url));
        return self;
    }
    // Loads of one loader run side by side, each hook on its own worker.
    std::atomic<bool> workerHooks = true;

protected:
    ModelLoader() = default;

    // QZBasicDataManager:
    void resetLoaingInfo(MyUtil::FormParams& loadingInfo) override {
        // The flag only ever goes from true to false, so a single hook call on the main thread is
        // enough to fail the test that reads it.
        if (kit::RunLoop::isMainThread()) {
            workerHooks = false;
        }
        // Appended behind the caller's own fields, so a load with ids=7 posts ids=7&page=2.
        loadingInfo.emplace_back("page", std::int64_t{2});
    }
    // Converts a JSON list on the worker; the reply ["a", 7] becomes two models named "a" and "7",
    // as numbers also have a text form.
    QZLoadResult doSomeThingInThreadWith(QZLoadResult decoded) override {
        if (kit::RunLoop::isMainThread()) {
            workerHooks = false;
        }
        const auto* json = std::get_if<kit::Json>(&decoded);
        // Anything but a list goes back as it came, so an object is still kit::Json when check has
        // to judge its code.
        if (json == nullptr || !json->is_array()) {
            return decoded;
        }
        ObjectList models;
        for (const auto& entry : *json) {
            // An entry without a text form is skipped, so there may be fewer models than entries.
            if (auto name = kit::json::text(entry)) {
                models.push_back(Model::create(std::move(*name)));
            }
        }
        // Becomes the ObjectList alternative of the result, the same type checkWithArray looks
        // for.
        return models;
    }
    // A missing code counts as accepted; one that is present must read as 0. With {"code": 3} the
    // delegate therefore gets success false.
    bool check(const kit::Json& dictionary) override {
        const kit::Json* code = kit::json::member(dictionary, "code");
        return code == nullptr || kit::json::intValue(*code) == 0;
    }
    // Accepts every list and keeps the models in array_main. Tests read that member to see whether
    // this hook was reached.
    bool checkWithArray(const QZLoadResult& array) override {
        if (const auto* models = std::get_if<ObjectList>(&array)) {
            array_main = *models;
        }
        return true;
    }
};

// Members are built in this order and destroyed in reverse, so the clock scope is in place before
// the server starts and outlives it.
class QZBasicDataManagerTest : public ::testing::Test {
protected:
    // The endpoint whose replies are GB 18030, as this loader reads them.
    static constexpr std::string_view kPath = "api/commentCards";

    test::ManualClockScope m_clock;
    test::FakeContentServer m_server;
    // Kept short so that the stalled reply runs into the timeout soon; kTimeScale stretches it.
    test::ScopedSetting m_formTimeout{"timeouts.form", 0.5 * test::kTimeScale};
};

// Expects one delivery per load, on the main thread. Objects and lists succeed, even empty ones;
// other JSON values, unreadable replies and timeouts fail with one fixed text and no result.
TEST_F(QZBasicDataManagerTest, DeliversReplyByKind) {
    struct Case {
        std::string_view name;
        kit::Json reply;
        Fault fault;
        bool success;
        // None: the delivery carries no result.
        std::optional<kit::Json> result;
    };
    // An absent result, which is different from an optional that holds JSON null.
    const std::optional<kit::Json> noResult;
    // The fault rows reuse the object {"a": 1}, which is delivered under ServerError, so their
    // failure comes from the fault and not from the reply.
    const Case cases[] = {
        {"object in GB 18030", {{"name", "确定"}}, Fault::None, true, kit::Json{{"name", "确定"}}},
        {"list", {1, "二"}, Fault::None, true, kit::Json{1, "二"}},
        {"empty list", kit::Json::array(), Fault::None, true, kit::Json::array()},
        {"status not examined", {{"a", 1}}, Fault::ServerError, true, kit::Json{{"a", 1}}},
        {"text", "确定", Fault::None, false, noResult},
        {"number", 5, Fault::None, false, noResult},
        {"null", nullptr, Fault::None, false, noResult},
        {"not JSON", {{"a", 1}}, Fault::NotJson, false, noResult},
        {"no reply", {{"a", 1}}, Fault::NoAnswer, false, noResult},
        {"no reply in time", {{"a", 1}}, Fault::Stall, false, noResult},
        {"gzip", {{"a", 1}}, Fault::Gzip, false, noResult},
        {"error page", {{"a", 1}}, Fault::NotFound, false, noResult},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_server.resetReplies();
        m_server.setReply(kPath, c.reply);
        m_server.setFault(kPath, c.fault);
        auto loader = QZBasicDataManager::create(m_server.url(kPath));
        auto delegate = RecordingDelegate::create();
        // The loader does not keep its delegate alive, so this local has to last until the run
        // loop is done.
        loader->delegate = delegate;

        loader->startLoadWithDictionary(std::nullopt);
        // Checked before the main loop runs, while the load is still pending.
        EXPECT_TRUE(loader->lock_request);
        kit::RunLoop::main().runUntilIdle();
        // The held reply is let go only after the loop is idle, so the Stall row is decided by the
        // timeout and not by a late answer.
        m_server.releaseStalled();

        EXPECT_FALSE(loader->lock_request);
        // Has to stop the test on failure, because front() on an empty vector is undefined.
        ASSERT_EQ(delegate->deliveries.size(), 1u);
        const Delivery& delivery = delegate->deliveries.front();
        EXPECT_TRUE(delivery.onMain);
        EXPECT_EQ(delivery.success, c.success);
        const auto* json = std::get_if<kit::Json>(&delivery.result);
        // A result that is not JSON maps to nullopt. A delivered JSON null would give a filled
        // optional and so fail the null row.
        EXPECT_EQ(json ? std::optional(*json) : std::nullopt, c.result);
        EXPECT_EQ(delivery.error,
                  c.success ? std::nullopt : std::optional<std::string>("网络连接错误"));
    }
}

// Fields are form-encoded in the order given, so the comma in ids=1,2 is posted as %2C. The
// request goes out although no delegate is set.
TEST_F(QZBasicDataManagerTest, SendsTheFieldsOfEachLoad) {
    struct Case {
        std::string_view name;
        std::optional<MyUtil::FormParams> fields;
        bool withHook;
        std::string_view body;
    };
    const Case cases[] = {
        {"none", std::nullopt, false, ""},
        {"given", MyUtil::FormParams{{"ids", std::string("1,2")}}, false, "ids=1%2C2"},
        {"hook adds to none", std::nullopt, true, "page=2"},
        {"hook adds to given", MyUtil::FormParams{{"ids", std::string("7")}}, true, "ids=7&page=2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, a row that sent nothing could pass on the request of the row before.
        m_server.clearRequests();
        // The derived pointer converts to the base type here; the hook still runs because it is
        // virtual.
        const std::shared_ptr<QZBasicDataManager> loader =
            c.withHook ? ModelLoader::create(m_server.url(kPath))
                       : QZBasicDataManager::create(m_server.url(kPath));
        loader->startLoadWithDictionary(c.fields);
        kit::RunLoop::main().runUntilIdle();

        const auto request = m_server.lastRequestTo(kPath);
        ASSERT_TRUE(request);
        EXPECT_EQ(request->method, "POST");
        EXPECT_EQ(request->body, c.body);
        // The hook works on the load's own copy.
        EXPECT_EQ(loader->dictionary_loadingInfo.size(), c.fields ? c.fields->size() : 0u);
    }
}

TEST_F(QZBasicDataManagerTest, SubclassHooksShapeTheDelivery) {
    struct Case {
        std::string_view name;
        kit::Json reply;
        bool success;
        std::vector<std::string> models;
    };
    const Case cases[] = {
        {"list becomes models", {"a", 7}, true, {"a", "7"}},
        {"accepted object", {{"code", 0}}, true, {}},
        {"refused object", {{"code", 3}}, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_server.setReply(kPath, c.reply);
        auto loader = ModelLoader::create(m_server.url(kPath));
        auto delegate = RecordingDelegate::create();
        loader->delegate = delegate;

        loader->startLoadWithDictionary(std::nullopt);
        kit::RunLoop::main().runUntilIdle();

        EXPECT_TRUE(loader->workerHooks);
        ASSERT_EQ(delegate->deliveries.size(), 1u);
        const Delivery& delivery = delegate->deliveries.front();
        EXPECT_EQ(delivery.success, c.success);
        // A refusal still carries the result, and no error text.
        EXPECT_FALSE(std::holds_alternative<std::monostate>(delivery.result));
        EXPECT_EQ(delivery.error, std::nullopt);
        std::vector<std::string> names;
        for (const auto& object : loader->array_main) {
            // array_main holds plain kit::Object pointers, so the cast is needed to reach the
            // name. An entry of another type would show up as a missing name.
            if (auto model = std::dynamic_pointer_cast<Model>(object)) {
                names.push_back(model->name);
            }
        }
        EXPECT_EQ(names, c.models);
    }
}

TEST_F(QZBasicDataManagerTest, DeliversNothingWithoutAnAnsweringDelegate) {
    m_server.setReply(kPath, {"model"});
    auto loader = ModelLoader::create(m_server.url(kPath));

    // Neither a delegate that does not answer nor a vanished one is called; the list stays.
    auto silent = SilentDelegate::create();
    loader->delegate = silent;
    loader->startLoadWithDictionary(std::nullopt);
    {
        // This scope owns the only strong reference, so the delegate is destroyed before the
        // second load starts.
        auto gone = RecordingDelegate::create();
        loader->delegate = gone;
    }
    loader->startLoadWithDictionary(std::nullopt);
    kit::RunLoop::main().runUntilIdle();

    EXPECT_FALSE(loader->lock_request);
    EXPECT_TRUE(loader->array_main.empty());
    // Two requests prove that both loads ran, so the empty list is due to the missing receiver and
    // not to a load that never started.
    EXPECT_EQ(m_server.requestsTo(kPath).size(), 2u);
}

// lock_request does not hold back a second load: both are started before the loop runs, and each
// has its own request and delivery.
TEST_F(QZBasicDataManagerTest, OverlappingLoadsEachDeliver) {
    m_server.setReply(kPath, {{"n", 1}});
    auto loader = QZBasicDataManager::create(m_server.url(kPath));
    auto delegate = RecordingDelegate::create();
    loader->delegate = delegate;

    loader->startLoadWithDictionary(MyUtil::FormParams{{"n", std::int64_t{1}}});
    loader->startLoadWithDictionary(MyUtil::FormParams{{"n", std::int64_t{2}}});
    kit::RunLoop::main().runUntilIdle();

    EXPECT_EQ(delegate->deliveries.size(), 2u);
    std::vector<std::string> bodies;
    for (const auto& request : m_server.requestsTo(kPath)) {
        bodies.push_back(request.body);
    }
    // The loads run side by side, so n=2 may reach the server first; sorting takes the arrival
    // order out of the comparison.
    std::sort(bodies.begin(), bodies.end());
    EXPECT_EQ(bodies, (std::vector<std::string>{"n=1", "n=2"}));
}

}  // namespace
