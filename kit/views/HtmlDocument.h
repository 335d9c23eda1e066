#pragma once

#include "kit/base/Object.h"
#include "kit/graphics/Geometry.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace kit {

class DrawingContext;
class Image;

// One parsed web page, laid out for a width: litehtml with the bundle's default stylesheet
// (web/master.css), no scripts, its tree bounded first (HtmlSource). Its pictures load through
// the shared image cache; those that arrive in one turn of the run loop lay the page out again
// once. Coordinates are the page's, in points. Made and first laid out on any one thread, then
// handed to main, where it stays.
class HtmlDocument : public Object {
public:
    // Parses at once (the page's text is UTF-8); relative addresses resolve against `baseUrl`.
    // Any thread.
    static std::shared_ptr<HtmlDocument> create(std::string_view html, std::string baseUrl);
    ~HtmlDocument() override;

    // Lays the page out for `width` points; `viewportHeight` answers the page's media queries.
    // On the thread that made the document until it is handed to main.
    void layout(double width, double viewportHeight);
    // Asks for the pictures the page refers to. Main thread, once the document is there.
    void startLoadingImages();
    // The laid-out size (0 before the first layout).
    [[nodiscard]] double width() const;
    [[nodiscard]] double height() const;

    // Draws the page with its top left at `origin` of the context's user space, painting only
    // what falls inside `clip` (user space too).
    void draw(DrawingContext& context, Point origin, const Rect& clip);

    // The link under a point of the page: its href as written and resolved against the base;
    // none where there is no link.
    [[nodiscard]] std::optional<std::string> linkAtPoint(Point point);
    [[nodiscard]] std::string resolveUrl(std::string_view href) const;
    [[nodiscard]] const std::string& baseUrl() const;
    // The page's text, as the reader sees it in order.
    [[nodiscard]] std::string text() const;

    // Pictures asked for that have not answered yet.
    [[nodiscard]] int pendingImageCount() const;
    // Layouts so far, the first included.
    [[nodiscard]] int layoutCountForTesting() const { return m_layoutCount; }
    // Runs after pictures answered and the page was laid out again (its size may change).
    void setImagesChangedHandler(std::function<void()> handler);

protected:
    HtmlDocument();
    void initWithHtml(std::string_view html, std::string baseUrl);

private:
    // The container, the parsed tree and litehtml's context; litehtml stays out of this header.
    struct State;

    void imageDidArrive(const std::string& url, std::shared_ptr<Image> image);
    void layoutForImages();

    std::unique_ptr<State> m_state;
    std::function<void()> m_imagesChanged;
    double m_layoutWidth = 0;
    double m_viewportHeight = 0;
    int m_layoutCount = 0;
    bool m_laidOut = false;
    bool m_imageLayoutPosted = false;
};

}  // namespace kit
