/*
 * Turns HTML into a litehtml tree and keeps that tree on one thread at a time while it is laid
 * out, drawn and tapped. After the first layout, main starts each later one: it takes a picture of
 * the shown area, gives the tree to a worker by setting m_layingOut, and takes it back in
 * didLayOutInBackground. While that flag is set, draw shows the picture, linkAtPoint and text
 * answer empty, and arriving images wait in m_arrivedMeanwhile. Requests made during a layout
 * collapse into one more, with the latest size.
 */
#include "kit/web/HtmlDocument.h"

#include "kit/base/Check.h"
#include "kit/base/Log.h"
#include "kit/dispatch/RunLoop.h"
#include "kit/dispatch/Threads.h"
#include "kit/foundation/Files.h"
#include "kit/foundation/Paths.h"
#include "kit/graphics/DrawingContext.h"
#include "kit/graphics/Image.h"
#include "kit/net/ImageCache.h"
#include "kit/views/Screen.h"
#include "kit/web/HtmlContainer.h"
#include "kit/web/HtmlSource.h"

#include <litehtml.h>

#include <algorithm>
#include <cmath>
#include <utility>

namespace kit {

namespace {

// Parsed once: litehtml keeps the default stylesheet in its context, which every page shares.
litehtml::context& sharedContext() {
    // The static's initialiser runs once even when several threads create pages together. The
    // context is never freed, so a document destroyed late still finds it.
    static litehtml::context* const s_context = [] {
        auto* context = new litehtml::context;
        const auto path = Paths::bundlePath("web/master.css");
        if (const auto css = files::read(path)) {
            context->load_master_stylesheet(css->c_str());
        } else {
            // Without it every element is inline and a page reads as one long line.
            logError("web", "default stylesheet missing: " + path.string());
        }
        return context;
    }();
    return *s_context;
}

int floorInt(double value) {
    return static_cast<int>(std::floor(value));
}

int ceilInt(double value) {
    return static_cast<int>(std::ceil(value));
}

}  // namespace

struct HtmlDocument::State {
    explicit State(std::string baseUrl)
        : container(std::move(baseUrl)) {}
    ~State() {
        // The tree calls the container while it goes (fonts), so it goes first.
        document.reset();
    }

