/*
 * Keeps the player's card list, teams, scratch list and login in memory and moves them between the
 * player's files, the content server and the screens. Creation reads the login at once, then loads
 * cards and teams in two tasks on a serial queue, each handing its result to main. Edits change
 * memory only; saving is a separate call that takes a copy on main, so workers never touch the
 * members. The picker edits the scratch list, which replaces the card list only through
 * addFromTemporaryArray. Login runs through a container whose callbacks end in one notice, posted
 * after the state has changed.
 */
#include "mycards/QZPersonalHerosDataManager.h"

#include "account/AccountEntry.h"
#include "account/Pardelle_Element.h"
#include "carddb/HomeDataManager.h"
#include "carddb/QZHeroAppElement.h"
#include "cards/QZSetDataManager.h"
#include "common/ContentServer.h"
#include "kit/base/Check.h"
#include "kit/base/Log.h"
#include "kit/dispatch/RunLoop.h"
#include "kit/dispatch/Threads.h"
#include "kit/foundation/NotificationCenter.h"
#include "mycards/PlayerFiles.h"

#include <algorithm>
#include <utility>

namespace {

// These are file names in the player's folder, and the archive is encoded under the same name.
// Changing one cuts the app off from what players have already saved.
constexpr const char* kLoginInfo = "LoginInfo";
constexpr const char* kPersonalInfo = "PersonalInfo";
constexpr const char* kCombinationInfo = "CombinationInfo";
// Stands between the two teams in "CombinationInfo".
constexpr const char* kTeamSeparator = "tremolanth";
// Lists shorter than this are neither uploaded nor written.
constexpr std::size_t kMinimumSavedCards = 5;

// The card with the id, a new record per lookup; none for an id the database lacks.
std::shared_ptr<QZHeroAppElement> cardWithId(HomeDataManager& cards, const std::string& cardId) {
    auto found = cards.selectWhereInfo("where id=?", {cardId});
    return found.empty() ? nullptr : found.front();
}

// Order and duplicates survive, unknown ids drop out: for ids 3, 3, 99 with no card 99 the list
// gains two separate records of card 3.
void appendCards(HomeDataManager& cards,
                 const std::vector<std::string>& ids,
                 QZPersonalHerosDataManager::CardList& list) {
    for (const auto& cardId : ids) {
        if (auto card = cardWithId(cards, cardId)) {
            list.push_back(std::move(card));
        }
    }
}

std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> pieces;
    std::string::size_type start = 0;
    for (;;) {
        const auto end = text.find(separator, start);
        // For the last piece end is npos, and substr cuts the overlong count at the end of the
        // text. Empty pieces are kept: "7,9," gives "7", "9" and "", and an empty text gives one
        // empty piece, which is then looked up like any other id.
        pieces.push_back(text.substr(start, end - start));
        if (end == std::string::npos) {
            return pieces;
        }
        start = end + 1;
    }
}

// The texts of a JSON array, ids sent as numbers as their decimal text; other kinds are left out.
std::vector<std::string> idsOf(const kit::Json& array) {
    std::vector<std::string> ids;
    // A saved file that holds something other than an array therefore reads as an empty list, not
    // as a missing one.
    if (!array.is_array()) {
        return ids;
    }
    for (const auto& item : array) {
        if (auto text = kit::json::text(item)) {
            ids.push_back(*text);
        }
    }
    return ids;
}

// Every entry is dereferenced, so a list to be saved must hold no null card.
kit::Json idArray(const QZPersonalHerosDataManager::CardList& list) {
    kit::Json ids = kit::Json::array();
    for (const auto& card : list) {
        ids.push_back(card->string_id);
    }
    return ids;
}

}  // namespace

QZPersonalHerosDataManager::QZPersonalHerosDataManager(Wiring wiring)
    : m_wiring(std::move(wiring))
    , m_uploadQueue(kit::SerialQueue::create("mycards upload")) {
}

std::shared_ptr<QZPersonalHerosDataManager> QZPersonalHerosDataManager::create(Wiring wiring) {
    // Construction and init are separate steps because init gives its queued tasks owning
    // references to the store, which needs a shared_ptr that already owns it.
    std::shared_ptr<QZPersonalHerosDataManager> self(
        new QZPersonalHerosDataManager(std::move(wiring)));
    self->init();
    return self;
}

