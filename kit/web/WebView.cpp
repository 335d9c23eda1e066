/*
 * Loads a page from a URL or from given HTML, lays it out on a worker and shows it in a scroll
 * view, telling a delegate about each stage. A URL passes from beginLoad through fetch and
 * didFetch, looping back to fetch on redirects, to preparePage and showPage; given HTML joins at
 * preparePage. Workers hold only a weak reference to the view and post results back to main, where
 * m_generation and m_loading decide whether an answer still counts. Both must be set before work
 * is posted. Failures end in fail, which leaves the page already shown in place.
 */
#include "kit/web/WebView.h"

#include "kit/base/Log.h"
#include "kit/base/Url.h"
#include "kit/dispatch/RunLoop.h"
#include "kit/dispatch/Threads.h"
#include "kit/graphics/DrawingContext.h"
#include "kit/net/Http.h"
#include "kit/views/ScrollView.h"
#include "kit/views/TapGestureRecognizer.h"
#include "kit/web/HtmlDocument.h"
#include "kit/web/HtmlSource.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace kit {

namespace {

constexpr int kMaxRedirects = 5;

// Without a '#', find gives npos and substr returns the whole string; "page.html#part" becomes
// "page.html".
std::string withoutFragment(const std::string& url) {
    return url.substr(0, url.find('#'));
}

std::string reasonText(WebViewError::Code code) {
    switch (code) {
        case WebViewError::Code::UnsupportedUrl:
            return "not http or https";
        case WebViewError::Code::CannotConnect:
            return "no connection";
        case WebViewError::Code::TimedOut:
            return "timed out";
        case WebViewError::Code::HttpStatus:
            return "status";
        case WebViewError::Code::TooManyRedirects:
            return "too many redirects";
        case WebViewError::Code::Cancelled:
            return "cancelled";
        case WebViewError::Code::TooLarge:
            return "too large";
    }
    // Reached only for a value outside the enumerators; the switch has no default, so compilers
    // can warn when a new code lacks its text.
    return "failed";
}

}  // namespace

// The laid-out page, as tall as the document, drawn only where the scroll view shows it.
class WebPageView final : public View {
public:
    static std::shared_ptr<WebPageView> create() {
        std::shared_ptr<WebPageView> self(new WebPageView);
        self->initWithFrame({});
        return self;
    }

    // Sizing is separate: the caller must also run updatePageSize, since the frame decides how
    // much of the document can be drawn.
    void setDocument(std::shared_ptr<HtmlDocument> document) {
        m_document = std::move(document);
        setNeedsDisplay();
    }

protected:
    WebPageView() = default;

    // kit::View:
    void draw(DrawingContext& context, const Rect& rect) override {
        if (!m_document) {
            return;
        }
        // The page view's frame starts at {0, 0} in its superview, so the superview's bounds read
        // directly as page coordinates. For a page spanning 0 to 5000 with scroller bounds of 1000
        // to 1600, only those 600 points are drawn.
        Rect area = rect.intersection(bounds());
        if (const View* scroller = superviewPointer()) {
            area = area.intersection(scroller->presentationBounds());
        }
        if (area.isEmpty()) {
            return;
        }
        m_document->draw(context, Point{0, 0}, area);
    }

private:
    std::shared_ptr<HtmlDocument> m_document;
};

// Without a response, `failure` tells why; with one, didFetch ignores it.
struct WebView::Fetched {
    std::string url;
    std::optional<HttpResponse> response;
    HttpFailure failure = HttpFailure::None;
};

std::shared_ptr<WebView> WebView::create(const Rect& frame) {
    std::shared_ptr<WebView> self(new WebView);
    self->initWithFrame(frame);
    return self;
}

WebView::~WebView() = default;

