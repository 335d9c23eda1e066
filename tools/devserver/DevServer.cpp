#include "tools/devserver/DevServer.h"

#include "kit/base/Log.h"
#include "kit/base/Text.h"
#include "kit/base/Url.h"
#include "tools/devserver/BundleCatalog.h"
#include "tools/devserver/ContentFixtures.h"
#include "tools/devserver/PageRenderer.h"
#include "tools/devserver/PictureRenderer.h"

#include <httplib.h>
#include <sys/socket.h>

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <thread>
#include <utility>

namespace devserver {

namespace {

// Form bodies of the app are a few hundred bytes; the account bodies are no larger.
constexpr std::size_t kMaxBodyBytes = 1 << 20;

// The fields of a form body or query, whatever the request's Content-Type says. A malformed
// escape stays as it came; "+" stays "+", since the app escapes spaces as "%20".
std::map<std::string, std::string> formFields(const httplib::Request& request) {
    std::string form = request.body;
    if (request.method == "GET") {
        const std::size_t question = request.target.find('?');
        form = question == std::string::npos ? std::string() : request.target.substr(question + 1);
    }
    std::map<std::string, std::string> fields;
    for (const std::string& pair : kit::text::split(form, '&')) {
        if (pair.empty()) {
            continue;
        }
        const std::size_t equals = pair.find('=');
        const std::string name = pair.substr(0, equals);
        const std::string value =
            equals == std::string::npos ? std::string() : pair.substr(equals + 1);
        // The first of a name wins.
        fields.emplace(kit::url::percentDecode(name).value_or(name),
                       kit::url::percentDecode(value).value_or(value));
    }
    return fields;
}

}  // namespace

class DevServer::Impl {
public:
    ~Impl() {
        stop();
        // Its routes belong to the server, which no longer calls them.
        accounts.reset();
    }

