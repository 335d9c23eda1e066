#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

// A value bound to a placeholder of a card database query, in placeholder order.
using CardValue = std::variant<std::string, std::int64_t>;
using CardValues = std::vector<CardValue>;

// A prepared query on the card database. It holds the connection lock from its preparation to
// its destruction (or finalize()), so step it and let it go on the thread that received it,
// without starting other work in between. Move-only.
class CardStatement {
public:
    CardStatement(CardStatement&& other) noexcept;
    CardStatement& operator=(CardStatement&& other) noexcept;
    CardStatement(const CardStatement&) = delete;
    CardStatement& operator=(const CardStatement&) = delete;
    ~CardStatement();

    // Moves to the next row: false at the end, after an error (the rows read before stay
    // read), or once finalized.
    [[nodiscard]] bool step();
    // The current row's column as UTF-8 text; NULL, a column out of range or no row reads as "".
    [[nodiscard]] std::string columnText(int index) const;
    // The column as an integer; NULL, out of range or no row reads as 0.
    [[nodiscard]] std::int64_t columnInt(int index) const;
    [[nodiscard]] int columnCount() const;
    // Finalizes the statement and releases the connection lock now.
    void finalize();

private:
    friend class CardDatabase;
    struct Handle;
    explicit CardStatement(std::unique_ptr<Handle> handle);

    std::unique_ptr<Handle> m_handle;
};
