#include "app/AppScreens.h"

#include "account/screens/Pardelle_NavViewController.h"
#include "carddb/HomeDataManager.h"
#include "cards/QZSetDataManager.h"
#include "home/QZHomeDataManager.h"
#include "home/screens/QZHomeViewController.h"
#include "kit/foundation/Settings.h"
#include "mycards/QZPersonalHerosDataManager.h"
#include "mycards/screens/QZUserViewController.h"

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
    if (stores.personal) {
        // The store's login bridge opens the account module, whose screens sit above it.
        stores.personal->setLoginContainerMaker([]() -> std::shared_ptr<AccountEntry> {
            auto& settings = kit::Settings::shared();
            return Pardelle_NavViewController::create(0,
                                                      false,
                                                      settings.string("account.clientId"),
                                                      settings.string("account.clientSecret"));
        });
    }
    return std::shared_ptr<AppScreens>(new AppScreens(std::move(stores)));
}

std::shared_ptr<kit::ViewController> AppScreens::homePage() {
    return QZHomeViewController::create(m_stores.personal, m_stores.events, shared_from_this());
}

std::shared_ptr<kit::ViewController> AppScreens::morePage() {
    return QZUserViewController::create(m_stores.personal);
}