    bool listen(int requestedPort, std::string* error) {
        // httplib's default adds SO_REUSEPORT, which would let a second server bind the same
        // port and take a share of the app's requests; a busy port must fail instead.
        server.set_socket_options([](int socket) {
            const int yes = 1;
            setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
        });
        if (requestedPort == 0) {
            port = server.bind_to_any_port("127.0.0.1");
        } else if (server.bind_to_port("127.0.0.1", requestedPort)) {
            port = requestedPort;
        }
        if (port <= 0) {
            port = 0;
            if (error != nullptr) {
                *error = "cannot listen on 127.0.0.1:" + std::to_string(requestedPort) +
                         " (is another server using it?)";
            }
            return false;
        }
        thread = std::thread([this] {
            server.listen_after_bind();
            listenEnded = true;
        });
        // httplib has no ready signal, and a stop() before its loop runs would be lost.
        while (!server.is_running() && !listenEnded) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    void stop() {
        server.stop();
        std::scoped_lock lock(joinMutex);
        if (thread.joinable()) {
            thread.join();
        }
    }

    void route() {
        server.set_payload_max_length(kMaxBodyBytes);
        // One request per connection: an idle kept-alive connection would hold stop() up.
        server.set_keep_alive_max_count(1);
        server.set_logger([](const httplib::Request& request, const httplib::Response& response) {
            kit::logInfo("devserver",
                         request.method + " " + request.path + " -> " +
                             std::to_string(response.status) + ", " +
                             std::to_string(response.body.size()) + " bytes");
        });
        const auto api = [this](const httplib::Request& request, httplib::Response& response) {
            const auto body =
                fixtures->reply("api/" + std::string(request.matches[1]), formFields(request));
            if (!body) {
                response.status = 404;
                return;
            }
            response.set_content(*body, "application/json");
        };
        server.Post(R"(/api/([A-Za-z]+))", api);
        server.Get(R"(/api/([A-Za-z]+))", api);
        server.Get(R"(/(cards|items|icons)/[^/]+\.png)",
                   [this](const httplib::Request& request, httplib::Response& response) {
                       const auto png = picture(request.path);
                       if (!png) {
                           response.status = 404;
                           return;
                       }
                       response.set_content(*png, "image/png");
                   });
        server.Get(R"(/pages/[^?#]+\.html)",
                   [this](const httplib::Request& request, httplib::Response& response) {
                       const PageRecipe* recipe = catalog->page(request.path);
                       response.set_content(renderPageHtml(recipe ? *recipe : placeholderPage()),
                                            "text/html; charset=utf-8");
                   });
    }

    // Drawn at the first request, then kept: the same address always shows the same picture.
    std::optional<std::string> picture(const std::string& path) {
        {
            std::scoped_lock lock(mutex);
            if (const auto found = pictures.find(path); found != pictures.end()) {
                return found->second;
            }
        }
        const PictureRecipe* recipe = catalog->picture(path);
        if (recipe == nullptr) {
            return std::nullopt;
        }
        std::optional<std::string> png;
        {
            // Cairo keeps process-wide caches that the sanitizer sees raced by parallel drawing;
            // one picture at a time costs little, since each is drawn once.
            std::scoped_lock lock(drawingMutex);
            png = renderPicturePng(*recipe);
        }
        if (!png) {
            kit::logWarning("devserver", "could not draw " + path);
            return std::nullopt;
        }
        std::scoped_lock lock(mutex);
        return pictures.emplace(path, std::move(*png)).first->second;
    }

    std::unique_ptr<ContentFixtures> fixtures;
    std::unique_ptr<BundleCatalog> catalog;
    httplib::Server server;
    std::unique_ptr<test::FakeAccountServer> accounts;
    int port = 0;

    // Set once the listening thread's loop has returned.
    std::atomic<bool> listenEnded = false;

    // Guards pictures.
    std::mutex mutex;
    std::map<std::string, std::string> pictures;

    // Held while a picture is drawn.
    std::mutex drawingMutex;

    // Guards thread: stop() may come from several threads.
    std::mutex joinMutex;
    std::thread thread;
};

std::unique_ptr<DevServer> DevServer::start(const DevServerOptions& options, std::string* error) {
    auto impl = std::make_unique<Impl>();
    impl->fixtures = ContentFixtures::load(options.fixtures, error);
    if (!impl->fixtures) {
        return nullptr;
    }
    impl->catalog = BundleCatalog::load(options.bundle, error);
    if (!impl->catalog) {
        return nullptr;
    }
    impl->accounts = std::make_unique<test::FakeAccountServer>(options.keys, impl->server);
    for (const FixtureAccount& account : impl->fixtures->accounts()) {
        (void)impl->accounts->addAccount(account.name, account.password, account.email);
    }
    // Nothing is really mailed: the log shows what would arrive, so retrieval and
    // registration can be tried by hand. Development values only.
    impl->accounts->setMailHandler([](const test::FakeAccountServer::Mail& mail) {
        kit::logInfo("devserver",
                     "mail to " + mail.email + ": " + mail.subject + " " + mail.content);
    });
    impl->route();
    if (!impl->listen(options.port, error)) {
        return nullptr;
    }
    kit::logInfo("devserver",
                 "listening on 127.0.0.1:" + std::to_string(impl->port) + ", " +
                     std::to_string(impl->fixtures->accounts().size()) + " accounts, " +
                     std::to_string(impl->catalog->pictureCount()) + " pictures");
    return std::unique_ptr<DevServer>(new DevServer(std::move(impl)));
}

DevServer::DevServer(std::unique_ptr<Impl> impl)
    : m_impl(std::move(impl)) {
}

DevServer::~DevServer() = default;

int DevServer::port() const {
    return m_impl->port;
}

std::string DevServer::baseAddress() const {
    return "http://127.0.0.1:" + std::to_string(m_impl->port);
}

void DevServer::stop() {
    m_impl->stop();
}

}  // namespace devserver