void WebView::initWithFrame(const Rect& frame) {
    View::initWithFrame(frame);
    setBackgroundColor(Color::white());
    setOpaque(true);
    setClipsToBounds(true);
    // The base initWithFrame must have run by now, as bounds() is read here. Methods such as
    // contentOffsetY use m_scrollView without a null check, so it has to exist from here on.
    m_scrollView = ScrollView::create(bounds());
    m_scrollView->setAlwaysBounceVertical(true);
    m_pageView = WebPageView::create();
    m_scrollView->addSubview(m_pageView);
    addSubview(m_scrollView);
    auto tap = TapGestureRecognizer::create();
    // Touches still reach the view's own handlers; a tap only ever follows a link.
    tap->setCancelsTouchesInView(false);
    tap->addTarget(kit::weak(this), &WebView::pageTapped);
    addGestureRecognizer(std::move(tap));
}

void WebView::loadRequest(const std::string& url) {
    // Asked before anything is cancelled, so a refusal leaves the current page and any load under
    // way untouched.
    if (!shouldStart(url, WebViewNavigationType::Other)) {
        return;
    }
    beginLoad(url);
}

void WebView::loadHTMLString(const std::string& html, const std::string& baseUrl) {
    if (!shouldStart(baseUrl.empty() ? "about:blank" : baseUrl, WebViewNavigationType::Other)) {
        return;
    }
    cancelCurrentLoad();
    // Raised even if cancelCurrentLoad just did so, because that does nothing when idle and every
    // load needs its own number.
    const std::uint64_t generation = ++m_generation;
    m_url = baseUrl;
    m_loading = true;
    if (auto d = answering<WebViewDelegate::WebViewDidStartLoad>(m_delegate)) {
        d->webViewDidStartLoad(*this);
    }
    // The limit itself is allowed: 10,485,760 bytes pass and one more fails. Fetched pages get the
    // same bound through maxBodyBytes.
    if (html.size() > HtmlSource::kMaxPageBytes) {
        // Reported on a later turn, like every other outcome of a load.
        RunLoop::main().post([weak = kit::weak(this), generation] {
            auto self = weak.lock();
            if (self && generation == self->m_generation) {
                self->fail(WebViewError::Code::TooLarge, 0);
            }
        });
        return;
    }
    // The text is UTF-8 already: no charset to honour.
    preparePage(html, "text/html; charset=utf-8", baseUrl);
}

std::string WebView::stringByEvaluatingJavaScriptFromString(std::string_view script) {
    (void)script;
    return {};
}

double WebView::contentHeight() const {
    return m_document ? m_document->height() : 0;
}

double WebView::contentOffsetY() const {
    return m_scrollView->contentOffset().y;
}

void WebView::setContentOffsetY(double offset) {
    m_scrollView->setContentOffset({m_scrollView->contentOffset().x, offset});
}

std::string WebView::displayedText() const {
    return m_document ? m_document->text() : std::string();
}

// Loading.

bool WebView::shouldStart(const std::string& url, WebViewNavigationType type) {
    // With no delegate answering this question, the navigation goes ahead.
    if (auto d = answering<WebViewDelegate::ShouldStartLoadWithRequest>(m_delegate)) {
        return d->shouldStartLoadWithRequest(*this, url, type);
    }
    return true;
}

void WebView::cancelCurrentLoad() {
    if (!m_loading) {
        return;
    }
    // Raised before the delegate hears of it, so answers still on their way to main are already
    // stale. With load 4 running, this makes 5 and beginLoad then makes 6; an answer carrying 4 is
    // dropped.
    ++m_generation;
    fail(WebViewError::Code::Cancelled, 0);
}

void WebView::beginLoad(const std::string& url) {
    // Must come before m_url changes, since fail reports m_url and the cancelled address is the
    // old one.
    cancelCurrentLoad();
    ++m_generation;
    m_url = url;
    m_redirects = 0;
    m_loading = true;
    if (auto d = answering<WebViewDelegate::WebViewDidStartLoad>(m_delegate)) {
        d->webViewDidStartLoad(*this);
    }
    fetch(url);
}

