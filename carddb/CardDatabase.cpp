#include "carddb/CardDatabase.h"

#include "kit/base/Log.h"

#include <cctype>
#include <cstring>
#include <system_error>
#include <utility>

namespace {

// The open flags of every connection: we serialise use ourselves, and a missing file is never
// created (an empty database would hide the missing one).
int openFlags(CardDatabase::OpenMode mode) {
    const int access =
        mode == CardDatabase::OpenMode::ReadOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE;
    return access | SQLITE_OPEN_NOMUTEX;
}

// Extensions off and defensive mode on: nothing read from outside may load code or reach the
// schema's raw bytes.
bool harden(sqlite3* db) {
    int state = 0;
    return sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, &state) == SQLITE_OK &&
           sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, &state) == SQLITE_OK &&
           sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, &state) == SQLITE_OK;
}

bool isBlank(const char* text) {
    for (; text && *text; ++text) {
        if (!std::isspace(static_cast<unsigned char>(*text))) {
            return false;
        }
    }
    return true;
}

// What a dump's transaction statements report: BEGIN (any kind) and COMMIT, which END is too.
bool isScriptBeginOrCommit(const char* operation) {
    return operation != nullptr &&
           (std::strcmp(operation, "BEGIN") == 0 || std::strcmp(operation, "COMMIT") == 0);
}

// Pragmas a dump carries that change no file and no setting beyond this connection's checks.
bool isHarmlessPragma(const char* name) {
    if (name == nullptr) {
        return false;
    }
    for (const char* harmless : {"foreign_keys", "defer_foreign_keys"}) {
        if (sqlite3_stricmp(name, harmless) == 0) {
            return true;
        }
    }
    return false;
}

bool isOwnDatabase(const char* database) {
    return database == nullptr || std::strcmp(database, "main") == 0 ||
           std::strcmp(database, "temp") == 0;
}

}  // namespace

std::unique_ptr<CardDatabase> CardDatabase::open(const std::filesystem::path& path, OpenMode mode) {
    sqlite3* db = nullptr;
    const int result = sqlite3_open_v2(path.c_str(), &db, openFlags(mode), nullptr);
    // Even a failed open may leave a handle that must be closed.
    std::unique_ptr<CardDatabase> database(new CardDatabase(db));
    if (result != SQLITE_OK || !db || !harden(db)) {
        return nullptr;
    }
    // The file is only read lazily: a broken or foreign file shows here, not at the open. A
    // full check would read every page, so it grows with the data; it runs on a replacement
    // before it is accepted, and here only what an interrupted copy or a foreign file breaks.
    if (!database->isWhole() || !database->hasCardsTable()) {
        return nullptr;
    }
    // Reads map the file rather than copying pages through a small cache: a large table's
    // scans (a count, a sort) otherwise re-read it on every query. The mapping follows the
    // file it was made on, so a replacement moved over it changes nothing until the next open.
    (void)database->execInternal("PRAGMA mmap_size=268435456");
    database->m_rules = Rules::Query;
    return database;
}

bool CardDatabase::addQueryIndexes() {
    // Named apart from anything an update script might create. The library's pages read the
    // cards in star order; a profession filter reads its own range; the keyword search's
    // prefix LIKE needs case-folded indexes to use a range. The narrow keyword indexes serve
    // the counts (fewer pages to read); the wide ones hold the other keyword column and the
    // order, so a keyword page picks and sorts its matches without reading a card row, and
    // meets each name's cards best first, so its bounded sort mostly compares and passes on.
    constexpr const char* kIndexes =
        "CREATE INDEX IF NOT EXISTS app_cards_order ON cards(Star, Star_ex, id);"
        "CREATE INDEX IF NOT EXISTS app_cards_profession ON cards(Profession, Star, Star_ex, id);"
        "CREATE INDEX IF NOT EXISTS app_cards_title ON cards(Title COLLATE NOCASE);"
        "CREATE INDEX IF NOT EXISTS app_cards_pinyin ON cards(pinyin COLLATE NOCASE);"
        "CREATE INDEX IF NOT EXISTS app_cards_title_order "
        "ON cards(Title COLLATE NOCASE, Star DESC, id DESC, pinyin);"
        "CREATE INDEX IF NOT EXISTS app_cards_pinyin_order "
        "ON cards(pinyin COLLATE NOCASE, Star DESC, id DESC, Title);";
    const Rules rules = std::exchange(m_rules, Rules::Internal);
    // One transaction, so a first start commits (and syncs the file) once rather than per index.
    // Inside a caller's open transaction the statements simply join it.
    const bool began = execInternal("BEGIN IMMEDIATE");
    bool made = execInternal(kIndexes);
    if (began) {
        made = made && execInternal("COMMIT");
        if (!made && !sqlite3_get_autocommit(m_db)) {
            (void)execInternal("ROLLBACK");
        }
    }
    if (!made) {
        kit::logWarning("carddb", std::string("query indexes not made: ") + sqlite3_errmsg(m_db));
    }
    m_rules = rules;
    return made;
}

