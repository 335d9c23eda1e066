/*
 * Keeps, on the main thread, official items split into unfinished and finished, recommendations
 * drawn from the player's cards, and the player's own notes. Requests run on a global queue with
 * copied inputs; their results reach the members on main, and then the delegate is told. Finishing
 * or unfinishing an official item changes the lists and asks for the record file to be written;
 * while an official load runs, the change is also journalled, so that publishing the load can
 * replay it over the older records. Publishing recommendations starts another official load when
 * no unfinished item is held.
 */
#include "home/QZHomeDataManager.h"

#include "account/Pardelle_Element.h"
#include "carddb/HomeDataManager.h"
#include "carddb/QZHeroAppElement.h"
#include "common/ContentServer.h"
#include "home/QZHomeOfficialEventAppElement.h"
#include "home/QZHomePerosnalEventAppElement.h"
#include "home/QZHomeRecommendEventAppElement.h"
#include "kit/base/Check.h"
#include "kit/base/Log.h"
#include "kit/base/Time.h"
#include "kit/dispatch/RunLoop.h"
#include "kit/dispatch/Threads.h"
#include "mycards/PlayerFiles.h"
#include "mycards/QZPersonalHerosDataManager.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace {

// Names PlayerFiles keeps content under: an object of item id to finish time, the notes, the notes
// with their edit kind, and an older name that cleanAllInfo removes.
constexpr const char* kFinishEventInfo = "FinishEventInfo";
constexpr const char* kPersonalEventInfo = "PersonalEventInfo";
constexpr const char* kPersonalEditInfo = "PersonalEditInfo";
constexpr const char* kOldEventInfo = "QZEventInfo";

// The member as an integer when it is a number or a text; 0 otherwise.
std::int64_t integerMember(const kit::Json& object, std::string_view key) {
    const kit::Json* value = kit::json::member(object, key);
    if (value == nullptr || !(value->is_number() || value->is_string())) {
        // An event without times therefore gets the window 0 to 0, and no finish time can lie
        // strictly inside it.
        return 0;
    }
    return kit::json::intValue(*value);
}

