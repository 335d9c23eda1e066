#pragma once

#include "kit/base/Object.h"
#include "kit/graphics/Geometry.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kit {

class DrawingContext;
class Image;

// One parsed web page, laid out for a width: litehtml with the bundle's default stylesheet
// (web/master.css), no scripts, its tree bounded first (HtmlSource). Its pictures load through
// the shared image cache; those that arrive in one turn of the run loop lay the page out again
// once. Coordinates are the page's, in points. Made and first laid out on any one thread, then
// handed to main, where it stays: later layouts run on a worker, and meanwhile the document
// shows a picture of what it showed last and answers no taps.
class HtmlDocument : public Object {
public:
    // Parses at once (the page's text is UTF-8); relative addresses resolve against `baseUrl`.
    // Any thread.
    static std::shared_ptr<HtmlDocument> create(std::string_view html, std::string baseUrl);
    ~HtmlDocument() override;

    // Lays the page out for `width` points, at once; `viewportHeight` answers the page's media
    // queries. On the thread that made the document, before it is handed to main.
    void layout(double width, double viewportHeight);
    // Lays the page out again on a worker (after one under way, if any); the changed handler
    // runs when it is done. Main thread.
    void layoutInBackground(double width, double viewportHeight);
    // A layout is running on a worker. Main thread.
    [[nodiscard]] bool isLayingOut() const { return m_layingOut; }
    // Asks for the pictures the page refers to. Main thread, once the document is there.
    void startLoadingImages();
    // The laid-out size (0 before the first layout).
    [[nodiscard]] double width() const { return m_width; }
    [[nodiscard]] double height() const { return m_height; }

    // Draws the page with its top left at `origin` of the context's user space, painting only
    // what falls inside `clip` (user space too). `clip` less `origin` is also what a layout in
    // the background shows meanwhile, as a picture.
    void draw(DrawingContext& context, Point origin, const Rect& clip);

    // The link under a point of the page: its href as written and resolved against the base;
    // none where there is no link, and while a layout runs.
    [[nodiscard]] std::optional<std::string> linkAtPoint(Point point);
    [[nodiscard]] std::string resolveUrl(std::string_view href) const;
    [[nodiscard]] const std::string& baseUrl() const;
    // The page's text, as the reader sees it in order ("" while a layout runs).
    [[nodiscard]] std::string text() const;

    // Pictures asked for that have not answered yet.
    [[nodiscard]] int pendingImageCount() const;
    // Layouts so far, the first included.
    [[nodiscard]] int layoutCountForTesting() const { return m_layoutCount; }
    // Runs on main after the page was laid out again (its size may change).
    void setLayoutChangedHandler(std::function<void()> handler);

protected:
    HtmlDocument();
    void initWithHtml(std::string_view html, std::string baseUrl);

private:
    // The container, the parsed tree and litehtml's context; litehtml stays out of this header.
    struct State;
    struct LaidOutSize {
        double width = 0;
        double height = 0;
    };

    // Worker, while main keeps off the tree: renders and answers the laid-out size.
    [[nodiscard]] LaidOutSize render(double width, double viewportHeight);
    void didLayOutInBackground(LaidOutSize size);
    void imageDidArrive(const std::string& url, std::shared_ptr<Image> image);
    // Takes a picture of the area last drawn, shown while the tree is being laid out.
    void freezeShownArea();

    std::unique_ptr<State> m_state;
    std::function<void()> m_layoutChanged;
    // Pictures that answered while a layout ran; given to the tree once it is done.
    std::vector<std::pair<std::string, std::shared_ptr<Image>>> m_arrivedMeanwhile;
    std::shared_ptr<Image> m_frozen;
    Rect m_frozenArea;
    Rect m_shownArea;
    double m_layoutWidth = 0;
    double m_viewportHeight = 0;
    double m_width = 0;
    double m_height = 0;
    int m_layoutCount = 0;
    bool m_laidOut = false;
    bool m_layingOut = false;
    // Another layout is asked for after the one running.
    bool m_layoutAgain = false;
    bool m_imageLayoutPosted = false;
};

}  // namespace kit
