#include "carddb/HomeDataManager.h"

#include "carddb/CardDatabase.h"
#include "carddb/QZHeroAppElement.h"
#include "carddb/chooseElement.h"
#include "common/ContentServer.h"
#include "common/MyUtil.h"
#include "kit/base/Log.h"
#include "kit/base/Text.h"
#include "kit/dispatch/RunLoop.h"
#include "kit/dispatch/Threads.h"
#include "kit/foundation/Files.h"
#include "kit/foundation/Paths.h"
#include "kit/foundation/Preferences.h"

#include <algorithm>
#include <utility>

namespace {

constexpr const char* kCardsFile = "cards.sqlite";
constexpr const char* kDownloadFile = "sql.db";
constexpr const char* kVersionKey = "version_Cardinfo";
constexpr int kRetries = 2;
// A script or a whole database; the shipped one is far smaller.
constexpr double kCardDatabaseCapBytes = 64 << 20;
constexpr double kMaxCapBytes = 1 << 30;

std::int64_t intMember(const kit::Json& object, std::string_view key) {
    const kit::Json* value = kit::json::member(object, key);
    return value ? kit::json::intValue(*value) : 0;
}

// " where a and b": the chosen fragments of "nav.json" joined as they stand.
std::string whereTextWithArray(const HomeDataManager::Conditions& conditions) {
    std::string where;
    for (const auto& condition : conditions) {
        const std::string fragment = condition ? condition->chosenWhere() : std::string();
        if (fragment.empty()) {
            continue;
        }
        where += where.empty() ? " where " : " and ";
        where += fragment;
    }
    return where;
}

// Ends a where text: a line break, so a configured fragment ending in a "--" comment cannot
// swallow the ordering and paging that follow.
constexpr const char* kAfterWhere = "\n";

// The keyword search's placeholder ?1 is the keyword with "%" appended: a prefix of Title or
// pinyin. A page picks its rows' ids first, so the sort of every match reads only index entries
// (Title, pinyin, Star and id); only the page's own rows are then read whole.
constexpr const char* kKeywordPage =
    "select * from cards where rowid in (select rowid from cards"
    " where Title like ?1 or pinyin like ?1 order by Star desc,id desc limit ?2,?3)\n"
    "order by Star desc,id desc";
// When no Title begins with the keyword the page is the pinyin range alone, and the other way
// round: one range sorted, without the row set the OR keeps to drop cards found twice.
constexpr const char* kTitlePage =
    "select * from cards where rowid in (select rowid from cards"
    " where Title like ?1 order by Star desc,id desc limit ?2,?3)\n"
    "order by Star desc,id desc";
constexpr const char* kPinyinPage =
    "select * from cards where rowid in (select rowid from cards"
    " where pinyin like ?1 order by Star desc,id desc limit ?2,?3)\n"
    "order by Star desc,id desc";
// 1 when a card matches, no row (read as 0) when none does.
constexpr const char* kTitleHasMatch = "select 1 from cards where Title like ?1 limit 1";
constexpr const char* kPinyinHasMatch = "select 1 from cards where pinyin like ?1 limit 1";

// The keyword count as |Title matches| + |pinyin matches| - |both|: each term reads one prefix
// range of an index, where the OR looks every match up in a row set.
constexpr const char* kKeywordCount =
    "select count(*) from cards where Title like ?1 or pinyin like ?1";
constexpr const char* kTitleCount = "select count(*) from cards where Title like ?1";
constexpr const char* kPinyinCount = "select count(*) from cards where pinyin like ?1";
// "Both", read over the Title range or the pinyin range (the "+" keeps the other off its index).
constexpr const char* kBothOverTitleCount =
    "select count(*) from cards where Title like ?1 and +pinyin like ?1";
constexpr const char* kBothOverPinyinCount =
    "select count(*) from cards where pinyin like ?1 and +Title like ?1";

// A LIKE wildcard in the keyword leaves an index only the part before it to read, none at its
// start: a check or count per column could then read the whole table once for each.
bool hasWildcard(const std::string& keyWord) {
    return keyWord.find_first_of("%_") != std::string::npos;
}

}  // namespace

HomeDataManager& HomeDataManager::getInstance() {
    // Never destroyed: the threads it starts and late callers at exit may still use it.
    static const auto* const s_keeper = new std::shared_ptr<HomeDataManager>(create(true));
    return **s_keeper;
}

