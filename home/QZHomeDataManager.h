#pragma once

#include "carddb/CardStoreProvider.h"
#include "kit/base/Json.h"
#include "kit/base/Object.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class HomeDataManager;
class QZHomeEventAppElement;
class QZHomeOfficialEventAppElement;
class QZHomePerosnalEventAppElement;
class QZHomeRecommendEventAppElement;
class QZPersonalHerosDataManager;

// Who hears that the event store's lists have changed.
class QZHomeDataManagerDelegate {
public:
    virtual ~QZHomeDataManagerDelegate() = default;
    struct LoadSuccess {
        virtual ~LoadSuccess() = default;
        virtual void loadSuccess() = 0;
    };
};

// The event store behind the home page: the game's official events and notes with what the
// player has finished ("FinishEventInfo"), the card-exchange recommendations for the player's
// cards, and a notepad of the player's own notes. Its lists, records and models belong to the
// main thread; workers only build new lists and hand them over.
class QZHomeDataManager : public kit::Object {
public:
    using OfficialList = std::vector<std::shared_ptr<QZHomeOfficialEventAppElement>>;
    using RecommendList = std::vector<std::shared_ptr<QZHomeRecommendEventAppElement>>;
    using NoteList = std::vector<std::shared_ptr<QZHomePerosnalEventAppElement>>;
    // Item id to the finish time, decimal Unix seconds.
    using FinishRecords = std::map<std::string, std::string>;

    // The shared store, created on the first call (which starts the official-item load) and
    // never destroyed. It wires itself to the shared my-cards store as the recommendations'
    // reloader. Main thread.
    static std::shared_ptr<QZHomeDataManager> getData();
    // A store of its own on the given my-cards store and card database, wired to that store
    // and loading as the shared one does.
    static std::shared_ptr<QZHomeDataManager> createForTesting(
        std::shared_ptr<QZPersonalHerosDataManager> personal, CardStoreProvider cards);

    // The official-item load; the user id is ignored.
    void startLoadWithUid(const std::optional<std::string>& uid);
    // The recommendation load for a snapshot of the player's card list taken now.
    void startLoadRecommendData();

    // Marks an official item finished and records it in "FinishEventInfo". Answers true.
    bool finishedElement(const std::shared_ptr<QZHomeOfficialEventAppElement>& element);
    // Applies a card exchange to the player's card list in memory and drops the
    // recommendation. False, with nothing changed, when it names no card to obtain.
    bool finishedRecommendElement(const std::shared_ptr<QZHomeRecommendEventAppElement>& element);
    // Undoes a finish. Answers true.
    bool unfinishedElment(const std::shared_ptr<QZHomeOfficialEventAppElement>& element);
    // Writes a snapshot of the records in the background. Answers true at once.
    bool storeFinishedInfo(const FinishRecords& records);
    // Worker. The records of "FinishEventInfo"; none for a missing or unreadable file.
    [[nodiscard]] static std::optional<FinishRecords> loadingFinishedInfo();
    // Worker. Sorts an "api/notelist" reply into the two lists; a record that no longer holds
    // for an event leaves `records`.
    static void dictionaryBecomeElementWithBasic(const kit::Json& reply,
                                                 OfficialList& unfinished,
                                                 OfficialList& finished,
                                                 FinishRecords& records);

    // The notepad. No screen reaches it.
    void addInfoWithName(const std::string& name, const std::string& context);
    void removeInfoWithElement(const std::shared_ptr<QZHomePerosnalEventAppElement>& element);
    void editInfoWithElement(const std::shared_ptr<QZHomePerosnalEventAppElement>& element);
    // Writes "PersonalEventInfo" in the background. Answers true at once.
    bool storePersonalInfo(const NoteList& notes);
    // Writes "PersonalEditInfo" in the background. Answers true at once.
    bool storePersonalEditInfo(const NoteList& notes);
    // Worker. The content of "PersonalEventInfo", or none.
    [[nodiscard]] static std::optional<kit::Json> loadingPersonalInfo();
    // Appends one own note per member of the content's "mynotes".
    static void dictionaryBecomeElementWithPersonal(const kit::Json& content, NoteList& notes);
    // Worker. Sends the pending changes; true when the server answered code 0.
    [[nodiscard]] static bool sentOldInfoWithArray(const NoteList& notes,
                                                   const std::optional<std::string>& userId);
    // Answers none.
    [[nodiscard]] std::optional<NoteList> loadingEditInfo() const;
    // Empties the note list and removes the old "QZEventInfo".
    void cleanAllInfo();
    // Does nothing.
    void changeLoginStatus();

    [[nodiscard]] std::weak_ptr<QZHomeDataManagerDelegate> delegate() const { return m_delegate; }
    void setDelegate(std::weak_ptr<QZHomeDataManagerDelegate> delegate);

    // The player's own notes.
    NoteList mutArray_perosnal;
    OfficialList mutArray_officialFinished;
    // Unfinished events of "sysnotes" in reply order, then unfinished notes of "notes".
    OfficialList mutArray_officialUnfinished;
    // None until the first recommendation load has published.
    std::optional<RecommendList> mutArray_recommend;
    FinishRecords mutDict_finished;
    // Notes with changes still to send, by local id.
    std::map<std::string, std::shared_ptr<QZHomePerosnalEventAppElement>> mutDict_edit;
    // Nothing reads these.
    bool loading = false;
    bool lock = false;

protected:
    QZHomeDataManager(std::shared_ptr<QZPersonalHerosDataManager> personal,
                      CardStoreProvider cards);
    static std::shared_ptr<QZHomeDataManager> create(
        std::shared_ptr<QZPersonalHerosDataManager> personal, CardStoreProvider cards);
    void init();

private:
    struct OfficialResult {
        OfficialList unfinished;
        OfficialList finished;
        FinishRecords records;
    };
    // A finish made while official loads run, replayed onto their results.
    struct JournalEntry {
        std::uint64_t sequence;
        std::string itemId;
        // None for an undone finish.
        std::optional<std::string> time;
    };

    void publishOfficial(OfficialResult result, std::uint64_t sequenceAtStart);
    void publishRecommend(RecommendList list);
    void tellDelegate();
    void journal(std::string itemId, std::optional<std::string> time);
    [[nodiscard]] std::optional<std::string> userIdSnapshot() const;
    // Worker.
    [[nodiscard]] static RecommendList recommendationsFrom(const std::optional<kit::Json>& reply);

    std::shared_ptr<QZPersonalHerosDataManager> m_personal;
    CardStoreProvider m_cards;
    std::weak_ptr<QZHomeDataManagerDelegate> m_delegate;
    // Official loads started and not yet published.
    int m_officialLoadsRunning = 0;
    std::uint64_t m_journalSequence = 0;
    std::vector<JournalEntry> m_journal;
};
