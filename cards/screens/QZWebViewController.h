#pragma once

#include "kit/web/WebView.h"
#include "ui/QZBasicViewController.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class ScreenOpener;

// The in-app web page: one served page under a title bar with a back button. A "http://card:"
// link opens that card's page through the opener; a link to the page's own address (scheme,
// host, port and path) loads in place; any other http or https link opens a new web page on
// top, handed the same opener. Redirects are followed in place or, to another page, on a new
// page; the depth of such pages is carried along and bounded, so a redirect cycle ends. The
// page is fetched here and shown with its own background made transparent after its styles.
// Main thread only.
class QZWebViewController : public QZBasicViewController,
                            public kit::WebViewDelegate,
                            public kit::WebViewDelegate::ShouldStartLoadWithRequest,
                            public kit::WebViewDelegate::WebViewDidFinishLoad {
public:
    // Pages a chain of redirects may open, one on top of the other.
    static constexpr int kMaxRedirectDepth = 5;
    static constexpr const char* kCardLinkPrefix = "http://card:";

    // Without an address: a title bar and no web view. `redirectDepth` counts the pages a
    // chain of redirects has opened before this one.
    static std::shared_ptr<QZWebViewController> create(std::shared_ptr<ScreenOpener> opener,
                                                       std::string url,
                                                       int redirectDepth = 0);

    std::string url_newWeb;
    std::shared_ptr<kit::WebView> webView;

    [[nodiscard]] int redirectDepth() const { return m_redirectDepth; }
    // Whether two addresses name the same page: scheme, host, port and path.
    [[nodiscard]] static bool isSamePage(const std::string& a, const std::string& b);
    // The card id of a card link ("http://card:123/" is "123"); none for another address.
    [[nodiscard]] static std::optional<std::string> cardIdOfLink(const std::string& url);

    void addTopView();
    void addWebView();

    // kit::WebViewDelegate::ShouldStartLoadWithRequest: every navigation is decided here.
    bool shouldStartLoadWithRequest(kit::WebView& view,
                                    const std::string& url,
                                    kit::WebViewNavigationType navigationType) override;
    // kit::WebViewDelegate::WebViewDidFinishLoad:
    void webViewDidFinishLoad(kit::WebView& view) override;
    // CustomTopViewDelegate::LeftTouchDown:
    void leftTouchDown(kit::Button& sender) override;

protected:
    QZWebViewController() = default;

    // kit::ViewController:
    void viewDidLoad() override;

private:
    struct Fetched;

    // Fetches the address off main and shows it in this page.
    void loadInPlace(const std::string& url);
    void didFetch(std::uint64_t generation, Fetched fetched);
    // A navigation that does not show in this page as it is: a card, this page again, or a
    // new page. A redirect carries the depth on; a link starts again from 0.
    void follow(const std::string& url, bool isRedirect);
    bool push(std::shared_ptr<kit::ViewController> screen);

    std::shared_ptr<ScreenOpener> m_opener;
    int m_redirectDepth = 0;
    // Redirects followed in place since the last load this page started.
    int m_redirectsInPlace = 0;
    // The number of the newest fetch; older answers are dropped.
    std::uint64_t m_generation = 0;
    // The address being handed to the web view, which asks about it once more.
    std::optional<std::string> m_showing;
};
