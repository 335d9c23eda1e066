#include "app/AppScreens.h"

#include "carddb/HomeDataManager.h"
#include "cards/QZSetDataManager.h"
#include "cards/screens/QZDataBaseViewController.h"
#include "cards/screens/QZSetViewController.h"
#include "home/QZHomeDataManager.h"
#include "home/screens/QZHomeViewController.h"
#include "mycards/QZPersonalHerosDataManager.h"
#include "mycards/screens/QZSelectedViewController.h"

#include <utility>

std::shared_ptr<AppScreens> AppScreens::createShared() {
    // The my-cards store first: its card list is what the event store's recommendations ask for.
    auto personal = QZPersonalHerosDataManager::getData();
    auto events = QZHomeDataManager::getData();
    return create(Stores{[]() -> HomeDataManager& { return HomeDataManager::getInstance(); },
                         std::move(personal),
                         std::move(events),
                         []() -> QZSetDataManager& { return QZSetDataManager::getDataManager(); }});
}

std::shared_ptr<AppScreens> AppScreens::create(Stores stores) {
    return std::shared_ptr<AppScreens>(new AppScreens(std::move(stores)));
}

std::shared_ptr<kit::ViewController> AppScreens::homePage() {
    return QZHomeViewController::create(m_stores.personal, m_stores.events, shared_from_this());
}

std::shared_ptr<kit::ViewController> AppScreens::itemSetQuery(
    const std::optional<std::string>& setId) {
    if (!m_stores.sets) {
        return nullptr;
    }
    // The store lives in a shared_ptr of its maker's, so the screen can hold on to it.
    return QZSetViewController::create(kit::retain(&m_stores.sets()), setId);
}

std::shared_ptr<kit::ViewController> AppScreens::cardLibrary() {
    return QZDataBaseViewController::create(m_stores.cards, shared_from_this());
}

std::shared_ptr<kit::ViewController> AppScreens::myCardsPage() {
    return QZSelectedViewController::create(m_stores.cards, m_stores.personal, shared_from_this());
}