void WebView::fetch(const std::string& url) {
    // Redirect targets come through here too, so a redirect to another scheme ends as
    // UnsupportedUrl.
    if (!url::isHttpOrHttps(url)) {
        // Reported on a later turn, like every other outcome of a load.
        RunLoop::main().post([weak = kit::weak(this), generation = m_generation] {
            auto self = weak.lock();
            if (self && generation == self->m_generation) {
                self->fail(WebViewError::Code::UnsupportedUrl, 0);
            }
        });
        return;
    }
    HttpRequest request;
    request.url = url;
    request.timeoutSeconds = m_timeoutSeconds;
    request.decodeContentEncoding = true;
    // Each redirect is a navigation the delegate decides on.
    request.followRedirects = false;
    request.maxBodyBytes = HtmlSource::kMaxPageBytes;
    // The fetch does not keep the view: a page nobody shows any more has nothing to tell.
    detach([weak = kit::weak(this), generation = m_generation, request = std::move(request)] {
        // Worker: the request.
        Fetched fetched;
        fetched.url = request.url;
        fetched.response = Http::send(request, &fetched.failure);
        RunLoop::main().post([weak, generation, fetched = std::move(fetched)]() mutable {
            // Main: the page, the delegate.
            if (auto self = weak.lock()) {
                self->didFetch(generation, std::move(fetched));
            }
        });
    });
}

void WebView::didFetch(std::uint64_t generation, Fetched fetched) {
    // The generation rejects answers to an older load; m_loading rejects one for a load that has
    // already ended, because fail does not raise the generation.
    if (generation != m_generation || !m_loading) {
        return;
    }
    if (!fetched.response) {
        const WebViewError::Code code =
            fetched.failure == HttpFailure::TimedOut   ? WebViewError::Code::TimedOut
            : fetched.failure == HttpFailure::TooLarge ? WebViewError::Code::TooLarge
                                                       : WebViewError::Code::CannotConnect;
        fail(code, 0);
        return;
    }
    const HttpResponse& response = *fetched.response;
    if (response.status >= 300 && response.status < 400 && !response.redirectUrl.empty()) {
        // Five redirects are followed; the sixth raises the count to 6 and fails. beginLoad resets
        // the count, while redirects within a load keep its generation.
        if (++m_redirects > kMaxRedirects) {
            fail(WebViewError::Code::TooManyRedirects, response.status);
            return;
        }
        if (!shouldStart(response.redirectUrl, WebViewNavigationType::Other)) {
            fail(WebViewError::Code::Cancelled, 0);
            return;
        }
        // The delegate may have started another load from its answer.
        if (generation != m_generation) {
            return;
        }
        m_url = response.redirectUrl;
        fetch(m_url);
        return;
    }
    // A 3xx reply without a redirect address gets past both checks, and its body is shown as a
    // page.
    if (response.status >= 400) {
        fail(WebViewError::Code::HttpStatus, response.status);
        return;
    }
    // m_url is by now the last redirect's target, so the page's base is where it was really found.
    preparePage(std::move(fetched.response->body), fetched.response->contentType, m_url);
}

void WebView::preparePage(std::string bytes, std::string contentType, const std::string& baseUrl) {
    // The size is read here on main, and the width travels with the document so that showPage can
    // record what the layout was made for.
    const double width = bounds().width();
    const double height = bounds().height();
    // A newer load or the view's going drops the answer; the work itself runs to its end.
    detach([weak = kit::weak(this),
            generation = m_generation,
            bytes = std::move(bytes),
            contentType = std::move(contentType),
            baseUrl,
            width,
            height] {
        // Worker: decoding, parsing and the first layout, which take seconds for a large page.
        auto document = HtmlDocument::create(HtmlSource::decode(bytes, contentType), baseUrl);
        document->layout(width, height);
        RunLoop::main().post([weak, generation, document = std::move(document), width]() mutable {
            // Main: from here on the document is main's alone.
            if (auto self = weak.lock()) {
                self->showPage(generation, std::move(document), width);
            }
        });
    });
}

