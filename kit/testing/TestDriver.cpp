/*
 * Drives a window as a user would, without a screen: touches, keys and text go straight to the
 * window, and views are found again by text, tag or a test of the caller's. Searches and taps on a
 * view lay the window out first, so they see current positions. Time is the main run loop's, moved
 * on by advance, which drag calls between its touches. Pictures come from a headless host made for
 * the same window.
 */
#include "kit/testing/TestDriver.h"

#include "kit/base/Check.h"
#include "kit/base/Text.h"
#include "kit/dispatch/RunLoop.h"
#include "kit/graphics/Image.h"
#include "kit/host/Host.h"
#include "kit/views/Label.h"
#include "kit/views/Touch.h"
#include "kit/views/Window.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace kit {

namespace {

constexpr int kFinger = 1;

void collect(const std::shared_ptr<View>& view,
             const std::function<bool(const View&)>& matches,
             std::vector<std::shared_ptr<View>>& found) {
    // Hides the whole subtree: a visible view inside a hidden or fully transparent one is not
    // found.
    if (view->isHidden() || view->alpha() <= 0) {
        return;
    }
    // A view is added before its subviews, an order that findByText and findByTag depend on.
    if (matches(*view)) {
        found.push_back(view);
    }
    for (const auto& subview : view->subviews()) {
        collect(subview, matches, found);
    }
}

}  // namespace

TestDriver::TestDriver(std::shared_ptr<Window> window)
    : m_window(std::move(window))
    , m_host(Host::createHeadless(m_window)) {
    KIT_CHECK(m_window);
}

TestDriver::~TestDriver() = default;

// The driver does not advance the clock between the two touches.
void TestDriver::tap(Point point) {
    m_window->sendTouch(kFinger, TouchPhase::Began, point);
    m_window->sendTouch(kFinger, TouchPhase::Ended, point);
}

// Answers false, and sends no touch, when the view is in another window or something else would
// take the touch at its middle.
bool TestDriver::tap(const View& view) {
    if (view.windowPointer() != m_window.get()) {
        return false;
    }
    // Bounds read before a pending layout would put the touch in the wrong place.
    m_window->layoutIfNeeded();
    const Rect b = view.bounds();
    const Point point = view.convertPointToView({b.midX(), b.midY()}, nullptr);
    // The view itself, a part of it, or what it is part of (a button's title) takes the touch.
    auto hit = m_window->hitTest(point, nullptr);
    if (!hit || !(hit->isDescendantOfView(view) || view.isDescendantOfView(*hit))) {
        return false;
    }
    tap(point);
    return true;
}

void TestDriver::drag(Point from, Point to, double seconds) {
    // Sixty moves a second, at least two: 0.5 s makes 30, and 0 s makes two with no time between
    // them.
    const int steps = std::max(2, int(std::ceil(seconds * 60)));
    m_window->sendTouch(kFinger, TouchPhase::Began, from);
    for (int i = 1; i <= steps; ++i) {
        // Time passes before each move, so timers that fall due run between the touches.
        advance(seconds / steps);
        // Reaches 1 on the last step, so the finger is already at its goal when the touch ends.
        const double t = double(i) / steps;
        m_window->sendTouch(kFinger,
                            TouchPhase::Moved,
                            {from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t});
    }
    m_window->sendTouch(kFinger, TouchPhase::Ended, to);
}

void TestDriver::typeText(const std::string& text) {
    std::size_t from = 0;
    while (from < text.size()) {
        // One send for each code point: a two-byte UTF-8 letter goes out whole, since a lone byte
        // of it would not be valid text.
        const std::size_t to =
            from + text::offsetOfCodePoint(std::string_view(text).substr(from), 1);
        m_window->sendText(text.substr(from, to - from));
        from = to;
    }
}

// The whole text arrives in one call, unlike typeText.
void TestDriver::paste(const std::string& text) {
    m_window->sendText(text);
}

void TestDriver::setMarkedText(const std::string& text) {
    m_window->sendMarkedText(text);
}

void TestDriver::pressKey(Key key) {
    m_window->sendKey(key);
}

void TestDriver::advance(double seconds) {
    RunLoop::main().advance(seconds);
}

void TestDriver::runUntilIdle() {
    RunLoop::main().runUntilIdle();
}

std::vector<std::shared_ptr<View>> TestDriver::findAll(
    const std::function<bool(const View&)>& matches) const {
    m_window->layoutIfNeeded();
    std::vector<std::shared_ptr<View>> found;
    // The window itself counts as shown even before it is made visible.
    for (const auto& subview : m_window->subviews()) {
        collect(subview, matches, found);
    }
    return found;
}

std::shared_ptr<View> TestDriver::findByText(std::string_view text) const {
    auto all = findAll([&](const View& v) { return v.displayedText() == text; });
    // The last match is the innermost or latest: of a container and a label inside it that show
    // the same text, the label.
    return all.empty() ? nullptr : all.back();
}

std::shared_ptr<View> TestDriver::findByTag(int tag) const {
    auto all = findAll([&](const View& v) { return v.tag() == tag; });
    // The first match, so an outer view wins over one inside it with the same tag.
    return all.empty() ? nullptr : all.front();
}

std::vector<std::string> TestDriver::texts() const {
    std::vector<std::string> result;
    // In tree order, so a text shown by both a view and a part of it appears twice.
    for (const auto& v : findAll([](const View& v) { return !v.displayedText().empty(); })) {
        result.push_back(v->displayedText());
    }
    return result;
}

int TestDriver::unknownGlyphCount() const {
    int count = 0;
    for (const auto& label : findAll<Label>()) {
        count += label->unknownGlyphCount();
    }
    return count;
}

std::shared_ptr<Image> TestDriver::render() {
    return m_host->snapshot();
}

std::optional<std::filesystem::path> TestDriver::saveSnapshot(std::string_view name) {
    const char* dir = std::getenv("KIT_SNAPSHOT_DIR");
    // An unset or empty variable falls back to a folder relative to the working directory.
    const std::filesystem::path folder = dir && *dir ? dir : "build/snapshots";
    auto path = folder / (std::string(name) + ".png");
    if (!m_host->saveSnapshot(path)) {
        return std::nullopt;
    }
    return path;
}

}  // namespace kit
