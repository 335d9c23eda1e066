/*
 * Keeps the list of shown overlays and draws them in the order they were shown, so a later one
 * lies on top. Each overlay wraps its own window with one view for the content. Showing and hiding
 * edit the list and ask the key window for a frame; drawing then lays out and renders each overlay
 * window at its frame's origin. The list holds weak references, so an overlay lives only as long
 * as someone else owns it.
 */
#include "kit/views/StatusBarOverlay.h"

#include "kit/base/Check.h"
#include "kit/dispatch/RunLoop.h"
#include "kit/graphics/Color.h"
#include "kit/graphics/DrawingContext.h"
#include "kit/views/Window.h"

#include <algorithm>

namespace kit {

namespace {

std::vector<std::weak_ptr<StatusBarOverlay>>& shownSlot() {
    static auto* s_shown = new std::vector<std::weak_ptr<StatusBarOverlay>>;
    return *s_shown;
}

// The app's window draws the frame the host shows; a change of what lies over it must ask it
// for a new one.
void markAppWindow() {
    if (auto window = Window::keyWindow()) {
        window->markNeedsRender();
    }
}

}  // namespace

std::shared_ptr<StatusBarOverlay> StatusBarOverlay::create(const Rect& frame) {
    KIT_DCHECK(RunLoop::isMainThread());
    std::shared_ptr<StatusBarOverlay> self(new StatusBarOverlay);
    self->m_window = Window::create(frame);
    // A window is hidden until made visible; this one is shown by the host's drawing instead,
    // so it is never made key.
    self->m_window->setHidden(false);
    self->m_window->setBackgroundColor(Color::clear());
    self->m_window->setUserInteractionEnabled(false);
    // In window coordinates, hence the zero origin; the frame's own origin is applied when
    // drawing.
    self->m_view = View::create({0, 0, frame.width(), frame.height()});
    self->m_window->addSubview(self->m_view);
    return self;
}

StatusBarOverlay::~StatusBarOverlay() {
    // The weak list entry has already expired, but the overlay's last image needs a fresh frame to
    // vanish.
    if (m_visible) {
        markAppWindow();
    }
}

const std::shared_ptr<View>& StatusBarOverlay::view() const {
    return m_view;
}

void StatusBarOverlay::show() {
    KIT_DCHECK(RunLoop::isMainThread());
    if (m_visible) {
        return;
    }
    m_visible = true;
    // The check above keeps an overlay from being listed twice; showing it again after hide puts
    // it on top.
    shownSlot().push_back(std::static_pointer_cast<StatusBarOverlay>(retain(this)));
    m_window->markNeedsRender();
    markAppWindow();
}

void StatusBarOverlay::hide() {
    KIT_DCHECK(RunLoop::isMainThread());
    if (!m_visible) {
        return;
    }
    m_visible = false;
    auto& shown = shownSlot();
    // Also sweeps out entries whose overlay was destroyed while shown.
    shown.erase(std::remove_if(shown.begin(),
                               shown.end(),
                               [this](const auto& weak) {
                                   auto overlay = weak.lock();
                                   return !overlay || overlay.get() == this;
                               }),
                shown.end());
    markAppWindow();
}

std::vector<std::shared_ptr<StatusBarOverlay>> StatusBarOverlay::visibleOverlays() {
    // Strong references keep each overlay alive while the caller works through the result.
    std::vector<std::shared_ptr<StatusBarOverlay>> overlays;
    for (const auto& weak : shownSlot()) {
        if (auto overlay = weak.lock()) {
            overlays.push_back(std::move(overlay));
        }
    }
    return overlays;
}

bool StatusBarOverlay::anyNeedsRender() {
    const auto overlays = visibleOverlays();
    return std::any_of(overlays.begin(), overlays.end(), [](const auto& overlay) {
        return overlay->m_window->needsRender();
    });
}

void StatusBarOverlay::drawVisibleOverlays(DrawingContext& context) {
    for (const auto& overlay : visibleOverlays()) {
        overlay->m_window->layoutIfNeeded();
        // Cleared before rendering, so a request made while drawing survives for the next frame.
        overlay->m_window->clearNeedsRender();
        const Rect frame = overlay->m_window->frame();
        // Undoes the translation after each pass; otherwise overlays at y 20 and 40 would put the
        // second at 60.
        DrawingContext::Saved saved(context);
        context.translate(frame.x(), frame.y());
        overlay->m_window->renderInContext(context);
    }
}

}  // namespace kit
