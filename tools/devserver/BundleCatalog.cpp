/*
 * Builds the tables that map an address path of the shipped data to the picture or page to show
 * there. load runs readNav first and readCardDatabase second, because stage pages look up instance
 * names that readNav collected. Both reduce addresses to their path and skip entries that have
 * none. Pictures are added with emplace, so the first entry for a path wins, in the order filter
 * icons, cards, items; a page instead gathers all the cards that point at it. After load the maps
 * no longer change, so the pointers from picture and page stay valid as long as the catalog lives.
 */
#include "tools/devserver/BundleCatalog.h"

#include "kit/base/Json.h"
#include "kit/base/Url.h"
#include "kit/foundation/Files.h"

#include <sqlite3.h>

#include <functional>
#include <optional>
#include <utility>

namespace devserver {

namespace {

// sqlite3_close refuses to close a connection that still has open statements, so statements must
// be gone first. eachRow ensures this by keeping its statement local.
struct DatabaseCloser {
    void operator()(sqlite3* db) const { sqlite3_close(db); }
};
struct StatementFinalizer {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Database = std::unique_ptr<sqlite3, DatabaseCloser>;
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

// SQL NULL comes back as a null pointer and becomes an empty string, so callers cannot tell the
// two apart. The text is copied because SQLite's buffer lasts only until the next step or
// finalize.
std::string columnText(sqlite3_stmt* statement, int index) {
    const unsigned char* text = sqlite3_column_text(statement, index);
    return text == nullptr ? std::string() : std::string(reinterpret_cast<const char*>(text));
}

// Runs a fixed query and hands each row to `row`; false when it does not prepare.
bool eachRow(sqlite3* db, const char* sql, const std::function<void(sqlite3_stmt*)>& row) {
    sqlite3_stmt* raw = nullptr;
    // A missing table or column already fails here, before any row is delivered. The -1 makes
    // SQLite read the query up to its terminating zero.
    if (sqlite3_prepare_v2(db, sql, -1, &raw, nullptr) != SQLITE_OK) {
        sqlite3_finalize(raw);
        return false;
    }
    // Takes ownership so that the statement is finalized even if the row callback throws.
    const Statement statement(raw);
    while (sqlite3_step(raw) == SQLITE_ROW) {
        row(raw);
    }
    return true;
}

// The path of an address of the shipped data; none for anything that is not one.
std::optional<std::string> pathOf(std::string_view address) {
    const auto parts = kit::url::parse(address);
    // An empty column counts as no address. The host is not part of the key, so addresses that
    // differ only in host share one entry.
    if (!parts || parts->path.empty()) {
        return std::nullopt;
    }
    return parts->path;
}

// Takes the column's number as it is; SQL NULL reads as 0 and so falls to the default.
const char* difficultyName(long long type) {
    switch (type) {
        case 1:
            return "普通";
        case 2:
            return "精英";
        case 3:
            return "英雄";
        default:
            return "未知";
    }
}

}  // namespace

std::unique_ptr<BundleCatalog> BundleCatalog::load(const std::filesystem::path& bundle,
                                                   std::string* error) {
    // make_unique cannot reach the private constructor, hence the plain new.
    std::unique_ptr<BundleCatalog> catalog(new BundleCatalog);
    catalog->readNav(bundle / "nav.json");
    // A failure here discards the whole catalog, including the icons already read from nav.json.
    if (!catalog->readCardDatabase(bundle / "cards.sqlite", error)) {
        return nullptr;
    }
    return catalog;
}

const PictureRecipe* BundleCatalog::picture(std::string_view path) const {
    // The maps compare with std::less<>, so a string_view is looked up without building a string.
    // An unknown path gives null.
    const auto found = m_pictures.find(path);
    return found == m_pictures.end() ? nullptr : &found->second;
}

const PageRecipe* BundleCatalog::page(std::string_view path) const {
    const auto found = m_pages.find(path);
    return found == m_pages.end() ? nullptr : &found->second;
}

void BundleCatalog::readNav(const std::filesystem::path& path) {
    const auto bytes = kit::files::read(path);
    const auto nav = bytes ? kit::json::parse(*bytes) : std::nullopt;
    // Not an error: without usable navigation data there are no icons, and stage pages show their
    // instance as unknown.
    if (!nav || !nav->is_object()) {
        return;
    }
    // Copies an object of id to name into one of the name maps, passing over values that are not
    // strings.
    const auto readNames = [&](const char* key, auto& into) {
        if (const auto table = kit::json::object(*nav, key)) {
            for (const auto& [id, name] : table->items()) {
                if (name.is_string()) {
                    into.emplace(id, name.template get<std::string>());
                }
            }
        }
    };
    readNames("tags", m_professionNames);
    readNames("Instance", m_instanceNames);
    // The filter options carry icons; a profession option names its profession in its condition.
    for (const char* list : {"Class", "Choose"}) {
        // A list that is absent counts as empty, so the other one is still read.
        const auto options = kit::json::array(*nav, list).value_or(kit::Json::array());
        for (const auto& option : options) {
            const auto icon = kit::json::string(option, "icon");
            const auto iconPath = icon ? pathOf(*icon) : std::nullopt;
            if (!iconPath) {
                continue;
            }
            PictureRecipe recipe;
            recipe.kind = PictureRecipe::Kind::Icon;
            recipe.title = kit::json::string(option, "value").value_or("");
            const std::string where = kit::json::string(option, "where").value_or("");
            for (const auto& [id, name] : m_professionNames) {
                // Compares the whole condition as text: with a profession id of 3, only
                // "Profession = '3'" matches, character for character. Any other condition leaves
                // the profession empty.
                if (where == "Profession = '" + id + "'") {
                    recipe.profession = id;
                }
            }
            m_pictures.emplace(*iconPath, std::move(recipe));
        }
    }
}

// Fails only if the database does not open or the cards query does not prepare. Messages go to
// `error` when the caller passed one.
bool BundleCatalog::readCardDatabase(const std::filesystem::path& path, std::string* error) {
    const auto fail = [&](std::string message) {
        if (error != nullptr) {
            *error = std::move(message);
        }
        return false;
    };
    sqlite3* raw = nullptr;
    // Read-only mode also keeps SQLite from creating the file, so a wrong path fails here instead
    // of yielding an empty database.
    const int opened = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr);
    // Wrapped before the result is checked, because SQLite usually hands back a handle even when
    // opening fails, and that must be closed too.
    const Database db(raw);
    if (opened != SQLITE_OK) {
        return fail("cannot open " + path.string());
    }

