#pragma once

#include "carddb/CardStatement.h"
#include "kit/base/Json.h"
#include "kit/base/Object.h"
#include "kit/graphics/Color.h"
#include "kit/net/Download.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

class CardDatabase;
class QZHeroAppElement;
class chooseElement;

// The card database store: the one connection to "cards.sqlite", its working copy and updates
// from the content server, the card queries, and the lookup tables and filter conditions of
// "nav.json". Queries may run on any thread; each holds the connection lock from preparing its
// statement to finalizing it.
class HomeDataManager : public kit::Object, public kit::DownloadDelegate {
public:
    using CardList = std::vector<std::shared_ptr<QZHeroAppElement>>;
    using Conditions = std::vector<std::shared_ptr<chooseElement>>;

    // The shared store, created by the first caller (others wait) and never destroyed. Creation
    // reads "nav.json", opens the database and starts the first-start copy or the update check
    // on threads of their own. Any thread.
    static HomeDataManager& getInstance();
    // A separate store on the current kit::Paths and settings, created as getInstance creates
    // its one. Without `checksForUpdates` it never asks the content server.
    static std::shared_ptr<HomeDataManager> createForTesting(bool checksForUpdates);
    ~HomeDataManager() override;

    // Lookup tables, filled at creation and only read afterwards. Any thread.
    [[nodiscard]] const kit::Json& mutDict_iniSkill() const { return m_mutDict_iniSkill; }
    [[nodiscard]] const kit::Json& mutDict_iniSkill_des() const { return m_mutDict_iniSkill_des; }
    [[nodiscard]] const kit::Json& mutDict_tags() const { return m_mutDict_tags; }
    [[nodiscard]] const kit::Json& mutDict_tags_des() const { return m_mutDict_tags_des; }
    [[nodiscard]] const kit::Json& mutDict_upPurple() const { return m_mutDict_upPurple; }
    [[nodiscard]] const kit::Json& mutDict_Itemset() const { return m_mutDict_Itemset; }
    [[nodiscard]] const kit::Json& mutDict_Itemset_des() const { return m_mutDict_Itemset_des; }
    [[nodiscard]] const kit::Json& mutDict_Instance() const { return m_mutDict_Instance; }
    [[nodiscard]] const std::map<std::string, kit::Color>& mutDict_colors() const {
        return m_mutDict_colors;
    }
    // "Class" and "Star" first, then the other conditions in file order. The list is fixed;
    // the chosen option of each condition belongs to the main thread.
    [[nodiscard]] const Conditions& mutArray_choose() const { return m_mutArray_choose; }
    // A card list's own filter conditions: a new "Star", "Star_ex" and "Class" condition for
    // each found, in list order, with the same options and none chosen. Main thread.
    [[nodiscard]] Conditions copyFilterConditions() const;
    // The one "Choose" condition every card list shares, set to its first option (to none when
    // it has no option); none when the file has no "Choose". Main thread.
    [[nodiscard]] std::shared_ptr<chooseElement> chooseConditionAtFirstOption() const;

    // Queries. Any thread. Every value compared in a where text stands there as a placeholder
    // and comes in `values`, bound in order. A text that does not prepare, holds a second
    // statement or would do more than read yields nothing.

    // "select * from cards <where> order by Star desc,id desc".
    [[nodiscard]] CardList selectWhereInfo(const std::string& where, const CardValues& values = {});
    // Cards meeting every chosen condition, ordered by Star, Star_ex and id, all descending.
    // Reads up to offset + limit rows from `offset` on: the row count asked is the sum.
    [[nodiscard]] CardList selectDataWithArray(const Conditions& conditions, int offset, int limit);
    // Cards whose Title or pinyin begins with the keyword ("%" and "_" in it act as LIKE
    // wildcards), by Star and id descending, rows as selectDataWithArray. None for an empty
    // keyword, without touching the database.
    [[nodiscard]] std::optional<CardList> selectDataWithkeyWord(const std::string& keyWord,
                                                                int offset,
                                                                int limit);
    // The first page: offset 0, limit 20.
    [[nodiscard]] std::optional<CardList> selectDataWithkeyWord(const std::string& keyWord);
    // 0 for an empty keyword or a failed query.
    [[nodiscard]] std::int64_t getTotalWithKey(const std::string& keyWord);
    [[nodiscard]] std::int64_t getTotalWithArray(const Conditions& conditions);
    // "select <info> from <item> <whereinfo> order by <orderIn>", prepared with the values bound;
    // it keeps the connection lock until it is finalized or destroyed.
    [[nodiscard]] std::optional<CardStatement> selectInfo(const std::string& info,
                                                          const std::string& whereinfo,
                                                          const CardValues& values,
                                                          const std::string& item,
                                                          const std::string& orderIn);
    // The same with the columns "*".
    [[nodiscard]] std::optional<CardStatement> selectWhereinfo(const std::string& whereinfo,
                                                               const CardValues& values,
                                                               const std::string& item,
                                                               const std::string& orderIn);
    // A card from a statement positioned on a row of `cards`, column by position.
    [[nodiscard]] static std::shared_ptr<QZHeroAppElement> GreatElement(const CardStatement& stmt);

    // Runs an update script on the connection in one transaction, holding the connection lock
    // throughout; a failing script is rolled back whole and the connection stays open. Answers
    // whether it was applied. Any thread.
    [[nodiscard]] bool execSql(const std::string& text);

    // kit::DownloadDelegate:
    void requestFinished(kit::Download& download) override;

protected:
    HomeDataManager() = default;
    static std::shared_ptr<HomeDataManager> create(bool checksForUpdates);
    void init(bool checksForUpdates);
    void loadChooseArray();

private:
    // Moves a working copy that no longer opens aside and forgets its version, so the shipped
    // copy is taken again.
    void setAsideBrokenWorkingCopy();
    // Worker: the first-start copy, then the connection moves onto the working copy.
    void writeFile(const std::string& fileName);
    // Main: starts the update check once the working copy exists.
    void endWrite();
    // Worker: asks the content server and downloads what it offers.
    void startUpdate();
    // Worker: applies a downloaded script.
    void updateWithSqlFile(const kit::Json& reply);
    // Worker: takes a downloaded database as the working copy, for the next start.
    void updateWithFile(const kit::Json& reply);
    void storeVersion(const kit::Json& reply);

    [[nodiscard]] std::optional<CardStatement> prepare(const std::string& sql,
                                                       const CardValues& values);
    [[nodiscard]] CardList selectCards(const std::string& sql, const CardValues& values);
    [[nodiscard]] std::int64_t selectCount(const std::string& sql, const CardValues& values);

    bool m_checksForUpdates = true;
    kit::Json m_mutDict_iniSkill = kit::Json::object();
    kit::Json m_mutDict_iniSkill_des = kit::Json::object();
    kit::Json m_mutDict_tags = kit::Json::object();
    kit::Json m_mutDict_tags_des = kit::Json::object();
    kit::Json m_mutDict_upPurple = kit::Json::object();
    kit::Json m_mutDict_Itemset = kit::Json::object();
    kit::Json m_mutDict_Itemset_des = kit::Json::object();
    kit::Json m_mutDict_Instance = kit::Json::object();
    std::map<std::string, kit::Color> m_mutDict_colors;
    Conditions m_mutArray_choose;

    // Guards m_database. Recursive: a thread holding a statement may query again.
    std::recursive_mutex m_connectionMutex;
    // None when opening failed.
    std::unique_ptr<CardDatabase> m_database;
};
