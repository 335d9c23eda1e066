#pragma once

#include "kit/views/ViewController.h"
#include "kit/web/WebView.h"

#include <memory>
#include <string>

namespace kit {
class Button;
class Label;
}  // namespace kit

namespace gallery {

// A web page fetched from an address: its text, a picture that arrives after the page, and a
// link that the screen's delegate hears about before it opens.
class GalleryWebScreen : public kit::ViewController,
                         public kit::WebViewDelegate,
                         public kit::WebViewDelegate::ShouldStartLoadWithRequest,
                         public kit::WebViewDelegate::WebViewDidFinishLoad,
                         public kit::WebViewDelegate::DidFailLoadWithError {
public:
    static std::shared_ptr<GalleryWebScreen> create(std::string url);

    [[nodiscard]] const std::shared_ptr<kit::WebView>& webView() const { return m_webView; }
    // What the page last did, as the screen's status line says it.
    [[nodiscard]] std::string statusText() const;

    void backTouchDown(kit::Button& sender);

    // kit::WebViewDelegate::ShouldStartLoadWithRequest:
    bool shouldStartLoadWithRequest(kit::WebView& webView,
                                    const std::string& url,
                                    kit::WebViewNavigationType navigationType) override;
    // kit::WebViewDelegate::WebViewDidFinishLoad:
    void webViewDidFinishLoad(kit::WebView& webView) override;
    // kit::WebViewDelegate::DidFailLoadWithError:
    void didFailLoadWithError(kit::WebView& webView, const kit::WebViewError& error) override;

protected:
    explicit GalleryWebScreen(std::string url);

    // kit::ViewController:
    void viewDidLoad() override;

private:
    std::string m_url;
    std::shared_ptr<kit::WebView> m_webView;
    std::shared_ptr<kit::Label> m_status;
};

}  // namespace gallery