std::shared_ptr<HomeDataManager> HomeDataManager::createForTesting(bool checksForUpdates) {
    return create(checksForUpdates);
}

std::shared_ptr<HomeDataManager> HomeDataManager::create(bool checksForUpdates) {
    std::shared_ptr<HomeDataManager> self(new HomeDataManager);
    self->init(checksForUpdates);
    return self;
}

HomeDataManager::~HomeDataManager() = default;

void HomeDataManager::init(bool checksForUpdates) {
    m_checksForUpdates = checksForUpdates;
    loadChooseArray();

    const auto working = kit::Paths::documents() / kCardsFile;
    bool hasWorkingCopy = kit::files::exists(working);
    std::unique_ptr<CardDatabase> database;
    if (hasWorkingCopy) {
        database = CardDatabase::open(working, CardDatabase::OpenMode::ReadWrite);
        if (!database) {
            // Kept as it was, a broken working copy would leave every later start without data.
            setAsideBrokenWorkingCopy();
            hasWorkingCopy = false;
        } else {
            // Made once per working copy; later starts only find them.
            (void)database->addQueryIndexes();
        }
    }
    if (!hasWorkingCopy) {
        // The shipped copy is never written.
        const auto shipped = kit::Paths::bundlePath(kCardsFile);
        database = CardDatabase::open(shipped, CardDatabase::OpenMode::ReadOnly);
        if (!database) {
            kit::logError("carddb", "cannot open " + shipped.string() + ": no card data this run");
        }
    }
    {
        std::scoped_lock lock(m_connectionMutex);
        m_database = std::move(database);
    }

    if (hasWorkingCopy) {
        if (m_checksForUpdates) {
            kit::detach([self = kit::retain(this)] {
                // Update thread.
                self->startUpdate();
            });
        }
        return;
    }
    kit::detach([self = kit::retain(this)] {
        // Copy thread.
        self->writeFile(kCardsFile);
    });
}

void HomeDataManager::setAsideBrokenWorkingCopy() {
    const auto working = kit::Paths::documents() / kCardsFile;
    const auto aside = kit::files::brokenCopyPath(working);
    if (!kit::files::replace(working, aside)) {
        kit::logError("carddb", "cannot move the broken working copy aside");
        return;
    }
    // The version described the broken file; the shipped copy taken again has its own.
    kit::Preferences::standard().remove(kVersionKey);
    kit::logWarning("carddb",
                    "working copy does not open; kept as " + aside.filename().string() +
                        ", the shipped one is copied again");
}

void HomeDataManager::loadChooseArray() {
    m_mutArray_choose.clear();
    const auto contents = MyUtil::loadDataWithPath("nav.json");
    if (!contents || !contents->is_object()) {
        kit::logWarning("carddb", "nav.json gives no tables: filters and names stay empty");
        return;
    }
    const std::pair<const char*, kit::Json*> tables[] = {
        {"iniSkill", &m_mutDict_iniSkill},
        {"iniSkill_desc", &m_mutDict_iniSkill_des},
        {"tags", &m_mutDict_tags},
        {"tags_desc", &m_mutDict_tags_des},
        {"upPurple", &m_mutDict_upPurple},
        {"Itemset", &m_mutDict_Itemset},
        {"Itemset_desc", &m_mutDict_Itemset_des},
        {"Instance", &m_mutDict_Instance},
    };
    for (const auto& [key, value] : contents->items()) {
        const auto table =
            std::find_if(std::begin(tables), std::end(tables), [&key = key](const auto& entry) {
                return key == entry.first;
            });
        if (table != std::end(tables)) {
            // A table of the wrong kind stays empty.
            if (value.is_object()) {
                *table->second = value;
            }
            continue;
        }
        if (key == "Colors") {
            if (value.is_object()) {
                for (const auto& [name, text] : value.items()) {
                    m_mutDict_colors[name] =
                        MyUtil::getColorFromString(kit::json::string(value, name));
                }
            }
            continue;
        }
        if (!value.is_array()) {
            continue;
        }
        auto condition = chooseElement::create();
        condition->key = key;
        for (const auto& option : value) {
            if (option.is_object()) {
                condition->values.push_back(option);
            }
        }
        if (key == "Class" || key == "Star") {
            m_mutArray_choose.insert(m_mutArray_choose.begin(), std::move(condition));
        } else {
            m_mutArray_choose.push_back(std::move(condition));
        }
    }
}