void WebView::showPage(std::uint64_t generation,
                       std::shared_ptr<HtmlDocument> document,
                       double width) {
    if (generation != m_generation || !m_loading) {
        return;
    }
    m_document = std::move(document);
    // The document is captured as a raw pointer so that its own handler does not keep it alive. It
    // is only compared, never dereferenced: a call from a replaced document finds another one in
    // m_document and is ignored.
    m_document->setLayoutChangedHandler([weak = kit::weak(this), document = m_document.get()] {
        auto self = weak.lock();
        if (self && self->m_document.get() == document) {
            self->layoutChanged();
        }
    });
    // If the view was resized meanwhile, say from 320 to 480, this keeps 320 and the layout pass
    // requested below sees the difference and lays the page out again.
    m_laidOutWidth = width;
    m_pageView->setDocument(m_document);
    setNeedsLayout();
    updatePageSize();
    m_scrollView->setContentOffset({0, 0});
    setNeedsDisplay();
    // Cleared before the delegate is told, so a load it starts from webViewDidFinishLoad does not
    // report this one as cancelled.
    m_loading = false;
    m_document->startLoadingImages();
    if (auto d = answering<WebViewDelegate::WebViewDidFinishLoad>(m_delegate)) {
        d->webViewDidFinishLoad(*this);
    }
}

// Sets no scroll offset, unlike showPage, as the same page is still being read.
void WebView::layoutChanged() {
    updatePageSize();
    m_pageView->setNeedsDisplay();
}

// Clears m_loading first, so a load the delegate starts in its answer finds nothing to cancel.
// Cancellations reach the delegate but not the log; a status is added only when positive, as in
// "status 404".
void WebView::fail(WebViewError::Code code, long status) {
    m_loading = false;
    if (code != WebViewError::Code::Cancelled) {
        std::string message = "load of " + Http::addressForLog(m_url) + " failed: ";
        message += reasonText(code);
        if (status > 0) {
            message += ' ';
            message += std::to_string(status);
        }
        logInfo("web", message);
    }
    if (auto d = answering<WebViewDelegate::DidFailLoadWithError>(m_delegate)) {
        d->didFailLoadWithError(*this, WebViewError{code, status, m_url});
    }
}

// Layout and drawing.

void WebView::updatePageSize() {
    // What overflows the view's width, a wide table or picture, is reached by scrolling sideways.
    const double width = std::max(bounds().width(), m_document ? m_document->width() : 0.0);
    const double height = contentHeight();
    m_pageView->setFrame({0, 0, width, height});
    m_scrollView->setContentSize({width, height});
}

void WebView::layoutSubviews() {
    View::layoutSubviews();
    m_scrollView->setFrame(bounds());
    // The page is laid out for the view's width; only what cannot fit is wider.
    if (m_document && bounds().width() != m_laidOutWidth) {
        m_document->layoutInBackground(bounds().width(), bounds().height());
        // Recorded at once rather than when the layout is done, so further passes at this width do
        // not ask again. A change of height alone does not trigger a new layout.
        m_laidOutWidth = bounds().width();
        m_pageView->setNeedsDisplay();
    }
    updatePageSize();
}

// Touches.

void WebView::pageTapped(TapGestureRecognizer& sender) {
    // The recognizer may report other states; only Ended counts as a tap.
    if (!m_document || sender.state() != GestureState::Ended) {
        return;
    }
    // The page view's coordinates are the page's.
    const auto link = m_document->linkAtPoint(sender.locationInView(m_pageView.get()));
    setNeedsDisplay();
    if (!link) {
        return;
    }
    // The delegate is asked about jumps within the page too, since this comes before the fragment
    // check below.
    if (!shouldStart(*link, WebViewNavigationType::LinkClicked)) {
        return;
    }
    // A jump within the page shown: nothing to fetch.
    if (link->find('#') != std::string::npos && withoutFragment(*link) == withoutFragment(m_url) &&
        !m_url.empty()) {
        return;
    }
    beginLoad(*link);
}

}  // namespace kit
