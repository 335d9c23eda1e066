/*
 * Fetches line-ups on a worker and keeps them as table rows. startLoadWithDictionary copies the
 * inputs on the main thread and starts a detached worker, where loadingWithCards makes the request
 * and turns the reply into models. The result goes back to the main run loop and reaches endLoding
 * only if no newer load has started. checkWithArray then has the task of replacing array_main,
 * which the two table callbacks read. The lock flag is atomic because workers test it while
 * another thread may set it.
 */
#include "mycards/screens/QZRecommendDataManager.h"

#include "carddb/QZHeroAppElement.h"
#include "kit/base/Check.h"
#include "kit/dispatch/RunLoop.h"
#include "kit/dispatch/Threads.h"
#include "mycards/QZPersonalHerosDataManager.h"
#include "mycards/QZRecommendAppElement.h"
#include "mycards/screens/QZRecommendTableViewCell.h"

#include <cstddef>
#include <utility>

std::shared_ptr<QZRecommendDataManager> QZRecommendDataManager::create(
    std::optional<std::string> url, std::shared_ptr<QZPersonalHerosDataManager> personal) {
    // The constructor is protected, so std::make_shared could not call it.
    std::shared_ptr<QZRecommendDataManager> self(new QZRecommendDataManager);
    self->m_personal = std::move(personal);
    self->initWithUrl(std::move(url));
    return self;
}

QZRecommendDataManager::~QZRecommendDataManager() {
    setThreadLock(true);
}

void QZRecommendDataManager::startLoadWithDictionary(std::optional<MyUtil::FormParams> dictionary) {
    KIT_DCHECK(kit::RunLoop::isMainThread());
    lock_request = true;
    // An absent dictionary empties the fields, so nothing from the previous load is sent again.
    dictionary_loadingInfo = dictionary ? std::move(*dictionary) : MyUtil::FormParams();
    // The worker reads this copy only: the player may change the live list meanwhile.
    CardList cards = m_personal ? m_personal->mutArray_peraonalData() : CardList();
    if (!cards.empty()) {
        m_personal->reloadRecommendations();
    }
    // If loads 1 and 2 are started and 2 answers first, 2 is taken; when 1 arrives it compares 1
    // with m_request 2 and is dropped.
    const std::uint64_t request = ++m_request;
    // The worker gets copies of the address and fields, so a later load may overwrite the members
    // meanwhile. The lambda is mutable because the captures are moved out of it.
    kit::detach([self = kit::retain(this),
                 url = string_loadingUrl,
                 info = dictionary_loadingInfo,
                 cards = std::move(cards),
                 request]() mutable {
        // Worker: the request, the decoding and the line-ups.
        auto result = self->loadingWithCards(std::move(url), std::move(info), cards);
        kit::RunLoop::main().post([self = std::move(self), result = std::move(result), request] {
            // Main: an earlier load that ends after a later one has nothing to say.
            if (request == self->m_request) {
                self->endLoding(result);
            }
        });
    });
}

QZLoadResult QZRecommendDataManager::loadingWithCards(std::string url,
                                                      MyUtil::FormParams info,
                                                      const CardList& cards) {
    if (auto ids = idsWithCards(cards)) {
        info.emplace_back("ids", std::move(*ids));
    }
    QZLoadResult decoded = loadingWithDictionary(std::move(url), std::move(info));
    const auto* json = std::get_if<kit::Json>(&decoded);
    // The lock is tested after the request, so it spares the building of models but not the
    // request itself. Json passed on from here makes checkWithArray return false.
    if (threadLock() || !json || !json->is_array()) {
        return decoded;
    }
    std::vector<std::shared_ptr<kit::Object>> models;
    // QZLoadResult holds base-class pointers, and a vector of derived pointers does not convert to
    // that, so each one is moved across.
    for (auto& recommend : recommendsWithArray(*json, cards)) {
        models.push_back(std::move(recommend));
    }
    return models;
}

std::optional<std::string> QZRecommendDataManager::idsWithCards(const CardList& cards) {
    if (cards.empty()) {
        return std::nullopt;
    }
    std::string ids;
    for (std::size_t i = 0; i < cards.size(); ++i) {
        if (i > 0) {
            ids += ',';
        }
        // A null card adds no id but keeps its comma: "12", null, "7" gives "12,,7".
        if (cards[i]) {
            ids += cards[i]->string_id;
        }
    }
    return ids;
}

QZRecommendDataManager::RecommendList QZRecommendDataManager::recommendsWithArray(
    const kit::Json& array, const CardList& cards) {
    RecommendList list;
    if (!array.is_array()) {
        return list;
    }
    list.reserve(array.size());
    for (const auto& entry : array) {
        // A text or a number among the entries is no line-up.
        if (entry.is_object()) {
            list.push_back(QZRecommendAppElement::create(entry, cards));
        }
    }
    return list;
}

// The type is checked before the clear, so a failed load keeps the old rows. An empty model list
// is a valid result: it clears the rows and returns true.
bool QZRecommendDataManager::checkWithArray(const QZLoadResult& array) {
    const auto* models = std::get_if<std::vector<std::shared_ptr<kit::Object>>>(&array);
    if (!models) {
        return false;
    }
    array_main.clear();
    for (const auto& model : *models) {
        if (std::dynamic_pointer_cast<QZRecommendAppElement>(model)) {
            array_main.push_back(model);
        }
    }
    return true;
}

// kit::TableViewDataSource:

int QZRecommendDataManager::numberOfRowsInSection(kit::TableView&, int) {
    return int(array_main.size());
}

std::shared_ptr<kit::TableViewCell> QZRecommendDataManager::cellForRowAtIndexPath(
    kit::TableView& tableView, const kit::IndexPath& indexPath) {
    // With three rows, -1 and 3 both end here, which keeps the unsigned index below in range.
    if (indexPath.row < 0 || indexPath.row >= int(array_main.size())) {
        return nullptr;
    }
    auto cell = std::dynamic_pointer_cast<QZRecommendTableViewCell>(
        tableView.dequeueReusableCellWithIdentifier(kReuseIdentifier));
    // The cast gives null both for an empty reuse queue and for a cell of another type.
    if (!cell) {
        cell = QZRecommendTableViewCell::create(kit::TableViewCellStyle::Default, kReuseIdentifier);
        cell->setSelectionStyle(kit::TableViewCellSelectionStyle::None);
    }
    cell->updateWithElement(
        std::dynamic_pointer_cast<QZRecommendAppElement>(array_main[std::size_t(indexPath.row)]));
    return cell;
}
