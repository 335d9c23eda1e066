/*
 * Composes the window, keyboard, status bar and overlays into one reused drawing context and
 * passes it to the back end. Loops and snapshots both go through renderIfNeeded(), which lays out,
 * checks for changes, then calls render() and present().
 */
#include "kit/host/Host.h"

#include "kit/base/Check.h"
#include "kit/base/Log.h"
#include "kit/dispatch/RunLoop.h"
#include "kit/graphics/DrawingContext.h"
#include "kit/graphics/Image.h"
#include "kit/views/Keyboard.h"
#include "kit/views/Screen.h"
#include "kit/views/StatusBar.h"
#include "kit/views/StatusBarOverlay.h"
#include "kit/views/Window.h"

#include <fstream>
#include <system_error>

namespace kit {

namespace {

// Whether the window's own background paints every pixel of the frame opaquely, so that a
// clear before it would only be painted over.
bool coversFrame(const Window& window, Size size) {
    const Color background = window.presentationBackgroundColor();
    const Rect bounds = window.presentationBounds();
    return !window.isHidden() && window.presentationAlpha() >= 1 && !background.isPattern() &&
           background.a >= 1 && window.cornerRadius() <= 0 && window.shadowOpacity() <= 0 &&
           bounds.width() >= size.width && bounds.height() >= size.height;
}

}  // namespace

Host::Host(std::shared_ptr<Window> window)
    : m_window(std::move(window)) {
    KIT_CHECK(m_window);
}

Host::~Host() = default;

bool Host::renderIfNeeded() {
    KIT_DCHECK(RunLoop::isMainThread());
    // Layout first: it may itself ask for a new frame.
    m_window->layoutIfNeeded();
    // A missing frame counts as a change, so the first call draws even when nothing asks for it.
    if (m_frame && !m_window->needsRender() && !StatusBarOverlay::anyNeedsRender()) {
        return false;
    }
    render();
    present();
    return true;
}

void Host::render() {
    const Screen& screen = Screen::main();
    const Size size = screen.bounds().size;
    if (!m_frame || m_frame->size() != size || m_frame->scale() != screen.scale()) {
        m_frame = DrawingContext::create(size, true, screen.scale());
        KIT_CHECK(m_frame);
    }
    // Cleared before drawing, so a request made during the drawing is kept for the next turn.
    m_window->clearNeedsRender();
    if (coversFrame(*m_window, size)) {
        m_window->renderInContext(*m_frame);
    } else {
        // The context still holds the previous frame. A background of alpha 0.5 or a rounded
        // corner would let those old pixels show, hence the black underneath.
        m_window->renderInContext(*m_frame, Color::black());
    }
    // The phone's keyboard covers the bottom of the screen while a view takes text.
    if (m_window->wantsTextInput()) {
        Keyboard::shared().draw(*m_frame);
    }
    // Drawn after the window and keyboard, so the bar and its overlays stay on top.
    StatusBar::shared().draw(*m_frame, size.width);
    StatusBarOverlay::drawVisibleOverlays(*m_frame);
}

void Host::present() {
}

std::shared_ptr<Image> Host::snapshot() {
    renderIfNeeded();
    return m_frame ? m_frame->makeImage() : nullptr;
}

bool Host::saveSnapshot(const std::filesystem::path& file) {
    auto image = snapshot();
    if (!image) {
        return false;
    }
    auto png = image->pngData();
    if (!png) {
        return false;
    }
    // A folder that cannot be made is not reported here; opening the file then fails and the
    // stream check below catches it.
    std::error_code error;
    if (file.has_parent_path()) {
        std::filesystem::create_directories(file.parent_path(), error);
    }
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(png->data(), std::streamsize(png->size()));
    // Closing flushes the buffer, so a late write error is seen by the check.
    out.close();
    if (!out) {
        logWarning("host", "could not write the snapshot " + file.string());
        return false;
    }
    return true;
}

}  // namespace kit