std::shared_ptr<QZPersonalHerosDataManager> QZPersonalHerosDataManager::getData() {
    KIT_DCHECK(kit::RunLoop::isMainThread());
    // The event store wires its reloader in when it is created.
    static const auto* s_shared = new std::shared_ptr<QZPersonalHerosDataManager>(
        create(Wiring{[]() -> HomeDataManager& { return HomeDataManager::getInstance(); },
                      {},
                      [] { (void)QZSetDataManager::getDataManager(); }}));
    return *s_shared;
}

std::shared_ptr<QZPersonalHerosDataManager> QZPersonalHerosDataManager::createForTesting(
    Wiring wiring) {
    return create(std::move(wiring));
}

void QZPersonalHerosDataManager::init() {
    bool_loading = true;
    bool_edit = false;
    // Has to come before the tasks are queued: userIdSnapshot below takes the user from what this
    // reads, and without a user the load skips the server.
    loadingLoginData();

    // The queue is not kept: its queued tasks keep it alive until both have run.
    auto queue = kit::SerialQueue::create("eg.gcd.SqlSerialQueue");
    // The captures are filled here on main, so the worker gets its own copy of the provider and
    // the user id. The version is noted at the same moment, which lets loadingEnd detect any
    // change made from now on.
    queue->async([self = kit::retain(this),
                  cards = m_wiring.cards,
                  userId = userIdSnapshot(),
                  versionAtStart = m_cardListVersion]() mutable {
        // Queue: the card list from the server or the file.
        auto result = loadingPersonalData(cards(), userId);
        // Waiting keeps the locals captured by reference alive until main has used them. It also
        // holds back the teams task, so the card list is always handed over first. Main must not
        // block on this queue, or both would wait for each other.
        kit::RunLoop::main().postAndWait([&self, &result, versionAtStart] {
            // Main: the hand-over.
            self->loadingEnd(std::move(result), versionAtStart);
        });
    });
    queue->async([self = kit::retain(this), cards = m_wiring.cards]() mutable {
        // Queue: the teams, after the card list has been handed over.
        auto result = loadingCombinationData(cards());
        kit::RunLoop::main().postAndWait([&self, &result] {
            // Main: the hand-over.
            self->loadingEndWithDict(std::move(result));
        });
    });
}

void QZPersonalHerosDataManager::loadingLoginData() {
    auto info = PlayerFiles::read(kLoginInfo);
    if (!info || !info->is_object()) {
        return;
    }
    auto userId = kit::json::text(*info, "userID");
    // An empty id counts as no login, which matches storeLoginInfoWithElement writing "" for a
    // missing one.
    if (!userId || userId->empty()) {
        return;
    }
    auto element = Pardelle_Element::create();
    element->userID = std::move(userId);
    element->userName = kit::json::text(*info, "userName");
    element_main = std::move(element);
}

std::optional<QZPersonalHerosDataManager::CardList> QZPersonalHerosDataManager::loadingPersonalData(
    HomeDataManager& cards, const std::optional<std::string>& userId) {
    if (userId) {
        auto reply = ContentServer::post("api/mycards", {{"user_id", *userId}});
        // A reply without a code counts as success. One that is missing, not an object or carries
        // a nonzero code falls through to the file.
        if (reply && reply->is_object() && ContentServer::replyCode(*reply).value_or(0) == 0) {
            // The server's list stands even when it is empty; the file keeps what it had.
            CardList list;
            if (auto ret = kit::json::text(*reply, "ret")) {
                // For "12,12,40" the list holds card 12 twice and then card 40, as long as the
                // database knows both ids.
                appendCards(cards, split(*ret, ','), list);
            }
            kit::logInfo("mycards", "card list from the server: " + std::to_string(list.size()));
            return list;
        }
        kit::logWarning("mycards", "server card list unavailable, reading PersonalInfo");
    }
    auto saved = PlayerFiles::read(kPersonalInfo);
    if (!saved) {
        return std::nullopt;
    }
    CardList list;
    appendCards(cards, idsOf(*saved), list);
    return list;
}