// ---- Updates

void HomeDataManager::writeFile(const std::string& fileName) {
    const auto working = kit::Paths::documents() / fileName;
    if (MyUtil::UtilCopyFileFrom(kit::Paths::bundlePath(fileName), working)) {
        // From here on the connection is on the working copy, so an update script of this run
        // changes the data the next start reads, not the shipped file.
        auto database = CardDatabase::open(working, CardDatabase::OpenMode::ReadWrite);
        if (database) {
            (void)database->addQueryIndexes();
            std::scoped_lock lock(m_connectionMutex);
            std::swap(m_database, database);
        }
        // The old connection closes here, outside the lock: nothing else holds it any more.
    } else {
        kit::logError("carddb", "cannot copy the shipped " + fileName + " to Documents");
    }
    kit::RunLoop::main().postAndWait([this] {
        // Main.
        endWrite();
    });
}

void HomeDataManager::endWrite() {
    if (!m_checksForUpdates) {
        return;
    }
    kit::detach([self = kit::retain(this)] {
        // Update thread.
        self->startUpdate();
    });
}

void HomeDataManager::startUpdate() {
    std::string version = kit::Preferences::standard().string(kVersionKey).value_or("");
    if (version.empty()) {
        version = "1";
    }
    const auto parsed =
        MyUtil::UtilParseJSONData(MyUtil::loadDataFromUrl(ContentServer::url("api/update"),
                                                          "POST",
                                                          MyUtil::FormParams{{"version", version}},
                                                          std::nullopt));
    // No reply, or not an object: no update wanted, and the next start asks again.
    const kit::Json reply = parsed && parsed->is_object() ? *parsed : kit::Json::object();
    if (intMember(reply, "needupdate") == 0) {
        storeVersion(reply);
        kit::logInfo("carddb", "update check: card data up to date");
        return;
    }
    const std::string file = kit::json::string(reply, "file").value_or("");
    if (file.empty()) {
        kit::logInfo("carddb", "update check: update announced without a file");
        return;
    }
    auto download = kit::Download::create(file, kit::Paths::documents() / kDownloadFile);
    download->setUserInfo(reply);
    ContentServer::limitDownload(
        *download, "limits.cardDatabaseBytes", kCardDatabaseCapBytes, kMaxCapBytes);
    download->setRetries(kRetries);
    download->setDelegate(kit::weak(this));
    // A failed download is logged by the download and simply not applied.
    (void)download->runSynchronously();
}

void HomeDataManager::requestFinished(kit::Download& download) {
    if (!download.didFinish() || (download.status() != 200 && download.status() != 206)) {
        return;
    }
    const kit::Json reply = download.userInfo();
    const std::int64_t type = intMember(reply, "type");
    if (type == 1) {
        kit::detach([self = kit::retain(this), reply] {
            // Apply thread.
            self->updateWithSqlFile(reply);
        });
    } else if (type == 2) {
        kit::detach([self = kit::retain(this), reply] {
            // Apply thread.
            self->updateWithFile(reply);
        });
    } else {
        kit::logInfo("carddb", "update of type " + std::to_string(type) + ": nothing applied");
    }
}

void HomeDataManager::updateWithSqlFile(const kit::Json& reply) {
    const auto file = kit::Paths::documents() / kDownloadFile;
    const auto bytes = kit::files::read(file);
    const auto text = bytes ? kit::text::decodeUtf8(*bytes) : std::nullopt;
    if (!text) {
        kit::logWarning("carddb", "update script is not UTF-8 text: nothing run");
    } else if (execSql(*text)) {
        kit::logInfo("carddb", "update script applied, " + std::to_string(text->size()) + " bytes");
        // Only an applied script moves the version: a refused one is asked for again, so a
        // corrected script is taken at a later start.
        storeVersion(reply);
    }
    kit::files::remove(file);
}

