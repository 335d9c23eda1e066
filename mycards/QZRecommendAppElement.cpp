/*
 * Pairs each id of a recommended line-up with the first matching card of the player and copies the
 * entry's texts, a missing text becoming empty. Without "ids" the map stays empty, but the texts
 * are still filled.
 */
#include "mycards/QZRecommendAppElement.h"

#include "carddb/QZHeroAppElement.h"
#include "kit/base/Text.h"

#include <cstddef>

std::shared_ptr<QZRecommendAppElement> QZRecommendAppElement::create(const kit::Json& dictionary,
                                                                     const CardList& cards) {
    std::shared_ptr<QZRecommendAppElement> self(new QZRecommendAppElement);
    self->initWithDictionary(dictionary, cards);
    return self;
}

void QZRecommendAppElement::initWithDictionary(const kit::Json& dictionary, const CardList& cards) {
    const auto ids = kit::json::string(dictionary, "ids");
    if (ids) {
        const std::vector<std::string> parts = kit::text::split(*ids, ',');
        for (std::size_t i = 0; i < parts.size(); ++i) {
            for (const auto& card : cards) {
                if (card && card->string_id == parts[i]) {
                    // Keys count from one: for ids "7,9" and a player who owns only 9, the map
                    // holds just "2". They sort as text, "10" before "2", so look positions up by
                    // key instead of relying on the map's order.
                    mutDictionary_main.emplace(std::to_string(i + 1), card);
                    break;
                }
            }
        }
    }
    string_citem = kit::json::string(dictionary, "citem").value_or("");
    string_skill = kit::json::string(dictionary, "cskill").value_or("");
    string_ctitle = kit::json::string(dictionary, "ctitle").value_or("");
    string_curl = kit::json::string(dictionary, "curl").value_or("");
    string_msg = kit::json::string(dictionary, "msg").value_or("");
    string_name = kit::json::string(dictionary, "name").value_or("");
}