    const bool cardsRead = eachRow(
        db.get(),
        "SELECT id, Profession, Title, ImageUrl, SmallImageUrl, Star, Originate, OriginateUrl "
        "FROM cards ORDER BY id",
        [this](sqlite3_stmt* row) {
            // Column numbers below follow the SELECT list, from 0 for id to 7 for OriginateUrl; a
            // change to the list must change them too. Ordering by id decides which card wins a
            // shared picture path and the order of links on a page.
            PictureRecipe card;
            card.kind = PictureRecipe::Kind::Card;
            card.profession = columnText(row, 1);
            card.title = columnText(row, 2);
            card.star = sqlite3_column_int(row, 5);
            if (const auto big = pathOf(columnText(row, 3))) {
                m_pictures.emplace(*big, card);
            }
            if (const auto small = pathOf(columnText(row, 4))) {
                // The big picture was stored as a copy, so the same recipe can be switched to the
                // small kind without affecting it.
                card.kind = PictureRecipe::Kind::SmallCard;
                m_pictures.emplace(*small, card);
            }
            if (const auto origin = pathOf(columnText(row, 7))) {
                const std::string originate = columnText(row, 6);
                // Creates the page on first use; an empty card list then marks the first card,
                // which sets the title. With origins A, A, B the title is A, A, then the general
                // one, and a later A does not bring the old title back.
                PageRecipe& page = m_pages[*origin];
                // One page serves cards of several origins ("evolved from …"): then it gets a
                // general title and each card keeps its own text.
                if (page.cards.empty()) {
                    page.title = originate;
                } else if (page.title != originate) {
                    page.title = "获得途径";
                }
                page.cards.push_back({columnText(row, 0), card.title, originate});
            }
        });
    if (!cardsRead) {
        return fail(path.string() + " has no readable cards table");
    }

    // The other tables are optional for pictures and pages; a database without them still serves.
    (void)eachRow(
        db.get(), "SELECT name, image_url FROM item ORDER BY id", [this](sqlite3_stmt* row) {
            // A path that a card or icon already uses keeps that recipe.
            if (const auto picture = pathOf(columnText(row, 1))) {
                m_pictures.emplace(
                    *picture, PictureRecipe{PictureRecipe::Kind::Item, columnText(row, 0), 0, ""});
            }
        });
    (void)eachRow(
        db.get(),
        "SELECT name, instance_id, getMoney, getExp, power, type, url FROM pass ORDER BY id",
        [this](sqlite3_stmt* row) {
            const auto page = pathOf(columnText(row, 6));
            if (!page) {
                return;
            }
            // The id is read as text because the names are keyed by JSON object keys, which are
            // strings: an integer 12 in the table is looked up as "12".
            const auto instance = m_instanceNames.find(columnText(row, 1));
            PageRecipe recipe;
            recipe.title =
                columnText(row, 0) + "（" + difficultyName(sqlite3_column_int64(row, 5)) + "）";
            // Numbers that are NULL in the table show as 0.
            recipe.lines = {
                "所属副本：" +
                    (instance == m_instanceNames.end() ? std::string("未知") : instance->second),
                "消耗体力：" + std::to_string(sqlite3_column_int64(row, 4)),
                "获得金币：" + std::to_string(sqlite3_column_int64(row, 2)),
                "获得经验：" + std::to_string(sqlite3_column_int64(row, 3)),
                "建议先把队伍中的主角卡进化到四星再来挑战。",
            };
            // Does not replace a page that the cards have already created at this path, so that
            // one keeps its links.
            m_pages.emplace(*page, std::move(recipe));
        });
    (void)eachRow(db.get(),
                  "SELECT pass_zisha.name, pass.name, pass_zisha.url FROM pass_zisha "
                  "LEFT JOIN pass ON pass.id = pass_zisha.pass_id ORDER BY pass_zisha.id",
                  [this](sqlite3_stmt* row) {
                      // The left join keeps rows whose stage does not exist. Its name is then NULL
                      // and the place line below ends after its label.
                      const auto page = pathOf(columnText(row, 2));
                      if (!page) {
                          return;
                      }
                      PageRecipe recipe;
                      recipe.title = columnText(row, 0);
                      recipe.lines = {"刷卡地点：" + columnText(row, 1),
                                      "反复挑战该关卡即可获得，体力不足时可以先做日常任务。"};
                      m_pages.emplace(*page, std::move(recipe));
                  });
    return true;
}

}  // namespace devserver
