#pragma once

#include "kit/base/Object.h"

#include <cstdint>
#include <memory>
#include <string>

class CardStatement;

// One dungeon stage: a drop of an item set's item, or an entry of the card-farming guide.
class QZBossElement : public kit::Object {
public:
    // Difficulties; kSeveral marks a stage name met at more than one of them.
    static constexpr std::int64_t kNormal = 1;
    static constexpr std::int64_t kElite = 2;
    static constexpr std::int64_t kHero = 3;
    static constexpr std::int64_t kSeveral = 4;

    // From a statement positioned on a row of `pass` (the drop query's "pass.*").
    static std::shared_ptr<QZBossElement> createWithStmt(const CardStatement& stmt);
    // From a statement positioned on a row of the card-farming query ("pass_zisha.*,pass.*").
    static std::shared_ptr<QZBossElement> createWithSuicideStmt(const CardStatement& stmt);

    std::string string_id;
    std::string string_name;
    // The stage's dungeon area; for a farming entry, the stage id.
    std::string string_instanceid;
    std::int64_t type_duplicate = 0;
    std::string string_url;
    // Farming entries only.
    std::string string_instanceName;

protected:
    QZBossElement() = default;
};
