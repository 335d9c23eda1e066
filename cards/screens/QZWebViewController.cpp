/*
 * Fetches a web page itself and hands the finished HTML to a web view, so that each redirect and
 * link can be decided in code. loadInPlace() sends the request on a worker and posts the answer to
 * didFetch() on main, which shows it, logs a failure or passes a redirect to follow(). Links
 * tapped in the page reach follow() too, through shouldStartLoadWithRequest(). m_generation ties
 * an answer to the newest request, and m_showing lets the page's own HTML load through.
 */
#include "cards/screens/QZWebViewController.h"

#include "common/ResourceTexts.h"
#include "kit/base/Log.h"
#include "kit/base/Url.h"
#include "kit/dispatch/RunLoop.h"
#include "kit/dispatch/Threads.h"
#include "kit/net/Http.h"
#include "kit/views/NavigationController.h"
#include "kit/views/Screen.h"
#include "kit/views/ScrollView.h"
#include "kit/web/HtmlSource.h"
#include "ui/CustomTopView.h"
#include "ui/ScreenOpener.h"

#include <utility>

namespace {

// After the page's own styles, so it wins over them as the page's inline style would.
constexpr const char* kTransparentStyle =
    "<style>html,body{background:transparent !important;background-color:transparent "
    "!important}</style>";
// Seconds, for one request; each redirect followed is a new request with its own limit.
constexpr double kFetchTimeout = 20;

int portOf(const kit::url::Parts& parts) {
    if (parts.port != 0) {
        return parts.port;
    }
    return parts.scheme == "https" ? 443 : 80;
}

}  // namespace

// The address travels with the answer because didFetch() needs it for the log, as the page's base
// address and for m_showing.
struct QZWebViewController::Fetched {
    std::string url;
    std::optional<kit::HttpResponse> response;
};

std::shared_ptr<QZWebViewController> QZWebViewController::create(
    std::shared_ptr<ScreenOpener> opener, std::string url, int redirectDepth) {
    std::shared_ptr<QZWebViewController> self(new QZWebViewController);
    self->m_opener = std::move(opener);
    self->url_newWeb = std::move(url);
    self->m_redirectDepth = redirectDepth;
    return self;
}

bool QZWebViewController::isSamePage(const std::string& a, const std::string& b) {
    const auto first = kit::url::parse(a);
    const auto second = kit::url::parse(b);
    if (!first || !second) {
        return false;
    }
    const auto path = [](const std::string& p) { return p.empty() ? std::string("/") : p; };
    return first->scheme == second->scheme && first->host == second->host &&
           portOf(*first) == portOf(*second) && path(first->path) == path(second->path);
}

// Drops every slash after the prefix, not just the last one. The bare prefix gives an empty id,
// which is still a card link and not "none".
std::optional<std::string> QZWebViewController::cardIdOfLink(const std::string& url) {
    const std::string prefix = kCardLinkPrefix;
    if (url.compare(0, prefix.size(), prefix) != 0) {
        return std::nullopt;
    }
    std::string id;
    for (const char c : url.substr(prefix.size())) {
        if (c != '/') {
            id += c;
        }
    }
    return id;
}

void QZWebViewController::viewDidLoad() {
    addDetailBG();
    addTopView();
    addWebView();
    QZBasicViewController::viewDidLoad();
}

void QZWebViewController::addTopView() {
    auto bar = CustomTopView::create(ResourceTexts::text("homeTitle"));
    bar->delegate = kit::weak(this);
    bar->addleftBackButton();
    topView_main = bar;
    view()->addSubview(std::move(bar));
}

void QZWebViewController::addWebView() {
    // webView stays null from here on, and nothing is fetched.
    if (url_newWeb.empty()) {
        return;
    }
    const kit::Rect app = kit::Screen::main().applicationFrame();
    webView = kit::WebView::create({0, 46, app.width(), app.height() - 48});
    webView->setBackgroundColor(kit::Color::clear());
    webView->setOpaque(false);
    webView->setDelegate(kit::weak(this));
    view_basic->addSubview(webView);
    loadInPlace(url_newWeb);
}

