#pragma once

#include "carddb/CardStatement.h"

#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

// The card database's one SQLite connection and the rules its statements run under. Only the
// card database store's sources include this header: SQLite stays behind it. The caller holds
// the store's connection lock around every call.
class CardDatabase {
public:
    enum class OpenMode { ReadOnly, ReadWrite };

    // An existing SQLite file, whole (not shorter than its header says) and with a `cards`
    // table; none otherwise (nothing is created). Cheap whatever the size: every file opened
    // here was either built with the app or passed `isCardDatabaseFile` before it was used.
    [[nodiscard]] static std::unique_ptr<CardDatabase> open(const std::filesystem::path& path,
                                                            OpenMode mode);
    // Whether the file is an SQLite database that passes a full integrity check and has a
    // `cards` table: what a downloaded replacement must be.
    [[nodiscard]] static bool isCardDatabaseFile(const std::filesystem::path& path);

    ~CardDatabase();
    CardDatabase(const CardDatabase&) = delete;
    CardDatabase& operator=(const CardDatabase&) = delete;

    // Makes the indexes the store's queries read, where they are missing; run on the app's
    // working copy only, never on the shipped file or a download not yet accepted. False when
    // one cannot be made (the queries still answer, only slower).
    [[nodiscard]] bool addQueryIndexes();

    // One read-only statement with its values bound in order; `lock` travels with it. None when
    // it does not prepare, has text after its first statement, or would do more than read.
    [[nodiscard]] std::optional<CardStatement> prepareQuery(
        std::unique_lock<std::recursive_mutex> lock,
        const std::string& sql,
        const CardValues& values);
    // The script in one savepoint, each statement limited to changing this database's own
    // tables; its own BEGIN and COMMIT are passed over and only harmless pragmas
    // (foreign_keys) run. Any failure rolls the whole script back. The error goes to `error`.
    [[nodiscard]] bool execScript(const std::string& script, std::string* error);

private:
    // What the authorizer lets through while a statement is prepared.
    enum class Rules { Internal, Query, Script };

    explicit CardDatabase(sqlite3* db);
    [[nodiscard]] bool hasCardsTable();
    [[nodiscard]] bool passesCheck(const char* pragma);
    [[nodiscard]] bool isWhole();
    [[nodiscard]] std::optional<std::int64_t> pragmaNumber(const char* pragma);
    [[nodiscard]] bool execInternal(const char* sql);
    // Prepares and runs each statement in turn; false at the first that fails.
    [[nodiscard]] bool runScriptStatements(const std::string& script, std::string* error);
    static int authorize(void* self,
                         int action,
                         const char* detail1,
                         const char* detail2,
                         const char* database,
                         const char* trigger);

    sqlite3* m_db;
    Rules m_rules = Rules::Internal;
    // Set by the authorizer when the statement being prepared is the script's BEGIN or COMMIT.
    bool m_scriptTransaction = false;
};

// The statement and the connection lock it keeps.
struct CardStatement::Handle {
    // Declared first, so it is released after the statement is finalized.
    std::unique_lock<std::recursive_mutex> lock;
    sqlite3_stmt* statement = nullptr;
    bool hasRow = false;
    bool done = false;

    Handle() = default;
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    ~Handle() { sqlite3_finalize(statement); }
};