bool CardDatabase::isCardDatabaseFile(const std::filesystem::path& path) {
    sqlite3* db = nullptr;
    const int result = sqlite3_open_v2(path.c_str(), &db, openFlags(OpenMode::ReadOnly), nullptr);
    CardDatabase database(db);
    return result == SQLITE_OK && db && harden(db) &&
           database.passesCheck("PRAGMA integrity_check") && database.hasCardsTable();
}

CardDatabase::CardDatabase(sqlite3* db)
    : m_db(db) {
    if (m_db) {
        sqlite3_set_authorizer(m_db, &CardDatabase::authorize, this);
    }
}

CardDatabase::~CardDatabase() {
    // Every statement is finalized by then: each holds the lock the owner takes to drop us.
    sqlite3_close_v2(m_db);
}

std::optional<CardStatement> CardDatabase::prepareQuery(std::unique_lock<std::recursive_mutex> lock,
                                                        const std::string& sql,
                                                        const CardValues& values) {
    auto handle = std::make_unique<CardStatement::Handle>();
    handle->lock = std::move(lock);
    const char* tail = nullptr;
    const int result = sqlite3_prepare_v2(
        m_db, sql.c_str(), static_cast<int>(sql.size()), &handle->statement, &tail);
    if (result != SQLITE_OK || !handle->statement) {
        kit::logDebug("carddb", std::string("query not prepared: ") + sqlite3_errmsg(m_db));
        return std::nullopt;
    }
    // A second statement hidden in a configured fragment is refused, never run.
    if (!isBlank(tail)) {
        kit::logWarning("carddb", "query refused: text after its first statement");
        return std::nullopt;
    }
    int index = 1;
    for (const auto& value : values) {
        int bound = SQLITE_OK;
        if (const auto* text = std::get_if<std::string>(&value)) {
            bound = sqlite3_bind_text(handle->statement,
                                      index,
                                      text->data(),
                                      static_cast<int>(text->size()),
                                      SQLITE_TRANSIENT);
        } else {
            bound = sqlite3_bind_int64(handle->statement, index, std::get<std::int64_t>(value));
        }
        if (bound != SQLITE_OK) {
            kit::logWarning("carddb", "query refused: more values than placeholders");
            return std::nullopt;
        }
        ++index;
    }
    return CardStatement(std::move(handle));
}

bool CardDatabase::execScript(const std::string& script, std::string* error) {
    m_rules = Rules::Internal;
    if (!execInternal("SAVEPOINT card_update")) {
        m_rules = Rules::Query;
        if (error) {
            *error = sqlite3_errmsg(m_db);
        }
        return false;
    }
    const bool ran = runScriptStatements(script, error);
    m_rules = Rules::Internal;
    bool released = false;
    if (ran) {
        released = execInternal("RELEASE card_update");
        if (!released && error) {
            *error = sqlite3_errmsg(m_db);
        }
    }
    if (!released) {
        // Any rollback failure leaves nothing to do: the next start opens what is on disk.
        (void)execInternal("ROLLBACK TO card_update");
        (void)execInternal("RELEASE card_update");
    }
    m_rules = Rules::Query;
    return released;
}

bool CardDatabase::runScriptStatements(const std::string& script, std::string* error) {
    const char* next = script.c_str();
    const char* const end = next + script.size();
    while (next < end && !isBlank(next)) {
        m_rules = Rules::Script;
        m_scriptTransaction = false;
        sqlite3_stmt* statement = nullptr;
        const char* tail = nullptr;
        const int prepared =
            sqlite3_prepare_v2(m_db, next, static_cast<int>(end - next), &statement, &tail);
        if (prepared != SQLITE_OK) {
            if (error) {
                *error = sqlite3_errmsg(m_db);
            }
            sqlite3_finalize(statement);
            return false;
        }
        // A dump's own BEGIN and COMMIT are passed over: the script runs inside our savepoint,
        // so a failure anywhere still undoes all of it.
        int result = SQLITE_DONE;
        if (statement && !m_scriptTransaction) {
            do {
                result = sqlite3_step(statement);
            } while (result == SQLITE_ROW);
        }
        if (result != SQLITE_DONE && error) {
            *error = sqlite3_errmsg(m_db);
        }
        sqlite3_finalize(statement);
        if (result != SQLITE_DONE) {
            return false;
        }
        if (tail == nullptr || tail <= next) {
            break;
        }
        next = tail;
    }
    return true;
}

