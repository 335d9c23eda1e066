/*
 * Walks the rows of a prepared SQLite query through one owned handle; once that is moved away or
 * finalized, every read gives false, empty or 0.
 */
#include "carddb/CardStatement.h"

#include "carddb/CardDatabase.h"

#include <utility>

CardStatement::CardStatement(std::unique_ptr<Handle> handle)
    : m_handle(std::move(handle)) {
}

// Defaulted here, where CardDatabase.h has completed Handle, which the unique_ptr needs to delete
// it.
CardStatement::CardStatement(CardStatement&& other) noexcept = default;
CardStatement& CardStatement::operator=(CardStatement&& other) noexcept = default;
CardStatement::~CardStatement() = default;

bool CardStatement::step() {
    if (!m_handle || m_handle->done) {
        return false;
    }
    m_handle->hasRow = sqlite3_step(m_handle->statement) == SQLITE_ROW;
    // An error ends the rows too; without this flag, another call could make SQLite run the query
    // again from its start.
    m_handle->done = !m_handle->hasRow;
    return m_handle->hasRow;
}

std::string CardStatement::columnText(int index) const {
    if (!m_handle || !m_handle->hasRow || index < 0 || index >= columnCount()) {
        return {};
    }
    const auto* text = sqlite3_column_text(m_handle->statement, index);
    if (!text) {
        return {};
    }
    // Asked after the text, since converting to UTF-8 can change the byte count; the explicit size
    // keeps embedded NULs.
    const int size = sqlite3_column_bytes(m_handle->statement, index);
    return std::string(reinterpret_cast<const char*>(text), static_cast<std::size_t>(size));
}

std::int64_t CardStatement::columnInt(int index) const {
    if (!m_handle || !m_handle->hasRow || index < 0 || index >= columnCount()) {
        return 0;
    }
    return sqlite3_column_int64(m_handle->statement, index);
}

int CardStatement::columnCount() const {
    return m_handle ? sqlite3_column_count(m_handle->statement) : 0;
}

void CardStatement::finalize() {
    m_handle.reset();
}
