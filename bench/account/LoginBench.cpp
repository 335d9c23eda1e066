// A login through the account screens' request pattern, from the tap on "登  录" to the success
// notice (field checks, the waiting overlay, a fresh worker, the signed body with its encrypted
// password, the POST, the inflated and parsed reply, the toast), against a bare POST of the same
// body to the same fake account server on the loopback. Target: at most 1.5 times the bare POST.
// The login's values are written after the notice, on the module's writer; each iteration waits
// for them before the next tap.
//
// Each login runs in a new login container, made and shown before the clock starts, as the
// More page opens one per login; both sides use a new connection per request, as the app does.

#include "account/screens/Pardelle_LoginViewController.h"
#include "account/screens/Pardelle_NavViewController.h"
#include "kit/base/Log.h"
#include "kit/dispatch/RunLoop.h"
#include "kit/foundation/CredentialStore.h"
#include "kit/foundation/NotificationCenter.h"
#include "kit/foundation/Paths.h"
#include "kit/foundation/Settings.h"
#include "kit/net/Http.h"
#include "kit/testing/TestDriver.h"
#include "kit/views/Screen.h"
#include "kit/views/TextField.h"
#include "kit/views/Window.h"
#include "tests/support/FakeAccountServer.h"
#include "tests/support/ManualClockScope.h"
#include "tests/support/TempDataRoot.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <typeinfo>

namespace {

constexpr const char* kClientId = "0123456789abcdef0123456789abcdef";
constexpr const char* kClientSecret = "fedcba9876543210fedcba9876543210";
constexpr const char* kIvInfix = "x7q";

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

class LoginRig {
public:
    LoginRig()
        : m_server({kClientId, kClientSecret, kIvInfix}) {
        kit::CredentialStore::setSharedForTesting(kit::CredentialStore::createFileStore(
            kit::Paths::library() / "credentials", kit::Paths::configDir() / "credentials.key"));
        auto& settings = kit::Settings::shared();
        settings.set("accountServer", m_server.baseAddress());
        settings.set("account.ivInfix", kIvInfix);
        m_server.addAccount("player01", "secret123");
        m_window = kit::Window::create(kit::Screen::main().bounds());
        m_window->setRootViewController(kit::ViewController::create());
        m_window->makeKeyAndVisible();
        m_driver = std::make_unique<kit::TestDriver>(m_window);
        m_notice = kit::NotificationCenter::defaultCenter().addObserver(
            kPardelle_NSNotificationCenterSucessLogin, nullptr, [this](const kit::Notification&) {
                m_outcome = Clock::now();
                m_loggedIn = true;
            });
    }
    ~LoginRig() {
        m_driver.reset();
        m_window.reset();
        kit::CredentialStore::setSharedForTesting(nullptr);
    }

    // A shown container with the form filled; the account list has loaded.
    std::shared_ptr<kit::View> prepare() {
        auto container = Pardelle_NavViewController::create(0, false, kClientId, kClientSecret);
        container->showView();
        m_clock.advance(0.5);
        kit::RunLoop::main().runUntilIdle();
        auto login =
            std::dynamic_pointer_cast<Pardelle_LoginViewController>(container->topViewController());
        // As typed: a typed login, not the remembered account the list picked.
        login->curDic.reset();
        login->userTextField.lock()->setText("player01");
        login->passwordTextField.lock()->setText("secret123");
        m_loggedIn = false;
        return m_driver->findByText("登  录");
    }

    // From the tap to the success notice; 0 when the tap missed or the login failed.
    [[nodiscard]] double login(const kit::View& button) {
        const auto start = Clock::now();
        if (!m_driver->tap(button)) {
            return 0;
        }
        kit::RunLoop::main().runUntilIdle();
        if (!m_loggedIn) {
            return 0;
        }
        const double seconds = std::chrono::duration<double>(m_outcome - start).count();
        // The panel slides out and goes; the login's values reach the disk.
        m_clock.advance(1);
        kit::RunLoop::main().runUntilIdle();
        return seconds;
    }

    // The last login's body, posted as it is.
    [[nodiscard]] double barePost() const {
        const auto last = m_server.lastRequest();
        kit::HttpRequest request;
        request.url = m_server.baseAddress() + "/client/user/uid";
        request.method = "POST";
        request.body = last ? last->body : std::string();
        request.headers.emplace_back("Content-Type", "application/x-www-form-urlencoded");
        const auto start = Clock::now();
        const auto response = kit::Http::send(request);
        benchmark::DoNotOptimize(response);
        return secondsSince(start);
    }

private:
    test::TempDataRoot m_root;
    test::ManualClockScope m_clock;
    test::FakeAccountServer m_server;
    std::shared_ptr<kit::Window> m_window;
    std::unique_ptr<kit::TestDriver> m_driver;
    kit::Observation m_notice;
    bool m_loggedIn = false;
    Clock::time_point m_outcome;
};

void BM_LoginTapToOutcome(benchmark::State& state) {
    // Each request logs a line; keep them out of the report.
    kit::ScopedLogCapture quiet;
    LoginRig rig;
    double login = 0;
    double bare = 0;
    for (auto _ : state) {
        const auto button = rig.prepare();
        if (!button) {
            state.SkipWithError("no login button");
            return;
        }
        const double seconds = rig.login(*button);
        if (seconds <= 0) {
            state.SkipWithError("the login did not succeed");
            return;
        }
        state.SetIterationTime(seconds);
        login += seconds;
        // Interleaved, so both see the same machine load.
        bare += rig.barePost();
    }
    const double n = double(state.iterations());
    state.counters["bare_post_ms"] = bare / n * 1000;
    state.counters["vs_bare_post"] = bare > 0 ? login / bare : 0;
}
BENCHMARK(BM_LoginTapToOutcome)->Iterations(200)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