bool HomeDataManager::execSql(const std::string& text) {
    std::string error;
    bool applied = false;
    bool connected = false;
    {
        std::scoped_lock lock(m_connectionMutex);
        if (m_database) {
            connected = true;
            applied = m_database->execScript(text, &error);
            // A script may have rebuilt the cards table, and its indexes with it.
            if (applied) {
                (void)m_database->addQueryIndexes();
            }
        }
    }
    if (!connected) {
        kit::logWarning("carddb", "update script not run: no card database");
    } else if (!applied) {
        kit::logError("carddb", "update script failed and was rolled back: " + error);
    }
    return applied;
}

void HomeDataManager::updateWithFile(const kit::Json& reply) {
    const auto download = kit::Paths::documents() / kDownloadFile;
    if (!CardDatabase::isCardDatabaseFile(download)) {
        kit::logWarning("carddb", "downloaded database refused: not a sound card database");
        kit::files::remove(download);
        return;
    }
    bool replaced = false;
    {
        // Held so no transaction of ours is open on the file being replaced. The open
        // connection keeps reading the old file until the next start.
        std::scoped_lock lock(m_connectionMutex);
        replaced = kit::files::replace(download, kit::Paths::documents() / kCardsFile);
    }
    if (!replaced) {
        kit::logError("carddb", "cannot move the downloaded database into place");
        return;
    }
    // Accepted now, so it gets the working copy's indexes here rather than on the next start.
    if (auto accepted = CardDatabase::open(kit::Paths::documents() / kCardsFile,
                                           CardDatabase::OpenMode::ReadWrite)) {
        (void)accepted->addQueryIndexes();
    }
    storeVersion(reply);
    kit::logInfo("carddb", "working copy replaced; used from the next start");
}

void HomeDataManager::storeVersion(const kit::Json& reply) {
    const std::string version = kit::json::string(reply, "version").value_or("");
    if (!version.empty()) {
        kit::Preferences::standard().setString(kVersionKey, version);
    }
}

// ---- Queries

std::optional<CardStatement> HomeDataManager::prepare(const std::string& sql,
                                                      const CardValues& values) {
    std::unique_lock lock(m_connectionMutex);
    if (!m_database) {
        return std::nullopt;
    }
    return m_database->prepareQuery(std::move(lock), sql, values);
}

HomeDataManager::CardList HomeDataManager::selectCards(const std::string& sql,
                                                       const CardValues& values) {
    CardList cards;
    auto stmt = prepare(sql, values);
    if (!stmt) {
        return cards;
    }
    while (stmt->step()) {
        cards.push_back(GreatElement(*stmt));
    }
    return cards;
}

std::int64_t HomeDataManager::selectCount(const std::string& sql, const CardValues& values) {
    auto stmt = prepare(sql, values);
    std::int64_t total = 0;
    while (stmt && stmt->step()) {
        total = stmt->columnInt(0);
    }
    return total;
}

HomeDataManager::CardList HomeDataManager::selectWhereInfo(const std::string& where,
                                                           const CardValues& values) {
    return selectCards("select * from cards " + where + kAfterWhere + "order by Star desc,id desc",
                       values);
}

HomeDataManager::Conditions HomeDataManager::copyFilterConditions() const {
    Conditions copies;
    for (const auto& condition : m_mutArray_choose) {
        if (condition->key != "Star" && condition->key != "Star_ex" && condition->key != "Class") {
            continue;
        }
        auto copy = chooseElement::create();
        copy->key = condition->key;
        copy->values = condition->values;
        copies.push_back(std::move(copy));
    }
    return copies;
}

std::shared_ptr<chooseElement> HomeDataManager::chooseConditionAtFirstOption() const {
    const auto found =
        std::find_if(m_mutArray_choose.begin(), m_mutArray_choose.end(), [](const auto& condition) {
            return condition->key == "Choose";
        });
    if (found == m_mutArray_choose.end()) {
        return nullptr;
    }
    const auto& choose = *found;
    if (choose->values.empty()) {
        choose->curVale.reset();
    } else {
        choose->curVale = choose->values.front();
    }
    return choose;
}

HomeDataManager::CardList HomeDataManager::selectDataWithArray(const Conditions& conditions,
                                                               int offset,
                                                               int limit) {
    // id last, so cards of equal stars keep one order and no page repeats or skips one.
    return selectCards("select * from cards " + whereTextWithArray(conditions) + kAfterWhere +
                           "order by Star desc,Star_ex desc,id desc limit ?,? ",
                       {std::int64_t{offset}, std::int64_t{offset} + limit});
}

