#pragma once

#include "kit/graphics/Geometry.h"
#include "kit/views/View.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kit {

class Host;
class Image;
class Window;

// Drives a window in screen tests as a person would, on the run loop's manual clock: taps,
// drags, typing; finds views by text, type or tag; reads the texts shown; renders headless
// frames and saves them for people to look at. Main thread only.
class TestDriver {
public:
    explicit TestDriver(std::shared_ptr<Window> window);
    ~TestDriver();
    TestDriver(const TestDriver&) = delete;
    TestDriver& operator=(const TestDriver&) = delete;

    [[nodiscard]] const std::shared_ptr<Window>& window() const { return m_window; }

    // A finger down and up at a point of the window.
    void tap(Point point);
    // At the centre of the view as shown; false (and no touch) when a view that is neither a
    // part of it nor around it would receive it there, or the view is not in the window.
    bool tap(const View& view);
    // Down at `from`, moves every 60th of a second (the clock advancing), up at `to`.
    void drag(Point from, Point to, double seconds);
    // One code point at a time, as keys are typed; each is one edit of the first responder.
    void typeText(const std::string& text);
    // The whole text at once, as a paste or an input method's result: one edit.
    void paste(const std::string& text);
    // An input method's composition in progress ("" ends it without a result).
    void setMarkedText(const std::string& text);
    void pressKey(Key key);
    void pressReturn() { pressKey(Key::Return); }
    void backspace() { pressKey(Key::Backspace); }

    void advance(double seconds);
    void runUntilIdle();

    // Shown views (not hidden, not inside a hidden one), back to front, depth first.
    [[nodiscard]] std::vector<std::shared_ptr<View>> findAll(
        const std::function<bool(const View&)>& matches) const;
    template <typename T>
    [[nodiscard]] std::vector<std::shared_ptr<T>> findAll() const {
        std::vector<std::shared_ptr<T>> found;
        for (const auto& v : findAll([](const View& candidate) {
                 return dynamic_cast<const T*>(&candidate) != nullptr;
             })) {
            found.push_back(std::dynamic_pointer_cast<T>(v));
        }
        return found;
    }
    template <typename T>
    [[nodiscard]] std::shared_ptr<T> find() const {
        auto all = findAll<T>();
        return all.empty() ? nullptr : all.front();
    }
    // The frontmost shown view whose text is exactly `text`.
    [[nodiscard]] std::shared_ptr<View> findByText(std::string_view text) const;
    [[nodiscard]] std::shared_ptr<View> findByTag(int tag) const;
    // Every shown text, back to front.
    [[nodiscard]] std::vector<std::string> texts() const;
    // Glyphs missing from the fonts over every shown label.
    [[nodiscard]] int unknownGlyphCount() const;

    // The window with its status bar, as the host draws it.
    [[nodiscard]] std::shared_ptr<Image> render();
    // $KIT_SNAPSHOT_DIR/<name>.png (build/snapshots without it); the path, or none.
    std::optional<std::filesystem::path> saveSnapshot(std::string_view name);

private:
    std::shared_ptr<Window> m_window;
    std::unique_ptr<Host> m_host;
};

}  // namespace kit
