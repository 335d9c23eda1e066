/*
 * Creates screens on request and hands them the stores they work on, so that screens can open one
 * another without including each other's headers. Several also receive this object, through
 * shared_from_this, as their way to open the next screen. The two singleton stores are kept as
 * functions and called late, while the other two are shared pointers that may be null. Creation
 * also connects the my-cards store to the account module, before any screen is made.
 */
#include "app/AppScreens.h"

#include "account/screens/Pardelle_NavViewController.h"
#include "carddb/HomeDataManager.h"
#include "cards/QZSetDataManager.h"
#include "cards/screens/QZDataBaseViewController.h"
#include "cards/screens/QZDetailViewController.h"
#include "cards/screens/QZSetViewController.h"
#include "cards/screens/QZWebViewController.h"
#include "home/QZHomeDataManager.h"
#include "home/screens/QZHomeViewController.h"
#include "kit/foundation/Settings.h"
#include "mycards/QZPersonalHerosDataManager.h"
#include "mycards/screens/QZCombinationViewController.h"
#include "mycards/screens/QZRecommendViewController.h"
#include "mycards/screens/QZSelectedViewController.h"
#include "mycards/screens/QZUserViewController.h"

#include <utility>

std::shared_ptr<AppScreens> AppScreens::createShared() {
    // The my-cards store first: its card list is what the event store's recommendations ask for.
    auto personal = QZPersonalHerosDataManager::getData();
    auto events = QZHomeDataManager::getData();
    // The card and set stores are wrapped in lambdas, so building this object does not call their
    // getters; calling them here would create both at launch.
    return create(Stores{[]() -> HomeDataManager& { return HomeDataManager::getInstance(); },
                         std::move(personal),
                         std::move(events),
                         []() -> QZSetDataManager& { return QZSetDataManager::getDataManager(); }});
}

std::shared_ptr<AppScreens> AppScreens::create(Stores stores) {
    if (stores.personal) {
        // The store's login bridge opens the account module, whose screens sit above it.
        stores.personal->setLoginContainerMaker([]() -> std::shared_ptr<AccountEntry> {
            // The client id and secret are read each time a login container is made, not when the
            // maker is registered, so later changes to the settings are picked up.
            auto& settings = kit::Settings::shared();
            return Pardelle_NavViewController::create(0,
                                                      false,
                                                      settings.string("account.clientId"),
                                                      settings.string("account.clientSecret"));
        });
    }
    // The stores are moved only here, after the last use of stores.personal above; moving them
    // earlier would leave that pointer null and skip the login maker.
    return std::shared_ptr<AppScreens>(new AppScreens(std::move(stores)));
}

// shared_from_this needs a shared_ptr owner already in place, which create provides; it must not
// be called from the constructor.
std::shared_ptr<kit::ViewController> AppScreens::homePage() {
    return QZHomeViewController::create(m_stores.personal, m_stores.events, shared_from_this());
}

std::shared_ptr<kit::ViewController> AppScreens::itemSetQuery(
    const std::optional<std::string>& setId) {
    // Calling an empty std::function throws, so a missing set store answers null instead, and
    // callers must be ready for that.
    if (!m_stores.sets) {
        return nullptr;
    }
    // The store lives in a shared_ptr of its maker's, so the screen can hold on to it.
    return QZSetViewController::create(kit::retain(&m_stores.sets()), setId);
}

// The card store's function is passed on uncalled; the screen decides when to run it.
std::shared_ptr<kit::ViewController> AppScreens::cardLibrary() {
    return QZDataBaseViewController::create(m_stores.cards, shared_from_this());
}

std::shared_ptr<kit::ViewController> AppScreens::cardPage(const std::string& cardId) {
    return QZDetailViewController::createWithHeroId(
        m_stores.cards, m_stores.sets, shared_from_this(), cardId);
}

std::shared_ptr<kit::ViewController> AppScreens::webPage(const std::string& url) {
    return QZWebViewController::create(shared_from_this(), url);
}

std::shared_ptr<kit::ViewController> AppScreens::morePage() {
    return QZUserViewController::create(m_stores.personal);
}

std::shared_ptr<kit::ViewController> AppScreens::lineUps() {
    return QZRecommendViewController::create(m_stores.personal, shared_from_this());
}

std::shared_ptr<kit::ViewController> AppScreens::myCardsPage() {
    return QZSelectedViewController::create(m_stores.cards, m_stores.personal, shared_from_this());
}

std::shared_ptr<kit::ViewController> AppScreens::simulator() {
    // Without the my-cards store there is no simulator at all, whereas morePage and lineUps pass
    // the null pointer on.
    if (!m_stores.personal) {
        return nullptr;
    }
    return QZCombinationViewController::create(m_stores.cards, m_stores.personal);
}
