/*
 * Shows one web page between a title bar and a status line. The address handed to create waits in
 * m_url until viewDidLoad has built the views, and the load starts there. From then on the web
 * view calls back through the delegate methods, which write the outcome into the status label that
 * statusText reads.
 */
#include "tools/gallery/GalleryWebScreen.h"

#include "kit/views/Button.h"
#include "kit/views/Label.h"
#include "kit/views/NavigationController.h"
#include "tools/gallery/Gallery.h"

namespace gallery {

namespace {

constexpr double kHeaderHeight = 64;
constexpr double kStatusHeight = 30;

// The address as the status line shows it: without its query, which may carry anything.
std::string shownAddress(const std::string& url) {
    // With neither mark present the search gives npos and the whole address is kept;
    // "a.html?k=1#x" becomes "a.html".
    return url.substr(0, url.find_first_of("?#"));
}

}  // namespace

std::shared_ptr<GalleryWebScreen> GalleryWebScreen::create(std::string url) {
    return std::shared_ptr<GalleryWebScreen>(new GalleryWebScreen(std::move(url)));
}

GalleryWebScreen::GalleryWebScreen(std::string url)
    : m_url(std::move(url)) {
}

void GalleryWebScreen::viewDidLoad() {
    ViewController::viewDidLoad();
    const auto& root = view();
    const double width = root->bounds().width();
    const double height = root->bounds().height();
    root->setBackgroundColor(kit::Color::fromRGB255(39, 39, 39));

    auto title = kit::Label::create({0, 26, width, 32});
    title->setText("网页");
    title->setFont(kit::Font::boldSystemFont(18));
    title->setTextColor(kit::Color::white());
    title->setTextAlignment(kit::TextAlignment::Center);
    root->addSubview(title);
    auto back = makeButton("返回", {8, 26, 56, 32});
    back->addTarget(
        kit::weak(this), &GalleryWebScreen::backTouchDown, kit::ControlEvent::TouchUpInside);
    root->addSubview(back);

    // The page gets the height left between header and status line: on a 568 point view that is
    // 568 - 64 - 30 = 474.
    m_webView =
        kit::WebView::create({0, kHeaderHeight, width, height - kHeaderHeight - kStatusHeight});
    m_webView->setDelegate(kit::weak(this));
    root->addSubview(m_webView);

    m_status = kit::Label::create({10, height - kStatusHeight, width - 20, kStatusHeight});
    m_status->setFont(kit::Font::systemFont(12));
    m_status->setTextColor(kit::Color::grey(0.85));
    m_status->setLineBreakMode(kit::LineBreakMode::TruncateMiddle);
    root->addSubview(m_status);

    if (m_url.empty()) {
        m_status->setText("没有网页地址");
        return;
    }
    m_status->setText("正在加载…");
    // Starts last because the delegate methods write to m_status without a null check, so the
    // label has to exist before a load can report anything.
    m_webView->loadRequest(m_url);
}

std::string GalleryWebScreen::statusText() const {
    // The label is made in viewDidLoad, so a screen whose view has not loaded yet answers with an
    // empty text.
    return m_status ? m_status->text() : "";
}

// Actions.

void GalleryWebScreen::backTouchDown(kit::Button&) {
    if (auto navigation = navigationController()) {
        navigation->popViewControllerAnimated(true);
    }
}

// kit::WebViewDelegate

bool GalleryWebScreen::shouldStartLoadWithRequest(kit::WebView&,
                                                  const std::string& url,
                                                  kit::WebViewNavigationType navigationType) {
    // Other kinds of navigation go ahead too, but leave the status text as it was.
    if (navigationType == kit::WebViewNavigationType::LinkClicked) {
        m_status->setText("打开链接：" + shownAddress(url));
    }
    return true;
}

void GalleryWebScreen::webViewDidFinishLoad(kit::WebView& webView) {
    m_status->setText("加载完成：" + shownAddress(webView.url()));
}

void GalleryWebScreen::didFailLoadWithError(kit::WebView&, const kit::WebViewError& error) {
    // A newer navigation took over; its own answer follows.
    if (error.code == kit::WebViewError::Code::Cancelled) {
        return;
    }
    // error.status is read for the HttpStatus code alone; the remaining codes share one connection
    // text.
    m_status->setText(error.code == kit::WebViewError::Code::HttpStatus
                          ? "加载失败：HTTP " + std::to_string(error.status)
                          : "加载失败：无法连接");
}

}  // namespace gallery