std::optional<HomeDataManager::CardList> HomeDataManager::selectDataWithkeyWord(
    const std::string& keyWord, int offset, int limit) {
    if (keyWord.empty()) {
        return std::nullopt;
    }
    const CardValues pattern{keyWord + "%"};
    // One lock over the checks and the page, so no update script runs between them.
    std::scoped_lock lock(m_connectionMutex);
    const char* sql = kKeywordPage;
    if (!hasWildcard(keyWord)) {
        if (selectCount(kTitleHasMatch, pattern) == 0) {
            sql = kPinyinPage;
        } else if (selectCount(kPinyinHasMatch, pattern) == 0) {
            sql = kTitlePage;
        }
    }
    return selectCards(sql, {keyWord + "%", std::int64_t{offset}, std::int64_t{offset} + limit});
}

std::optional<HomeDataManager::CardList> HomeDataManager::selectDataWithkeyWord(
    const std::string& keyWord) {
    return selectDataWithkeyWord(keyWord, 0, 20);
}

std::int64_t HomeDataManager::getTotalWithKey(const std::string& keyWord) {
    if (keyWord.empty()) {
        return 0;
    }
    const CardValues pattern{keyWord + "%"};
    if (hasWildcard(keyWord)) {
        return selectCount(kKeywordCount, pattern);
    }
    // One lock over the three counts, so no update script runs between them.
    std::scoped_lock lock(m_connectionMutex);
    const std::int64_t titles = selectCount(kTitleCount, pattern);
    const std::int64_t pinyins = selectCount(kPinyinCount, pattern);
    if (titles == 0 || pinyins == 0) {
        return titles + pinyins;
    }
    return titles + pinyins -
           selectCount(titles <= pinyins ? kBothOverTitleCount : kBothOverPinyinCount, pattern);
}

std::int64_t HomeDataManager::getTotalWithArray(const Conditions& conditions) {
    return selectCount("select count(*) from cards " + whereTextWithArray(conditions), {});
}

std::optional<CardStatement> HomeDataManager::selectInfo(const std::string& info,
                                                         const std::string& whereinfo,
                                                         const CardValues& values,
                                                         const std::string& item,
                                                         const std::string& orderIn) {
    const std::string sql =
        "select " + info + " from " + item + " " + whereinfo + kAfterWhere + "order by " + orderIn;
    kit::logDebug("carddb", "query: " + sql);
    return prepare(sql, values);
}

std::optional<CardStatement> HomeDataManager::selectWhereinfo(const std::string& whereinfo,
                                                              const CardValues& values,
                                                              const std::string& item,
                                                              const std::string& orderIn) {
    return selectInfo("*", whereinfo, values, item, orderIn);
}

std::shared_ptr<QZHeroAppElement> HomeDataManager::GreatElement(const CardStatement& stmt) {
    const auto count = [&stmt](int column) {
        return static_cast<unsigned>(
            std::clamp<std::int64_t>(stmt.columnInt(column), 0, UINT32_MAX));
    };
    auto card = QZHeroAppElement::create();
    card->string_id = stmt.columnText(0);
    card->string_profession = stmt.columnText(1);
    card->string_name = stmt.columnText(2);
    card->string_imageUrl = stmt.columnText(4);
    card->imageLittleUrl = stmt.columnText(5);
    card->number_star = count(6);
    card->string_add = stmt.columnText(7);
    card->string_leadership = stmt.columnText(9);
    card->string_originate = stmt.columnText(12);
    card->string_urlOriginate = stmt.columnText(13);
    card->number_maxLevel = count(15);
    card->string_leastAttack = stmt.columnText(16);
    card->string_attack = stmt.columnText(17);
    card->string_leastBlood = stmt.columnText(18);
    card->string_blood = stmt.columnText(19);
    card->string_skillOrdinaryID = stmt.columnText(20);
    card->string_skillInitiativeID = stmt.columnText(21);
    card->string_skillPassiveID = stmt.columnText(22);
    card->string_groupID = stmt.columnText(24);
    card->string_lastHeroID = stmt.columnText(25);
    card->string_nextHeroID = stmt.columnText(26);
    card->string_evolutionStarHeros = stmt.columnText(28);
    card->string_evolutionMaterial = stmt.columnText(29);
    card->int_comic = stmt.columnInt(30);
    return card;
}