void QZWebViewController::loadInPlace(const std::string& url) {
    if (!kit::url::isHttpOrHttps(url)) {
        kit::logInfo("web", "not loaded: not http or https");
        return;
    }
    // Taken after the scheme check, so a refused address does not cancel a fetch under way. When
    // fetch 2 starts before fetch 1 has answered, answer 1 no longer matches and is dropped.
    const std::uint64_t generation = ++m_generation;
    kit::HttpRequest request;
    request.url = url;
    request.timeoutSeconds = kFetchTimeout;
    request.decodeContentEncoding = true;
    // Each redirect is decided here: in place, on a new page, or a card.
    request.followRedirects = false;
    // The worker holds a weak pointer and its own copy of the request, so a slow fetch does not
    // keep a closed page alive. The page is locked and used on main.
    kit::detach([weak = kit::weak(this), generation, request = std::move(request)] {
        // Worker: the request.
        Fetched fetched{request.url, kit::Http::send(request)};
        kit::RunLoop::main().post([weak, generation, fetched = std::move(fetched)]() mutable {
            // Main: the page.
            if (auto self = weak.lock()) {
                self->didFetch(generation, std::move(fetched));
            }
        });
    });
}

void QZWebViewController::didFetch(std::uint64_t generation, Fetched fetched) {
    if (generation != m_generation || !webView) {
        return;
    }
    if (!fetched.response) {
        kit::logInfo("web", "load of " + kit::Http::addressForLog(fetched.url) + " failed");
        return;
    }
    const kit::HttpResponse& response = *fetched.response;
    // A 3xx reply that names no target is not a redirect here; it goes on and its body is shown.
    if (response.status >= 300 && response.status < 400 && !response.redirectUrl.empty()) {
        follow(response.redirectUrl, true);
        return;
    }
    if (response.status >= 400) {
        kit::logInfo("web",
                     "load of " + kit::Http::addressForLog(fetched.url) + " failed: status " +
                         std::to_string(response.status));
        return;
    }
    // A page that arrived ends the chain, so the next in-place redirect counts from 1 again.
    m_redirectsInPlace = 0;
    // Set before the HTML is handed over, because the web view asks shouldStartLoadWithRequest()
    // about this address and would otherwise be refused.
    m_showing = fetched.url;
    // Decoded here, in the charset the reply or the page names: the added style is UTF-8.
    webView->loadHTMLString(
        kit::HtmlSource::decode(response.body, response.contentType) + kTransparentStyle,
        fetched.url);
}

bool QZWebViewController::shouldStartLoadWithRequest(kit::WebView&,
                                                     const std::string& url,
                                                     kit::WebViewNavigationType) {
    // The pass is good for one question. A later link to the same address finds it cleared and
    // goes through follow(), which fetches the page again.
    if (m_showing && *m_showing == url) {
        m_showing.reset();
        return true;
    }
    follow(url, false);
    return false;
}

void QZWebViewController::follow(const std::string& url, bool isRedirect) {
    if (const auto cardId = cardIdOfLink(url)) {
        if (m_opener) {
            push(m_opener->cardPage(*cardId));
        }
        return;
    }
    if (!kit::url::isHttpOrHttps(url)) {
        return;
    }
    // Compared with the address this screen was created for, which stays the same while it loads
    // in place.
    if (isSamePage(url, url_newWeb)) {
        // With a limit of 5, redirects 1 to 5 are followed and the sixth gives 6 > 5 and stops.
        // This counter is needed because staying in place never raises m_redirectDepth.
        if (isRedirect && ++m_redirectsInPlace > kMaxRedirectDepth) {
            kit::logInfo("web", "too many redirects at " + kit::Http::addressForLog(url));
            return;
        }
        if (!isRedirect) {
            m_redirectsInPlace = 0;
        }
        loadInPlace(url);
        return;
    }
    // A page at depth 5 that redirects elsewhere gets 6 and opens nothing, while a link tapped on
    // it opens a page at depth 0.
    const int depth = isRedirect ? m_redirectDepth + 1 : 0;
    if (depth > kMaxRedirectDepth) {
        kit::logInfo("web", "too many redirects at " + kit::Http::addressForLog(url));
        return;
    }
    push(create(m_opener, url, depth));
}

// False when there is no screen to show or no navigation controller to show it in; nothing changes
// then.
bool QZWebViewController::push(std::shared_ptr<kit::ViewController> screen) {
    auto navigation = navigationController();
    if (!screen || !navigation) {
        return false;
    }
    navigation->pushViewController(std::move(screen), true);
    return true;
}

void QZWebViewController::webViewDidFinishLoad(kit::WebView& view) {
    // The page never scrolls sideways: its content is as wide as the screen.
    const auto& scroller = view.scrollView();
    const double width = kit::Screen::main().applicationFrame().width();
    scroller->setContentSize({width, scroller->contentSize().height});
}

void QZWebViewController::leftTouchDown(kit::Button&) {
    if (auto navigation = navigationController()) {
        navigation->popViewControllerAnimated(true);
    }
}