void QZPersonalHerosDataManager::loadingEnd(std::optional<CardList> result,
                                            std::uint64_t versionAtStart) {
    bool_loading = false;
    // The load itself does not raise the count. With 0 noted at the start, one appendPersonalCard
    // during the load makes it 1, and the loaded list is dropped.
    if (m_cardListVersion == versionAtStart) {
        m_mutArray_peraonalData = std::move(result).value_or(CardList{});
    } else {
        // The player's own change is newer than what the load found.
        kit::logInfo("mycards", "card list changed during the start-up load; keeping the change");
    }
    // Runs whichever list was kept, and before the notice, so the reload has been asked for when
    // listeners hear of the cards.
    reloadRecommendations();
    kit::NotificationCenter::defaultCenter().post(kCardListLoadedNotice, kit::retain(this));
}

std::optional<QZPersonalHerosDataManager::CombinationInfo>
QZPersonalHerosDataManager::loadingCombinationData(HomeDataManager& cards) {
    auto saved = PlayerFiles::read(kCombinationInfo);
    if (!saved) {
        return std::nullopt;
    }
    CombinationInfo info;
    bool separatorMet = false;
    for (const auto& cardId : idsOf(*saved)) {
        // With S for the separator, the ids 3, 5, S, 8 give team one 3 and 5 and team two 8.
        // Without a separator everything lands in team one. An empty array still gives two present
        // but empty teams, while a missing file gives none.
        if (cardId == kTeamSeparator) {
            separatorMet = true;
        } else if (auto card = cardWithId(cards, cardId)) {
            (separatorMet ? info.combination2 : info.combination1).push_back(std::move(card));
        }
    }
    return info;
}

void QZPersonalHerosDataManager::loadingEndWithDict(std::optional<CombinationInfo> result) {
    if (result) {
        // A team the simulator has set meanwhile is newer than the file.
        if (!mutArray_combination1) {
            mutArray_combination1 = std::move(result->combination1);
        }
        if (!mutArray_combination2) {
            mutArray_combination2 = std::move(result->combination2);
        }
    }
    // Sent even when there was no file, so listeners can rely on it as the end of the team load.
    kit::NotificationCenter::defaultCenter().post(kTeamsLoadedNotice, kit::retain(this));
    if (m_wiring.afterTeamsLoaded) {
        m_wiring.afterTeamsLoaded();
    }
}

void QZPersonalHerosDataManager::resetWithArray(CardList list) {
    m_mutArray_peraonalData = std::move(list);
    // Every change of the list has to raise the count, as the two edits below also do; a change
    // that skipped it could be overwritten by a start-up load still running.
    ++m_cardListVersion;
}

void QZPersonalHerosDataManager::appendPersonalCard(std::shared_ptr<QZHeroAppElement> card) {
    KIT_DCHECK(card != nullptr);
    m_mutArray_peraonalData.push_back(std::move(card));
    ++m_cardListVersion;
}

bool QZPersonalHerosDataManager::removeFirstPersonalCardWithId(const std::string& cardId) {
    auto found = std::find_if(m_mutArray_peraonalData.begin(),
                              m_mutArray_peraonalData.end(),
                              [&](const auto& card) { return card->string_id == cardId; });
    if (found == m_mutArray_peraonalData.end()) {
        return false;
    }
    m_mutArray_peraonalData.erase(found);
    ++m_cardListVersion;
    return true;
}

void QZPersonalHerosDataManager::srartStorePersonal() {
    if (m_mutArray_peraonalData.size() < kMinimumSavedCards) {
        // The file and the server keep the last list of five or more.
        kit::logInfo("mycards", "save skipped: fewer than five cards");
        return;
    }
    // The file and the upload are both built from the list as it stands now, so later edits affect
    // neither.
    const kit::Json ids = idArray(m_mutArray_peraonalData);
    // Written from here rather than after the upload, so saves reach the file in call order.
    PlayerFiles::write(kPersonalInfo, ids);
    if (auto userId = userIdSnapshot()) {
        std::string joined;
        for (std::size_t i = 0; i < m_mutArray_peraonalData.size(); ++i) {
            joined += (i == 0 ? "" : ",") + m_mutArray_peraonalData[i]->string_id;
        }
        // The task owns its strings and calls a static function, so it needs neither the store nor
        // main. A logged-out player's list goes to the file only.
        m_uploadQueue->async([joined = std::move(joined), userId = *userId] {
            // Upload queue.
            storePersonalInfo(joined, userId);
        });
    }
}