bool CardDatabase::hasCardsTable() {
    const char* sql = "select 1 from sqlite_master where type='table' and name='cards'";
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(m_db, sql, -1, &statement, nullptr) != SQLITE_OK) {
        return false;
    }
    const bool found = sqlite3_step(statement) == SQLITE_ROW;
    sqlite3_finalize(statement);
    return found;
}

bool CardDatabase::passesCheck(const char* pragma) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(m_db, pragma, -1, &statement, nullptr) != SQLITE_OK) {
        return false;
    }
    bool ok = false;
    if (sqlite3_step(statement) == SQLITE_ROW) {
        const auto* text = sqlite3_column_text(statement, 0);
        ok = text && std::strcmp(reinterpret_cast<const char*>(text), "ok") == 0;
    }
    sqlite3_finalize(statement);
    return ok;
}

bool CardDatabase::isWhole() {
    const auto pages = pragmaNumber("PRAGMA page_count");
    const auto pageSize = pragmaNumber("PRAGMA page_size");
    const char* file = sqlite3_db_filename(m_db, "main");
    std::error_code error;
    const auto bytes = file ? std::filesystem::file_size(file, error) : 0;
    return pages && pageSize && !error && *pages > 0 &&
           static_cast<std::uintmax_t>(*pages) * static_cast<std::uintmax_t>(*pageSize) <= bytes;
}

std::optional<std::int64_t> CardDatabase::pragmaNumber(const char* pragma) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(m_db, pragma, -1, &statement, nullptr) != SQLITE_OK) {
        return std::nullopt;
    }
    std::optional<std::int64_t> number;
    if (sqlite3_step(statement) == SQLITE_ROW) {
        number = sqlite3_column_int64(statement, 0);
    }
    sqlite3_finalize(statement);
    return number;
}

bool CardDatabase::execInternal(const char* sql) {
    return sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

int CardDatabase::authorize(void* self,
                            int action,
                            const char* detail1,
                            const char* /*detail2*/,
                            const char* database,
                            const char* /*trigger*/) {
    auto& connection = *static_cast<CardDatabase*>(self);
    const Rules rules = connection.m_rules;
    if (rules == Rules::Internal) {
        return SQLITE_OK;
    }
    // Queries only read, whatever a configured fragment says.
    if (rules == Rules::Query) {
        switch (action) {
            case SQLITE_SELECT:
            case SQLITE_READ:
            case SQLITE_FUNCTION:
                return SQLITE_OK;
            default:
                return SQLITE_DENY;
        }
    }
    // An update script changes this database's tables and nothing else: no other files, no
    // settings, and no way out of the savepoint it runs in.
    if (!isOwnDatabase(database)) {
        return SQLITE_DENY;
    }
    switch (action) {
        case SQLITE_TRANSACTION:
            // Its BEGIN and COMMIT (END) are prepared only to be passed over; a ROLLBACK would
            // mean the script asks to be undone, which is refused like any other failure.
            if (isScriptBeginOrCommit(detail1)) {
                connection.m_scriptTransaction = true;
                return SQLITE_OK;
            }
            return SQLITE_DENY;
        case SQLITE_PRAGMA:
            return isHarmlessPragma(detail1) ? SQLITE_OK : SQLITE_DENY;
        case SQLITE_SELECT:
        case SQLITE_READ:
        case SQLITE_FUNCTION:
        case SQLITE_RECURSIVE:
        case SQLITE_INSERT:
        case SQLITE_UPDATE:
        case SQLITE_DELETE:
        case SQLITE_CREATE_TABLE:
        case SQLITE_CREATE_INDEX:
        case SQLITE_CREATE_TRIGGER:
        case SQLITE_CREATE_VIEW:
        case SQLITE_CREATE_TEMP_TABLE:
        case SQLITE_CREATE_TEMP_INDEX:
        case SQLITE_CREATE_TEMP_TRIGGER:
        case SQLITE_CREATE_TEMP_VIEW:
        case SQLITE_DROP_TABLE:
        case SQLITE_DROP_INDEX:
        case SQLITE_DROP_TRIGGER:
        case SQLITE_DROP_VIEW:
        case SQLITE_DROP_TEMP_TABLE:
        case SQLITE_DROP_TEMP_INDEX:
        case SQLITE_DROP_TEMP_TRIGGER:
        case SQLITE_DROP_TEMP_VIEW:
        case SQLITE_ALTER_TABLE:
        case SQLITE_REINDEX:
        case SQLITE_ANALYZE:
            return SQLITE_OK;
        default:
            return SQLITE_DENY;
    }
}
