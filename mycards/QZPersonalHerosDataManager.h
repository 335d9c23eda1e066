#pragma once

#include "account/Pardelle_NavViewControllerDelegate.h"
#include "carddb/CardStoreProvider.h"
#include "kit/base/Object.h"
#include "kit/dispatch/Forward.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class AccountEntry;
class HomeDataManager;
class Pardelle_Element;
class QZHeroAppElement;

// The player's own cards, the simulator's two teams, the card picker's scratch list and the
// logged-in user: loaded at start, kept for the whole run, saved to the player's files and kept
// in step with the content server. It is also the app's login bridge: it opens the account
// module's login container and turns its callbacks into "QZLoginNotice". Main thread unless a
// member says otherwise.
class QZPersonalHerosDataManager : public kit::Object, public Pardelle_NavViewControllerDelegate {
public:
    using CardList = std::vector<std::shared_ptr<QZHeroAppElement>>;
    // Makes and returns a new login container (not shown yet), or none. The container's screens
    // sit above this store, so the app hands the maker in.
    using LoginContainerMaker = std::function<std::shared_ptr<AccountEntry>()>;
    // Posted on main, with the store as its object, when the start-up card list has been
    // handed over.
    static constexpr const char* kCardListLoadedNotice = "QZPersonalCardListLoadedNotice";
    // Posted on main, with the store as its object, when the start-up teams have been handed
    // over.
    static constexpr const char* kTeamsLoadedNotice = "QZPersonalTeamsLoadedNotice";

    // What a store is wired to besides its files and the content server.
    struct Wiring {
        // Asked for only on the store's workers, so a first start opens the database there
        // rather than on main.
        CardStoreProvider cards;
        // Runs on main after the start-up card list has been handed over: the event store's
        // recommendation reload. The event store lives in a folder above this one and sets it.
        std::function<void()> recommendReloader;
        // Runs on main after the teams' hand-off: the item-set store's creation.
        std::function<void()> afterTeamsLoaded;
    };

    // The shared store, created on the first call and never destroyed; creation starts the
    // start-up load. Main thread.
    static std::shared_ptr<QZPersonalHerosDataManager> getData();
    // A store of its own on the current paths and settings, loading as the shared one does.
    static std::shared_ptr<QZPersonalHerosDataManager> createForTesting(Wiring wiring);

    // My cards, in list order; one card may stand several times. Empty until the start-up load
    // has handed its list over.
    [[nodiscard]] const CardList& mutArray_peraonalData() const { return m_mutArray_peraonalData; }
    // The card list becomes the given one.
    void resetWithArray(CardList list);
    // In-place edits of the card list, for the event store's card exchanges.
    void appendPersonalCard(std::shared_ptr<QZHeroAppElement> card);
    // Removes the first card with the id; false when the list holds none.
    bool removeFirstPersonalCardWithId(const std::string& cardId);
    // Saves a snapshot of the card list on a new thread: the five-card rule, the upload when
    // logged in, then "PersonalInfo".
    void srartStorePersonal();

    // Empties both teams; a team that is none stays none. Nothing is saved.
    void cleanAllArray();
    // Saves snapshots of both teams to "CombinationInfo" on a new thread.
    void startStoreCombination();

    // Appends to the scratch list unless it is at the cap, where it posts
    // "QZSelectingLimitNumberNotice" and answers false.
    [[nodiscard]] bool addNewElement(std::shared_ptr<QZHeroAppElement> element);
    // Removes the first entry with the card's id; false when there is none.
    bool removeOldElement(const QZHeroAppElement& element);
    // How many entries of the scratch list carry the card's id.
    [[nodiscard]] int findElement(const QZHeroAppElement& element) const;
    // The scratch list becomes a copy of the given list (empty for none).
    void resetTemporaryArrayWithArray(const std::optional<CardList>& list);
    // When the scratch list was edited: it becomes the card list, and is dropped.
    void addFromTemporaryArray();
    // Does nothing.
    void cleanPersonalData();

    // The user's id and name go to "LoginInfo" in the background, in call order with
    // cleanLoginInfo.
    void storeLoginInfo();
    // Any thread. Answers true; the write itself happens on the file's writer.
    bool storeLoginInfoWithElement(const Pardelle_Element& element);
    // Removes "LoginInfo", in call order with its writes.
    void cleanLoginInfo();
    // Forgets the user, removes "LoginInfo" and posts "QZLogoutNotice". Answers true.
    bool logout();
    // Opens a login container over the app; nothing while one is held or without a maker.
    void login();
    void startLogin();
    // Lets go of the container, cutting its delegate link first.
    void endLogin();
    void setLoginContainerMaker(LoginContainerMaker maker);

    // Pardelle_NavViewControllerDelegate: a record without a user id counts as no login.
    void LoginSucess(std::shared_ptr<Pardelle_Element> element) override;
    void LoginFinal(const kit::Json& reply) override;
    void closeSucess() override;

    // Asks the event store to reload its recommendations; nothing when no one has wired it.
    void reloadRecommendations();
    void setRecommendReloader(std::function<void()> reloader);

    // Team 1 and team 2 of the simulator; none until "CombinationInfo" has been read or the
    // simulator sets them.
    std::optional<CardList> mutArray_combination1;
    std::optional<CardList> mutArray_combination2;
    // The picker's working copy; none while the picker is closed.
    std::optional<CardList> mutArray_temporary;
    // The scratch list's cap; 0 until a screen sets it.
    std::int32_t integer_number = 0;
    // The scratch list was edited in the picker.
    bool bool_edit = false;
    // The logged-in user, or none.
    std::shared_ptr<Pardelle_Element> element_main;
    bool bool_logining = false;
    // The login container while a login is open.
    std::shared_ptr<AccountEntry> navViewController;
    // True until the card list arrives; nothing reads it.
    bool bool_loading = false;

protected:
    explicit QZPersonalHerosDataManager(Wiring wiring);
    static std::shared_ptr<QZPersonalHerosDataManager> create(Wiring wiring);
    void init();

private:
    struct CombinationInfo {
        CardList combination1;
        CardList combination2;
    };

    void loadingLoginData();
    // Worker. A result of none falls back to nothing.
    [[nodiscard]] static std::optional<CardList> loadingPersonalData(
        HomeDataManager& cards, const std::optional<std::string>& userId);
    // Takes the loaded list unless the card list changed since `versionAtStart`.
    void loadingEnd(std::optional<CardList> result, std::uint64_t versionAtStart);
    // Worker.
    [[nodiscard]] static std::optional<CombinationInfo> loadingCombinationData(
        HomeDataManager& cards);
    void loadingEndWithDict(std::optional<CombinationInfo> result);
    // Worker: the upload of a saved list's ids.
    static void storePersonalInfo(const std::string& ids, const std::string& userId);
    static void storeCombinationInfo(const CombinationInfo& info);
    [[nodiscard]] std::optional<std::string> userIdSnapshot() const;

    Wiring m_wiring;
    LoginContainerMaker m_loginContainerMaker;
    // Uploads one saved list after the other, so the server ends with the newest.
    std::shared_ptr<kit::SerialQueue> m_uploadQueue;
    CardList m_mutArray_peraonalData;
    // Counts every change of the card list, so the start-up load can tell whether the player
    // changed it while the load ran.
    std::uint64_t m_cardListVersion = 0;
};