void QZPersonalHerosDataManager::storePersonalInfo(const std::string& ids,
                                                   const std::string& userId) {
    // The outcome changes nothing: the file has the list already.
    (void)ContentServer::post("api/mycardsupdate", {{"user_id", userId}, {"ids", ids}});
}

// Clearing keeps the optional set, so a start-up load still under way does not fill an emptied
// team from the file again.
void QZPersonalHerosDataManager::cleanAllArray() {
    if (mutArray_combination1) {
        mutArray_combination1->clear();
    }
    if (mutArray_combination2) {
        mutArray_combination2->clear();
    }
}

void QZPersonalHerosDataManager::startStoreCombination() {
    // A team that is none is saved as an empty one, so the next start reads it as present and
    // empty.
    storeCombinationInfo(CombinationInfo{mutArray_combination1.value_or(CardList{}),
                                         mutArray_combination2.value_or(CardList{})});
}

void QZPersonalHerosDataManager::storeCombinationInfo(const CombinationInfo& info) {
    kit::Json ids = idArray(info.combination1);
    // Written even when both teams are empty, because loadingCombinationData splits the list at
    // this entry and nothing else marks the border.
    ids.push_back(kTeamSeparator);
    for (const auto& card : info.combination2) {
        ids.push_back(card->string_id);
    }
    PlayerFiles::write(kCombinationInfo, ids);
}

bool QZPersonalHerosDataManager::addNewElement(std::shared_ptr<QZHeroAppElement> element) {
    const std::size_t count = mutArray_temporary ? mutArray_temporary->size() : 0;
    // The comparison is unsigned. A cap of 5 accepts a card at four entries and refuses it at
    // five; a cap of 0 refuses every card, and a negative cap wraps to a huge one, -1 to
    // 4294967295.
    if (count >= static_cast<std::uint32_t>(integer_number)) {
        kit::NotificationCenter::defaultCenter().post("QZSelectingLimitNumberNotice");
        return false;
    }
    // Without a scratch list the card goes nowhere, yet the answer is yes: the picker only
    // opens once its opener has made the list.
    if (mutArray_temporary && element != nullptr) {
        mutArray_temporary->push_back(std::move(element));
    }
    return true;
}

// Compares ids, not pointers, since two lookups of one card give different records. Only one copy
// goes. Neither this nor addNewElement sets bool_edit; whoever edits the scratch list must, or
// addFromTemporaryArray ignores the edit.
bool QZPersonalHerosDataManager::removeOldElement(const QZHeroAppElement& element) {
    if (!mutArray_temporary) {
        return false;
    }
    auto found =
        std::find_if(mutArray_temporary->begin(), mutArray_temporary->end(), [&](const auto& card) {
            return card->string_id == element.string_id;
        });
    if (found == mutArray_temporary->end()) {
        return false;
    }
    mutArray_temporary->erase(found);
    return true;
}

int QZPersonalHerosDataManager::findElement(const QZHeroAppElement& element) const {
    if (!mutArray_temporary) {
        return 0;
    }
    return static_cast<int>(std::count_if(
        mutArray_temporary->begin(), mutArray_temporary->end(), [&](const auto& card) {
            return card->string_id == element.string_id;
        }));
}

void QZPersonalHerosDataManager::resetTemporaryArrayWithArray(const std::optional<CardList>& list) {
    // None turns into a present, empty list, so addNewElement has somewhere to put cards. The
    // vector is a copy, but its entries point to the same card records as the source.
    mutArray_temporary = list.value_or(CardList{});
}

void QZPersonalHerosDataManager::addFromTemporaryArray() {
    if (!bool_edit) {
        return;
    }
    bool_edit = false;
    // Goes through resetWithArray so the change is counted. Nothing is saved here; that takes
    // srartStorePersonal.
    resetWithArray(std::move(mutArray_temporary).value_or(CardList{}));
    // Moving out of an optional leaves it set, so the reset is what makes the scratch list none
    // again.
    mutArray_temporary.reset();
}

