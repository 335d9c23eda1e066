#pragma once

#include "kit/views/View.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace kit {

class HtmlDocument;
class ScrollView;
class TapGestureRecognizer;
class WebPageView;
class WebView;

// Why a navigation is asked about. This view starts only LinkClicked (a tapped link) and Other
// (a load from code, a redirect).
enum class WebViewNavigationType {
    LinkClicked,
    FormSubmitted,
    BackForward,
    Reload,
    FormResubmitted,
    Other
};

// Why a load failed. CannotConnect: no reply (refused, unreachable, a broken exchange).
// HttpStatus: the server answered 400 or more, kept in `status`. Cancelled: a newer navigation
// took over, or the delegate refused a redirect. TooLarge: the page is larger than the view
// shows (HtmlSource::kMaxPageBytes).
struct WebViewError {
    enum class Code {
        UnsupportedUrl,
        CannotConnect,
        TimedOut,
        HttpStatus,
        TooManyRedirects,
        Cancelled,
        TooLarge
    };
    Code code = Code::CannotConnect;
    long status = 0;
    // The address that failed.
    std::string url;
};

// What a web view asks and tells the object that steers it; each method is optional.
class WebViewDelegate {
public:
    virtual ~WebViewDelegate() = default;

    struct ShouldStartLoadWithRequest {
        virtual ~ShouldStartLoadWithRequest() = default;
        // Asked before every navigation with its absolute address (a link's href resolved
        // against the page); false and nothing loads.
        virtual bool shouldStartLoadWithRequest(WebView& webView,
                                                const std::string& url,
                                                WebViewNavigationType navigationType) = 0;
    };
    struct WebViewDidStartLoad {
        virtual ~WebViewDidStartLoad() = default;
        virtual void webViewDidStartLoad(WebView& webView) = 0;
    };
    struct WebViewDidFinishLoad {
        virtual ~WebViewDidFinishLoad() = default;
        // The page is laid out and shown; its pictures fill in after.
        virtual void webViewDidFinishLoad(WebView& webView) = 0;
    };
    struct DidFailLoadWithError {
        virtual ~DidFailLoadWithError() = default;
        virtual void didFailLoadWithError(WebView& webView, const WebViewError& error) = 0;
    };
};

// Shows a web page: fetched off main with kit::Http (GET, its text in the charset the reply or
// the page declares, else UTF-8) or given as HTML text, parsed and laid out off main by litehtml
// with the default stylesheet, pictures through the image cache, no scripts. A page larger than
// HtmlSource::kMaxPageBytes fails its load (TooLarge). A tapped link asks the delegate and loads
// here when allowed. White and opaque unless told otherwise; set opaque off and a clear
// background for a see-through page. Main thread only.
//
// The page scrolls in the view's own scroll view (scrollView()), which a screen may steer:
// vertically, and sideways where the page is wider than the view; a tap that did not drag
// follows a link.
class WebView : public View {
public:
    static std::shared_ptr<WebView> create(const Rect& frame = {});
    ~WebView() override;

    void setDelegate(std::weak_ptr<WebViewDelegate> delegate) { m_delegate = std::move(delegate); }
    [[nodiscard]] const std::weak_ptr<WebViewDelegate>& delegate() const { return m_delegate; }

    // Asks the delegate (Other), then loads the address in place of the current page.
    void loadRequest(const std::string& url);
    // Asks the delegate (Other) with the base address, or "about:blank" without one, then shows
    // the text; relative addresses in it resolve against `baseUrl`.
    void loadHTMLString(const std::string& html, const std::string& baseUrl);
    // There are no scripts: always "".
    [[nodiscard]] std::string stringByEvaluatingJavaScriptFromString(std::string_view script);

    [[nodiscard]] bool isLoading() const { return m_loading; }
    // The address of the page shown or being loaded ("" for none).
    [[nodiscard]] const std::string& url() const { return m_url; }
    // No progress for this long fails a page fetch.
    void setTimeoutSeconds(double seconds) { m_timeoutSeconds = seconds; }

    // The page's laid-out height in points (0 without a page).
    [[nodiscard]] double contentHeight() const;
    // The scroll view's vertical offset.
    [[nodiscard]] double contentOffsetY() const;
    void setContentOffsetY(double offset);
    [[nodiscard]] const std::shared_ptr<ScrollView>& scrollView() const { return m_scrollView; }

    // The shown page, for tests and the seam above; null before the first page.
    [[nodiscard]] const std::shared_ptr<HtmlDocument>& document() const { return m_document; }

    // kit::View:
    [[nodiscard]] std::string displayedText() const override;

protected:
    WebView() = default;
    void initWithFrame(const Rect& frame);

    // kit::View:
    void layoutSubviews() override;

private:
    // The page fetched and what the server said; the worker fills it.
    struct Fetched;

    // Asks the delegate; false when it refuses.
    [[nodiscard]] bool shouldStart(const std::string& url, WebViewNavigationType type);
    // Ends the navigation under way, telling the delegate it was cancelled.
    void cancelCurrentLoad();
    void beginLoad(const std::string& url);
    void fetch(const std::string& url);
    void didFetch(std::uint64_t generation, Fetched fetched);
    // Parses and lays out the page on a worker; `contentType` names its charset, if it has one.
    void preparePage(std::string bytes, std::string contentType, const std::string& baseUrl);
    void showPage(std::uint64_t generation, std::shared_ptr<HtmlDocument> document, double width);
    void layoutChanged();
    // The page view and the scroll range follow the document's laid-out height.
    void updatePageSize();
    void fail(WebViewError::Code code, long status);

    void pageTapped(TapGestureRecognizer& sender);

    std::weak_ptr<WebViewDelegate> m_delegate;
    std::shared_ptr<HtmlDocument> m_document;
    std::shared_ptr<ScrollView> m_scrollView;
    // Draws the document inside the scroll view, in page coordinates.
    std::shared_ptr<WebPageView> m_pageView;
    std::string m_url;
    double m_timeoutSeconds = 30;
    double m_laidOutWidth = -1;
    // Each navigation's number; answers for an older one are dropped.
    std::uint64_t m_generation = 0;
    int m_redirects = 0;
    bool m_loading = false;
};

}  // namespace kit
