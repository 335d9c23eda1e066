#pragma once

#include "ui/ScreenOpener.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

class HomeDataManager;
class QZHomeDataManager;
class QZPersonalHerosDataManager;
class QZSetDataManager;

// The one place that knows how to make every screen: on the stores it is given, with itself as
// the opener each new screen passes on. Main thread.
class AppScreens : public ScreenOpener, public std::enable_shared_from_this<AppScreens> {
public:
    struct Stores {
        // Asked for only where a card query runs, so the database opens on first use.
        std::function<HomeDataManager&()> cards;
        std::shared_ptr<QZPersonalHerosDataManager> personal;
        std::shared_ptr<QZHomeDataManager> events;
        std::function<QZSetDataManager&()> sets;
    };

    // On the app's shared stores.
    static std::shared_ptr<AppScreens> createShared();
    static std::shared_ptr<AppScreens> create(Stores stores);

    [[nodiscard]] const Stores& stores() const { return m_stores; }

    // The root screen.
    [[nodiscard]] std::shared_ptr<kit::ViewController> homePage();

    // ScreenOpener:
    [[nodiscard]] std::shared_ptr<kit::ViewController> itemSetQuery(
        const std::optional<std::string>& setId) override;
    [[nodiscard]] std::shared_ptr<kit::ViewController> cardLibrary() override;
    [[nodiscard]] std::shared_ptr<kit::ViewController> cardPage(const std::string& cardId) override;
    [[nodiscard]] std::shared_ptr<kit::ViewController> webPage(const std::string& url) override;
    [[nodiscard]] std::shared_ptr<kit::ViewController> morePage() override;
    [[nodiscard]] std::shared_ptr<kit::ViewController> lineUps() override;
    [[nodiscard]] std::shared_ptr<kit::ViewController> myCardsPage() override;
    [[nodiscard]] std::shared_ptr<kit::ViewController> simulator() override;

protected:
    explicit AppScreens(Stores stores)
        : m_stores(std::move(stores)) {}

private:
    Stores m_stores;
};