    HtmlContainer container;
    std::shared_ptr<litehtml::document> document;
};

std::shared_ptr<HtmlDocument> HtmlDocument::create(std::string_view html, std::string baseUrl) {
    std::shared_ptr<HtmlDocument> self(new HtmlDocument);
    self->initWithHtml(html, std::move(baseUrl));
    return self;
}

HtmlDocument::HtmlDocument() = default;

HtmlDocument::~HtmlDocument() = default;

void HtmlDocument::initWithHtml(std::string_view html, std::string baseUrl) {
    // The State is on the heap and made before parsing, because the tree keeps the container's
    // address and calls it while being built.
    m_state = std::make_unique<State>(std::move(baseUrl));
    const std::string text = HtmlSource::bounded(html);
    m_state->document =
        litehtml::document::createFromUTF8(text.c_str(), &m_state->container, &sharedContext());
}

void HtmlDocument::layout(double width, double viewportHeight) {
    m_layoutWidth = width;
    m_viewportHeight = viewportHeight;
    const LaidOutSize size = render(width, viewportHeight);
    m_width = size.width;
    m_height = size.height;
    m_laidOut = true;
    ++m_layoutCount;
}

HtmlDocument::LaidOutSize HtmlDocument::render(double width, double viewportHeight) {
    if (!m_state->document) {
        return {};
    }
    // The size goes in before media_changed, which asks the container for its features and matches
    // the media queries against them. Rounding down keeps the page within the width: 320.7 becomes
    // 320, while 0.4 becomes 1 rather than 0.
    m_state->container.setViewportSize({width, viewportHeight});
    m_state->document->media_changed();
    m_state->document->render(std::max(1, floorInt(width)));
    m_state->container.didLayout();
    return {double(m_state->document->width()), double(m_state->document->height())};
}

void HtmlDocument::layoutInBackground(double width, double viewportHeight) {
    KIT_DCHECK(RunLoop::isMainThread());
    m_layoutWidth = width;
    m_viewportHeight = viewportHeight;
    // The tree is the worker's now, so only the newest size is kept. Three calls during one layout
    // end in a single further layout, at the third call's size.
    if (m_layingOut) {
        m_layoutAgain = true;
        return;
    }
    // The picture must come before the flag: freezeShownArea goes through draw, which stops using
    // the tree once m_layingOut is set.
    freezeShownArea();
    m_layingOut = true;
    ++m_layoutCount;
    // The strong reference keeps the document alive for the worker, then is moved, not copied,
    // into the posted task, which leaves the worker holding none.
    detach([self = kit::retain(this), width, viewportHeight]() mutable {
        // Worker: main keeps off the tree until the answer is back.
        const LaidOutSize size = self->render(width, viewportHeight);
        RunLoop::main().post([self = std::move(self), size] {
            // Main: the tree is main's again.
            self->didLayOutInBackground(size);
        });
    });
}

void HtmlDocument::didLayOutInBackground(LaidOutSize size) {
    m_layingOut = false;
    m_width = size.width;
    m_height = size.height;
    m_laidOut = true;
    m_frozen.reset();
    for (auto& [url, image] : std::exchange(m_arrivedMeanwhile, {})) {
        m_state->container.setImage(url, std::move(image));
        m_layoutAgain = true;
    }
    m_state->container.requestNewImages();
    // Emptied before the new layout starts, so that only requests made during that one set it
    // again. The handler below then sees the finished size, though isLayingOut may already be true
    // again.
    if (std::exchange(m_layoutAgain, false)) {
        layoutInBackground(m_layoutWidth, m_viewportHeight);
    }
    if (m_layoutChanged) {
        m_layoutChanged();
    }
}

void HtmlDocument::freezeShownArea() {
    m_frozen.reset();
    const Rect area = m_shownArea.standardized();
    if (!m_laidOut || area.isEmpty()) {
        return;
    }
    auto context = DrawingContext::create(area.size, false, Screen::main().scale());
    if (!context) {
        return;
    }
    // Shifting the origin puts the area's corner at 0,0 of the bitmap. For an area starting at y
    // 300 the origin is -300, and draw records 0 + 300 as the shown area, so m_shownArea comes out
    // unchanged.
    draw(*context, Point{-area.minX(), -area.minY()}, Rect{Point{0, 0}, area.size});
    m_frozen = context->makeImage();
    m_frozenArea = area;
}

void HtmlDocument::startLoadingImages() {
    KIT_DCHECK(RunLoop::isMainThread());
    // The container belongs to this document and keeps the request, so a strong capture would be a
    // cycle. An answer that comes after the document is gone is dropped.
    m_state->container.setImageRequest([weak = kit::weak(this)](const std::string& url) {
        ImageCache::shared().loadImage(url, [weak, url](std::shared_ptr<Image> image) {
            if (auto self = weak.lock()) {
                self->imageDidArrive(url, std::move(image));
            }
        });
    });
}

void HtmlDocument::draw(DrawingContext& context, Point origin, const Rect& clip) {
    const Rect area = clip.standardized();
    if (m_layingOut) {
        if (m_frozen) {
            DrawingContext::Saved saved(context);
            context.clipToRect(area);
            context.drawImage(
                *m_frozen,
                Rect{Point{origin.x + m_frozenArea.minX(), origin.y + m_frozenArea.minY()},
                     m_frozenArea.size});
        }
        return;
    }
    if (!m_state->document || !m_laidOut) {
        return;
    }
    m_shownArea = Rect{Point{area.minX() - origin.x, area.minY() - origin.y}, area.size};
    // Widened to whole units so that partly covered ones are painted: 10.4 to 20.2 becomes 10 with
    // a width of 11. The exact clip below trims the surplus.
    const litehtml::position box(floorInt(area.minX()),
                                 floorInt(area.minY()),
                                 ceilInt(area.maxX()) - floorInt(area.minX()),
                                 ceilInt(area.maxY()) - floorInt(area.minY()));
    DrawingContext::Saved saved(context);
    context.clipToRect(area);
    m_state->document->draw(HtmlContainer::handleFor(context),
                            static_cast<int>(std::lround(origin.x)),
                            static_cast<int>(std::lround(origin.y)),
                            &box);
}

std::optional<std::string> HtmlDocument::linkAtPoint(Point point) {
    if (!m_state->document || !m_laidOut || m_layingOut) {
        return std::nullopt;
    }
    const int x = floorInt(point.x);
    const int y = floorInt(point.y);
    litehtml::position::vector redraw;
    (void)m_state->container.takeClickedHref();
    bool restyled = m_state->document->on_lbutton_down(x, y, x, y, redraw);
    // The call stands left of the ||, so it runs even when the press already reported a change.
    restyled = m_state->document->on_lbutton_up(x, y, x, y, redraw) || restyled;
    // No pointer hovers on a touch screen: the press leaves no :hover behind.
    restyled = m_state->document->on_mouse_leave(redraw) || restyled;
    const std::string href = m_state->container.takeClickedHref();
    if (restyled) {
        layoutInBackground(m_layoutWidth, m_viewportHeight);
    }
    if (href.empty()) {
        return std::nullopt;
    }
    return m_state->container.resolve(href);
}

std::string HtmlDocument::resolveUrl(std::string_view href) const {
    return m_state->container.resolve(std::string(href));
}

const std::string& HtmlDocument::baseUrl() const {
    return m_state->container.baseUrl();
}

std::string HtmlDocument::text() const {
    std::string text;
    if (!m_layingOut && m_state->document && m_state->document->root()) {
        m_state->document->root()->get_text(text);
    }
    return text;
}

int HtmlDocument::pendingImageCount() const {
    // Answers held back have not reached the container, which still counts them: 5 there with 2
    // waiting gives 3.
    return m_state->container.pendingImageCount() - static_cast<int>(m_arrivedMeanwhile.size());
}

void HtmlDocument::setLayoutChangedHandler(std::function<void()> handler) {
    m_layoutChanged = std::move(handler);
}

void HtmlDocument::imageDidArrive(const std::string& url, std::shared_ptr<Image> image) {
    if (m_layingOut) {
        // The worker reads the pictures while it lays out.
        m_arrivedMeanwhile.emplace_back(url, std::move(image));
        return;
    }
    m_state->container.setImage(url, std::move(image));
    if (!m_laidOut || !m_state->document || m_imageLayoutPosted) {
        return;
    }
    // Every layout is of the whole page: the pictures of one turn share one.
    m_imageLayoutPosted = true;
    RunLoop::main().post([weak = kit::weak(this)] {
        auto self = weak.lock();
        if (!self) {
            return;
        }
        // Cleared before the layout, so that a picture arriving in a later turn can post again.
        self->m_imageLayoutPosted = false;
        self->layoutInBackground(self->m_layoutWidth, self->m_viewportHeight);
    });
}

}  // namespace kit
