#pragma once

#include <memory>
#include <optional>
#include <string>

namespace kit {
class ViewController;
}

// Makes the screens that one area opens in another, so no area's screens depend on another's:
// the app makes every screen and hands each the opener it passes on. A screen the app does not
// make comes back as none, and the caller then opens nothing. Main thread.
class ScreenOpener {
public:
    virtual ~ScreenOpener() = default;

    // The card detail page of a card id.
    [[nodiscard]] virtual std::shared_ptr<kit::ViewController> cardPage(const std::string&) {
        return nullptr;
    }
    [[nodiscard]] virtual std::shared_ptr<kit::ViewController> cardLibrary() { return nullptr; }
    // The item-set drop query, on the given set or on the first.
    [[nodiscard]] virtual std::shared_ptr<kit::ViewController> itemSetQuery(
        const std::optional<std::string>&) {
        return nullptr;
    }
    [[nodiscard]] virtual std::shared_ptr<kit::ViewController> myCardsPage() { return nullptr; }
    [[nodiscard]] virtual std::shared_ptr<kit::ViewController> lineUps() { return nullptr; }
    [[nodiscard]] virtual std::shared_ptr<kit::ViewController> simulator() { return nullptr; }
    [[nodiscard]] virtual std::shared_ptr<kit::ViewController> morePage() { return nullptr; }
    // The in-app web page of an address.
    [[nodiscard]] virtual std::shared_ptr<kit::ViewController> webPage(const std::string&) {
        return nullptr;
    }
};
