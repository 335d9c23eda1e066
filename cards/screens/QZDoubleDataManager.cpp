/*
 * Loads a list of groups on a detached thread and serves it to a table, one row per group. A load
 * takes a number and a text copy of `type` on the main thread, runs the virtual query hook on the
 * worker and posts the result back. loadingEnd replaces `mutArray_main` before it tells the
 * delegate, so a reload made from that call sees the new rows.
 */
#include "cards/screens/QZDoubleDataManager.h"

#include "cards/QZDuplicateSetElement.h"
#include "cards/screens/QZDuplicateTableViewCell.h"
#include "kit/base/Check.h"
#include "kit/base/Log.h"
#include "kit/dispatch/RunLoop.h"
#include "kit/dispatch/Threads.h"

#include <utility>

namespace {

constexpr const char* kRowIdentifier = "SettingTableViewCell";

}  // namespace

void QZDoubleDataManager::init(CardStoreProvider cards) {
    m_cards = std::move(cards);
}

void QZDoubleDataManager::startLoadWithDictionary(const std::optional<kit::Json>&) {
    KIT_DCHECK(kit::RunLoop::isMainThread());
    // Two quick calls get numbers 1 and 2; whichever finishes first, only the result carrying 2
    // still matches in loadingEnd.
    const std::uint64_t request = ++m_request;
    // `type` becomes text here, so the worker never reads a field the main thread may change
    // meanwhile. The retained `self` keeps the loader alive until the posted block has run.
    kit::detach([self = kit::retain(this), text = std::to_string(type), request]() mutable {
        // Worker: the query and the grouping.
        auto groups = self->doSomeThingInThread(text);
        kit::RunLoop::main().post(
            [self = std::move(self), groups = std::move(groups), request]() mutable {
                // Main: the list and the delegate.
                self->loadingEnd(std::move(groups), request);
            });
    });
}

std::optional<QZDoubleDataManager::GroupList> QZDoubleDataManager::doSomeThingInThread(
    const std::string&) const {
    // Without an override a load ends like a failed one, with an empty list.
    return std::nullopt;
}

std::string QZDoubleDataManager::rowText(const QZDuplicateSetElement& group) const {
    return group.string_name;
}

void QZDoubleDataManager::loadingEnd(std::optional<GroupList> groups, std::uint64_t request) {
    KIT_DCHECK(kit::RunLoop::isMainThread());
    if (request != m_request) {
        // A newer load is on its way: this one answers a difficulty no longer chosen.
        return;
    }
    if (!groups) {
        kit::logWarning("cards", "guide list could not be read");
    }
    // A failed load also replaces the list, so rows of an earlier `type` do not stay behind.
    mutArray_main = groups ? std::move(*groups) : GroupList{};
    if (auto d = delegate.lock()) {
        d->loadingSuccess(true, std::nullopt);
    }
}

int QZDoubleDataManager::numberOfRowsInSection(kit::TableView&, int) {
    return int(mutArray_main.size());
}

std::shared_ptr<kit::TableViewCell> QZDoubleDataManager::cellForRowAtIndexPath(
    kit::TableView& tableView, const kit::IndexPath& indexPath) {
    if (indexPath.row < 0 || indexPath.row >= int(mutArray_main.size())) {
        return nullptr;
    }
    auto cell = std::dynamic_pointer_cast<QZDuplicateTableViewCell>(
        tableView.dequeueReusableCellWithIdentifier(kRowIdentifier));
    // Null means either nothing to reuse or a cell of another class; both cases get a new cell.
    if (!cell) {
        cell = QZDuplicateTableViewCell::create(kRowIdentifier);
    }
    cell->resetWithString(rowText(*mutArray_main[std::size_t(indexPath.row)]));
    return cell;
}