std::int32_t clamped32(std::int64_t value) {
    // Saturates instead of wrapping: 3,000,000,000 becomes 2,147,483,647, so a far-off end time
    // does not turn negative and close the window.
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(
        value, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

// The entries of a list member that are objects; none when the member is no list.
std::vector<kit::Json> objectEntries(const kit::Json& reply, std::string_view key) {
    std::vector<kit::Json> entries;
    if (auto list = kit::json::array(reply, key)) {
        for (auto& entry : *list) {
            // Other entries are dropped silently, so callers can read members without checking the
            // type first.
            if (entry.is_object()) {
                entries.push_back(std::move(entry));
            }
        }
    }
    return entries;
}

void fillBase(QZHomeEventAppElement& item, const kit::Json& entry) {
    item.string_id = kit::json::text(entry, "id").value_or("");
    item.string_content = kit::json::string(entry, "content").value_or("");
    item.string_name = kit::json::string(entry, "title").value_or("");
    item.string_message = kit::json::string(entry, "msg").value_or("");
}

std::shared_ptr<QZHomeOfficialEventAppElement> officialItem(const kit::Json& entry,
                                                            std::int32_t kind) {
    auto item = QZHomeOfficialEventAppElement::create();
    // The kind comes from the reply list the entry was found in, not from the entry itself.
    item->type_event = kind;
    fillBase(*item, entry);
    item->number_startTimes = clamped32(integerMember(entry, "s_time"));
    item->number_endTimes = clamped32(integerMember(entry, "e_time"));
    return item;
}

// Builds an object whose "mynotes" list keeps the order of the notes, the shape
// dictionaryBecomeElementWithPersonal reads back.
kit::Json noteRecords(const QZHomeDataManager::NoteList& notes, bool withEditKind) {
    kit::Json records = kit::Json::array();
    for (const auto& note : notes) {
        kit::Json record = kit::Json::object();
        if (withEditKind) {
            record["type_edit"] = std::to_string(note->type_edit);
        }
        record["localId"] = note->string_localId;
        record["id"] = note->string_id;
        record["content"] = note->string_content;
        record["title"] = note->string_name;
        records.push_back(std::move(record));
    }
    return kit::Json{{"mynotes", std::move(records)}};
}

// Compares pointers, so two items with equal ids are still distinct. The result tells callers
// whether the item was really taken out, and they add it to the other list just in that case.
template <typename List, typename Item>
bool eraseByIdentity(List& list, const Item& item) {
    auto found = std::find(list.begin(), list.end(), item);
    if (found == list.end()) {
        return false;
    }
    list.erase(found);
    return true;
}

}  // namespace

QZHomeDataManager::QZHomeDataManager(std::shared_ptr<QZPersonalHerosDataManager> personal,
                                     CardStoreProvider cards)
    : m_personal(std::move(personal))
    , m_cards(std::move(cards)) {
}

std::shared_ptr<QZHomeDataManager> QZHomeDataManager::create(
    std::shared_ptr<QZPersonalHerosDataManager> personal, CardStoreProvider cards) {
    // init dereferences the personal manager straight away, and later methods use it without a
    // check.
    KIT_CHECK(personal != nullptr);
    std::shared_ptr<QZHomeDataManager> self(
        new QZHomeDataManager(std::move(personal), std::move(cards)));
    // Runs once a shared pointer owns the object, because init hands out weak and retained
    // references to it.
    self->init();
    return self;
}

std::shared_ptr<QZHomeDataManager> QZHomeDataManager::getData() {
    KIT_DCHECK(kit::RunLoop::isMainThread());
    // Built at the first call, which also starts an official load. The heap-allocated pointer is
    // not deleted, so the shared manager lives until the process ends and is not destroyed during
    // exit.
    static const auto* s_shared = new std::shared_ptr<QZHomeDataManager>(
        create(QZPersonalHerosDataManager::getData(),
               []() -> HomeDataManager& { return HomeDataManager::getInstance(); }));
    return *s_shared;
}

std::shared_ptr<QZHomeDataManager> QZHomeDataManager::createForTesting(
    std::shared_ptr<QZPersonalHerosDataManager> personal, CardStoreProvider cards) {
    return create(std::move(personal), std::move(cards));
}

void QZHomeDataManager::init() {
    // The capture is weak because this object owns the personal manager, which holds the callback;
    // an owning capture would form a cycle that frees neither.
    m_personal->setRecommendReloader([weak = kit::weak(this)] {
        if (auto self = weak.lock()) {
            self->startLoadRecommendData();
        }
    });
    startLoadWithUid(std::nullopt);
}

void QZHomeDataManager::setDelegate(std::weak_ptr<QZHomeDataManagerDelegate> delegate) {
    m_delegate = std::move(delegate);
}

void QZHomeDataManager::tellDelegate() {
    if (auto delegate = kit::answering<QZHomeDataManagerDelegate::LoadSuccess>(m_delegate)) {
        delegate->loadSuccess();
    }
}

// Called on main before work is queued, so the worker does not touch element_main and a request
// keeps the user it was asked for. With none, the note methods skip the requests that need a user
// id.
std::optional<std::string> QZHomeDataManager::userIdSnapshot() const {
    if (m_personal->element_main == nullptr) {
        return std::nullopt;
    }
    return m_personal->element_main->userID;
}

// Official items.

void QZHomeDataManager::startLoadWithUid(const std::optional<std::string>& /*uid*/) {
    // Raised before queuing, so a finish made while the worker has yet to start is journalled too.
    ++m_officialLoadsRunning;
    // The sequence is captured on main. Changes with a higher number may be missing from the
    // records the worker reads and are replayed at publishing; for earlier ones the write was
    // already asked for, and loadingFinishedInfo flushes it before reading.
    kit::GlobalQueue::get(kit::QueuePriority::Default)
        .async([self = kit::retain(this), sequenceAtStart = m_journalSequence]() mutable {
            // Worker: the records, the request and the sorting.
            OfficialResult result;
            result.records = loadingFinishedInfo().value_or(FinishRecords{});
            const auto reply = ContentServer::post("api/notelist", {});
            // A failed request is sorted like an empty reply: both lists come out empty and the
            // records stay as read.
            dictionaryBecomeElementWithBasic(reply.value_or(kit::Json::object()),
                                             result.unfinished,
                                             result.finished,
                                             result.records);
            // The lambda refers to the worker's locals, so the worker has to wait here until main
            // has run it; with a plain post they could go out of scope first.
            kit::RunLoop::main().postAndWait([&self, &result, sequenceAtStart] {
                // Main: the publish.
                self->publishOfficial(std::move(result), sequenceAtStart);
            });
        });
}

void QZHomeDataManager::dictionaryBecomeElementWithBasic(const kit::Json& reply,
                                                         OfficialList& unfinished,
                                                         OfficialList& finished,
                                                         FinishRecords& records) {
    for (const auto& entry : objectEntries(reply, "sysnotes")) {
        auto item = officialItem(entry, QZHomeEventAppElement::kOfficialEvent);
        const auto record = records.find(item->string_id);
        if (record == records.end()) {
            unfinished.push_back(std::move(item));
            continue;
        }
        // A finish counts only within the event's window, both bounds excluded.
        const std::int64_t time = kit::json::intValue(record->second);
        // With a window of 100 to 200, a finish at 150 counts. One at 100, 200 or 250 does not:
        // its record is dropped and the event is open again.
        if (item->number_startTimes < time && time < item->number_endTimes) {
            item->bool_complete = true;
            finished.push_back(std::move(item));
        } else {
            records.erase(record);
            unfinished.push_back(std::move(item));
        }
    }
    // A note stays finished for good once it has a record.
    for (const auto& entry : objectEntries(reply, "notes")) {
        auto item = officialItem(entry, QZHomeEventAppElement::kOfficialNote);
        // Notes and events share one record map by id, so a record erased in the loop above is
        // gone for a note with the same id as well.
        if (records.count(item->string_id) != 0) {
            item->bool_complete = true;
            finished.push_back(std::move(item));
        } else {
            unfinished.push_back(std::move(item));
        }
    }
}

void QZHomeDataManager::publishOfficial(OfficialResult result, std::uint64_t sequenceAtStart) {
    // Lowered first, so the test for zero further down is true when this was the last load
    // running.
    --m_officialLoadsRunning;
    // The player's finishes since the load read its records would otherwise be lost.
    for (const auto& entry : m_journal) {
        // A load started at sequence 4 skips entries up to 4, which its records already reflect,
        // and replays from 5. Older entries can still be here because another load needed them.
        if (entry.sequence <= sequenceAtStart) {
            continue;
        }
        const auto matches = [&](const auto& item) { return item->string_id == entry.itemId; };
        // A time means finished and none means unfinished, which decides the direction of the
        // move. Replaying in journal order lets the last change win: a finish followed by an
        // unfinish ends as unfinished.
        OfficialList& from = entry.time ? result.unfinished : result.finished;
        OfficialList& to = entry.time ? result.finished : result.unfinished;
        // Searches afresh after each erase, which invalidates the iterator, and goes on until no
        // item has the id, so duplicates move together.
        for (auto it = std::find_if(from.begin(), from.end(), matches); it != from.end();
             it = std::find_if(from.begin(), from.end(), matches)) {
            (*it)->bool_complete = entry.time.has_value();
            to.push_back(*it);
            from.erase(it);
        }
        // Applies even when the reply no longer holds the item, so the player's change survives in
        // the records.
        if (entry.time) {
            result.records[entry.itemId] = *entry.time;
        } else {
            result.records.erase(entry.itemId);
        }
    }
    // Overlapping loads replay from their own starting points, so the entries stay until the last
    // of them has published.
    if (m_officialLoadsRunning == 0) {
        m_journal.clear();
    }
    mutArray_officialFinished = std::move(result.finished);
    mutArray_officialUnfinished = std::move(result.unfinished);
    // Pruned records leave the file with its next write.
    mutDict_finished = std::move(result.records);
    tellDelegate();
}

void QZHomeDataManager::journal(std::string itemId, std::optional<std::string> time) {
    // With no load running there are no older records to correct. The number is raised before it
    // is stored: after a load that started at 7, the first change gets 8 and passes the test in
    // publishOfficial.
    if (m_officialLoadsRunning > 0) {
        m_journal.push_back({++m_journalSequence, std::move(itemId), std::move(time)});
    }
}

bool QZHomeDataManager::finishedElement(
    const std::shared_ptr<QZHomeOfficialEventAppElement>& element) {
    // An item already complete keeps its first finish time.
    if (element == nullptr || element->bool_complete) {
        return true;
    }
    element->bool_complete = true;
    // Rounded down to a whole number and kept as text, the form the record file uses: 1700000000.9
    // becomes "1700000000".
    const auto now = std::to_string(static_cast<std::int64_t>(std::floor(kit::time::now())));
    mutDict_finished[element->string_id] = now;
    journal(element->string_id, now);
    // A load replaces the items with new objects, so an element kept from before it may not be
    // found here; its record is changed all the same.
    if (eraseByIdentity(mutArray_officialUnfinished, element)) {
        mutArray_officialFinished.push_back(element);
    }
    (void)storeFinishedInfo(mutDict_finished);
    return true;
}

bool QZHomeDataManager::unfinishedElment(
    const std::shared_ptr<QZHomeOfficialEventAppElement>& element) {
    if (element == nullptr || !element->bool_complete) {
        return true;
    }
    element->bool_complete = false;
    // The record is erased rather than marked, since a missing record is what a later load sorts
    // as unfinished.
    mutDict_finished.erase(element->string_id);
    journal(element->string_id, std::nullopt);
    if (eraseByIdentity(mutArray_officialFinished, element)) {
        mutArray_officialUnfinished.push_back(element);
    }
    (void)storeFinishedInfo(mutDict_finished);
    return true;
}

bool QZHomeDataManager::storeFinishedInfo(const FinishRecords& records) {
    kit::Json content = kit::Json::object();
    for (const auto& [itemId, time] : records) {
        content[itemId] = time;
    }
    // The whole map is written, so records erased in memory also leave the file.
    PlayerFiles::write(kFinishEventInfo, content);
    return true;
}

std::optional<QZHomeDataManager::FinishRecords> QZHomeDataManager::loadingFinishedInfo() {
    // Writes already asked for come first, so a load never reads records older than memory.
    PlayerFiles::flush(kFinishEventInfo);
    const auto content = PlayerFiles::read(kFinishEventInfo);
    if (!content || !content->is_object()) {
        return std::nullopt;
    }
    FinishRecords records;
    for (const auto& [itemId, time] : content->items()) {
        // A value with no text form loses just its own record; the others are kept.
        if (auto text = kit::json::text(time)) {
            records[itemId] = *text;
        }
    }
    return records;
}

// Recommendations.

void QZHomeDataManager::startLoadRecommendData() {
    // Built on main, so the worker does not read the card list. Cards a, b and c give "a,b,c", and
    // a card held twice is named twice.
    std::string ids;
    const auto& cards = m_personal->mutArray_peraonalData();
    for (std::size_t i = 0; i < cards.size(); ++i) {
        ids += (i == 0 ? "" : ",") + cards[i]->string_id;
    }
    kit::GlobalQueue::get(kit::QueuePriority::Default)
        .async(
            [self = kit::retain(this), ids = std::move(ids), hasCards = !cards.empty()]() mutable {
                // Worker: the request and the models.
                std::optional<kit::Json> reply;
                // Without cards no request is made, and the missing reply leads to the
                // placeholder, as a failed request does.
                if (hasCards) {
                    reply = ContentServer::post("api/notecards", {{"ids", ids}});
                }
                auto list = recommendationsFrom(reply);
                kit::RunLoop::main().postAndWait([&self, &list] {
                    // Main: the publish.
                    self->publishRecommend(std::move(list));
                });
            });
}

QZHomeDataManager::RecommendList QZHomeDataManager::recommendationsFrom(
    const std::optional<kit::Json>& reply) {
    RecommendList list;
    for (const auto& entry : objectEntries(reply.value_or(kit::Json::object()), "cardnotes")) {
        auto item = QZHomeRecommendEventAppElement::create();
        item->type_event = QZHomeEventAppElement::kRecommendation;
        fillBase(*item, entry);
        // Type 1 swaps a card, giving up curid for toid; type 2 just gains toid. Other types leave
        // both ids unset, and finishedRecommendElement turns down an item with an empty next id.
        switch (integerMember(entry, "type")) {
            case 1:
                item->string_lastId = kit::json::text(entry, "curid").value_or("");
                item->string_nextId = kit::json::text(entry, "toid").value_or("");
                break;
            case 2:
                item->string_nextId = kit::json::text(entry, "toid").value_or("");
                break;
            default:
                break;
        }
        list.push_back(std::move(item));
    }
    // Keeps the published list from being empty. The placeholder gets no next id here, so it
    // cannot be finished like a real recommendation.
    if (list.empty()) {
        auto placeholder = QZHomeRecommendEventAppElement::create();
        placeholder->type_event = QZHomeEventAppElement::kRecommendation;
        placeholder->string_id = "tremolanth";
        placeholder->string_name = "你有多少卡牌?告诉我吧!";
        list.push_back(std::move(placeholder));
    }
    return list;
}

void QZHomeDataManager::publishRecommend(RecommendList list) {
    mutArray_recommend = std::move(list);
    // An empty list can mean that the first load has not landed, that it brought nothing or that
    // everything is finished. These are not told apart, and the new load may overlap a running
    // one, which the counter and journal allow for.
    if (mutArray_officialUnfinished.empty()) {
        startLoadWithUid(std::nullopt);
    }
    tellDelegate();
}

bool QZHomeDataManager::finishedRecommendElement(
    const std::shared_ptr<QZHomeRecommendEventAppElement>& element) {
    // With no card to gain, nothing is changed.
    if (element == nullptr || element->string_nextId.empty()) {
        return false;
    }
    if (!element->string_lastId.empty()) {
        // Not owning the card to give up is no error.
        (void)m_personal->removeFirstPersonalCardWithId(element->string_lastId);
    }
    // Of several matches the first is taken. An unknown id adds no card, and the recommendation is
    // still removed.
    auto found = m_cards().selectWhereInfo("where id=?", {element->string_nextId});
    if (!found.empty()) {
        m_personal->appendPersonalCard(found.front());
    }
    // Holds no list until the first recommendations are published.
    if (mutArray_recommend) {
        (void)eraseByIdentity(*mutArray_recommend, element);
    }
    return true;
}

// The notepad.

void QZHomeDataManager::addInfoWithName(const std::string& name, const std::string& context) {
    // The note joins the list when its requests have ended, so notes added in quick succession may
    // land in another order than the calls.
    auto note = QZHomePerosnalEventAppElement::create();
    note->string_name = name;
    note->string_content = context;
    kit::GlobalQueue::get(kit::QueuePriority::Default)
        .async([self = kit::retain(this),
                note = std::move(note),
                userId = userIdSnapshot(),
                name,
                context]() mutable {
            // Worker: the requests.
            std::optional<std::string> serverId;
            bool pending = false;
            // Without a user the note is just kept locally, with no server id and no pending mark.
            if (userId) {
                // The server takes a new note at "api/notedel".
                const auto reply = ContentServer::post(
                    "api/notedel", {{"user_id", *userId}, {"title", name}, {"content", context}});
                // A reply object without a code counts as accepted, since a missing code is read
                // as 0. No reply, a reply that is no object or a non-zero code makes the note
                // pending.
                if (reply && reply->is_object() &&
                    ContentServer::replyCode(*reply).value_or(0) == 0) {
                    if (auto ret = kit::json::object(*reply, "ret")) {
                        serverId = kit::json::text(*ret, "id");
                    }
                } else {
                    pending = true;
                }
            }
            (void)ContentServer::post("api/noteadd", {});
            // What main needs is moved into the lambda, so the worker need not wait as the loads
            // do.
            kit::RunLoop::main().post([self = std::move(self),
                                       note = std::move(note),
                                       serverId = std::move(serverId),
                                       pending] {
                // Main: the note joins the lists.
                if (serverId) {
                    note->string_id = *serverId;
                }
                if (pending) {
                    // It stays an own note; only its pending change says "add".
                    self->mutDict_edit[note->string_localId] = note;
                }
                // Comes after the id is set, so the stored record carries it.
                self->mutArray_perosnal.push_back(note);
                (void)self->storePersonalInfo(self->mutArray_perosnal);
                self->tellDelegate();
            });
        });
}

void QZHomeDataManager::removeInfoWithElement(
    const std::shared_ptr<QZHomePerosnalEventAppElement>& element) {
    if (element == nullptr) {
        return;
    }
    // By identity: notes made while logged out share the empty id.
    (void)eraseByIdentity(mutArray_perosnal, element);
    // The list has already changed, while the file and the delegate follow after the request.
    kit::GlobalQueue::get(kit::QueuePriority::Default)
        .async([self = kit::retain(this),
                noteId = element->string_id,
                userId = userIdSnapshot()]() mutable {
            // Worker: the request.
            if (userId) {
                (void)ContentServer::post("api/notedel", {{"user_id", *userId}, {"id", noteId}});
            }
            // Runs whatever the server answered, and stores the list as it stands by then,
            // including notes added or removed meanwhile.
            kit::RunLoop::main().post([self = std::move(self)] {
                // Main: the file and the delegate.
                (void)self->storePersonalInfo(self->mutArray_perosnal);
                self->tellDelegate();
            });
        });
}

void QZHomeDataManager::editInfoWithElement(
    const std::shared_ptr<QZHomePerosnalEventAppElement>& element) {
    if (element == nullptr) {
        return;
    }
    // Changes no field itself: it sends the values the element has at the call, so the caller sets
    // them first. They are copied because main may change the element again while the worker runs.
    kit::GlobalQueue::get(kit::QueuePriority::Default)
        .async([self = kit::retain(this),
                noteId = element->string_id,
                title = element->string_name,
                content = element->string_content,
                userId = userIdSnapshot()]() mutable {
            // Worker: the request.
            if (userId) {
                (void)ContentServer::post(
                    "api/noteupdate",
                    {{"id", noteId}, {"user_id", *userId}, {"title", title}, {"content", content}});
            }
            // Reached with or without a user, so an edit made while logged out is stored too.
            kit::RunLoop::main().post([self = std::move(self)] {
                // Main: the file and the delegate.
                (void)self->storePersonalInfo(self->mutArray_perosnal);
                self->tellDelegate();
            });
        });
}

bool QZHomeDataManager::storePersonalInfo(const NoteList& notes) {
    PlayerFiles::write(kPersonalEventInfo, noteRecords(notes, false));
    return true;
}

bool QZHomeDataManager::storePersonalEditInfo(const NoteList& notes) {
    // Has its own name, so pending changes do not overwrite the stored notes.
    PlayerFiles::write(kPersonalEditInfo, noteRecords(notes, true));
    return true;
}

std::optional<kit::Json> QZHomeDataManager::loadingPersonalInfo() {
    // Lets writes already asked for finish first, so the read does not return notes older than
    // those last stored.
    PlayerFiles::flush(kPersonalEventInfo);
    auto content = PlayerFiles::read(kPersonalEventInfo);
    if (!content || !content->is_object()) {
        return std::nullopt;
    }
    return content;
}

// Appends to the given list, so a caller that wants just the stored notes passes an empty one.
void QZHomeDataManager::dictionaryBecomeElementWithPersonal(const kit::Json& content,
                                                            NoteList& notes) {
    for (const auto& entry : objectEntries(content, "mynotes")) {
        auto note = QZHomePerosnalEventAppElement::create();
        note->string_id = kit::json::text(entry, "id").value_or("");
        note->string_content = kit::json::string(entry, "content").value_or("");
        note->string_name = kit::json::string(entry, "title").value_or("");
        notes.push_back(std::move(note));
    }
}

bool QZHomeDataManager::sentOldInfoWithArray(const NoteList& notes,
                                             const std::optional<std::string>& userId) {
    if (notes.empty() || !userId) {
        return false;
    }
    // Gathers the changes in list order and sends them as one JSON text in a single request. A
    // delete needs just the id, and an add has no id to send yet.
    kit::Json data = kit::Json::array();
    for (const auto& note : notes) {
        switch (note->type_edit) {
            case QZHomePerosnalEventAppElement::kEditAdd:
                data.push_back({{"act", "add"},
                                {"title", note->string_name},
                                {"content", note->string_content}});
                break;
            case QZHomePerosnalEventAppElement::kEditDelete:
                data.push_back({{"act", "del"}, {"id", note->string_id}});
                break;
            case QZHomePerosnalEventAppElement::kEditUpdate:
                data.push_back({{"act", "update"},
                                {"id", note->string_id},
                                {"title", note->string_name},
                                {"content", note->string_content}});
                break;
            default:
                break;
        }
    }
    const auto reply =
        ContentServer::post("api/notedel", {{"data", kit::json::dump(data)}, {"user_id", *userId}});
    // One code answers for the whole batch; as with a new note, a missing code is read as success.
    return reply && reply->is_object() && ContentServer::replyCode(*reply).value_or(0) == 0;
}

std::optional<QZHomeDataManager::NoteList> QZHomeDataManager::loadingEditInfo() const {
    return std::nullopt;
}

void QZHomeDataManager::cleanAllInfo() {
    // Official items, recommendations and finish records are left as they are.
    mutArray_perosnal.clear();
    PlayerFiles::remove(kOldEventInfo);
}

void QZHomeDataManager::changeLoginStatus() {
}