void QZPersonalHerosDataManager::cleanPersonalData() {
}

void QZPersonalHerosDataManager::storeLoginInfo() {
    if (element_main != nullptr) {
        (void)storeLoginInfoWithElement(*element_main);
    }
}

bool QZPersonalHerosDataManager::storeLoginInfoWithElement(const Pardelle_Element& element) {
    PlayerFiles::write(kLoginInfo,
                       kit::Json{{"userID", element.userID.value_or("")},
                                 {"userName", element.userName.value_or("")}});
    return true;
}

void QZPersonalHerosDataManager::cleanLoginInfo() {
    PlayerFiles::remove(kLoginInfo);
}

bool QZPersonalHerosDataManager::logout() {
    // The user is gone before the notice goes out, so a listener that asks the store already finds
    // nobody logged in. The card list and the teams stay in memory.
    element_main.reset();
    cleanLoginInfo();
    kit::NotificationCenter::defaultCenter().post(
        "QZLogoutNotice", nullptr, kit::Json{{"success", "1"}});
    return true;
}

void QZPersonalHerosDataManager::login() {
    // A held container means a login is already open; startLogin makes no such check itself.
    if (navViewController != nullptr) {
        return;
    }
    startLogin();
}

void QZPersonalHerosDataManager::startLogin() {
    if (!m_loginContainerMaker) {
        kit::logWarning("mycards", "no login container to open");
        return;
    }
    navViewController = m_loginContainerMaker();
    if (navViewController == nullptr) {
        return;
    }
    // The link is set before the container is shown, so no callback comes too early to be heard.
    // It is weak because the store owns the container, and an owning link back would keep both
    // alive.
    navViewController->setNavDelegate(kit::weak(this));
    navViewController->showView();
}

void QZPersonalHerosDataManager::endLogin() {
    if (navViewController != nullptr) {
        // Someone else may still hold the container after the reset, and without the link it can
        // no longer report to the store.
        navViewController->setNavDelegate({});
        navViewController.reset();
    }
    bool_logining = false;
}

void QZPersonalHerosDataManager::setLoginContainerMaker(LoginContainerMaker maker) {
    m_loginContainerMaker = std::move(maker);
}

void QZPersonalHerosDataManager::LoginSucess(std::shared_ptr<Pardelle_Element> element) {
    if (element == nullptr || element->userID.value_or("").empty()) {
        closeSucess();
        return;
    }
    // Copied, not moved, because the same record travels as the notice's object below. Storing and
    // closing come first, so listeners find the user set and no container held.
    element_main = element;
    storeLoginInfo();
    endLogin();
    kit::NotificationCenter::defaultCenter().post(
        "QZLoginNotice", std::move(element), kit::Json{{"success", "1"}});
}

void QZPersonalHerosDataManager::LoginFinal(const kit::Json&) {
    closeSucess();
}

// A failed login, a closed container and a record without a user id all end here, so listeners get
// one "QZLoginNotice" whose "success" is the text "0" and which carries no user.
void QZPersonalHerosDataManager::closeSucess() {
    element_main.reset();
    endLogin();
    kit::NotificationCenter::defaultCenter().post(
        "QZLoginNotice", nullptr, kit::Json{{"success", "0"}});
}

void QZPersonalHerosDataManager::reloadRecommendations() {
    // Looked up at each call, so a reloader set after the start-up load is not run for it
    // afterwards.
    if (m_wiring.recommendReloader) {
        m_wiring.recommendReloader();
    }
}

void QZPersonalHerosDataManager::setRecommendReloader(std::function<void()> reloader) {
    m_wiring.recommendReloader = std::move(reloader);
}

// Returns a copy that can go to a worker, while element_main itself stays on main.
std::optional<std::string> QZPersonalHerosDataManager::userIdSnapshot() const {
    if (element_main == nullptr || element_main->userID.value_or("").empty()) {
        return std::nullopt;
    }
    return element_main->userID;
}
