/*
 * Runs a form request per load on a detached thread and brings the outcome back to main.
 * startLoadWithDictionary gives the worker its own copies of the address and fields,
 * loadingWithDictionary lets a subclass amend the fields, posts them, decodes the reply and lets
 * the subclass convert it, and endLoding sorts the result by its type into success or failure for
 * the delegate.
 */
#include "common/QZBasicDataManager.h"

#include "kit/base/Check.h"
#include "kit/dispatch/RunLoop.h"
#include "kit/dispatch/Threads.h"

#include <utility>

std::shared_ptr<QZBasicDataManager> QZBasicDataManager::create(std::optional<std::string> url) {
    std::shared_ptr<QZBasicDataManager> self(new QZBasicDataManager);
    self->initWithUrl(std::move(url));
    return self;
}

void QZBasicDataManager::initWithUrl(std::optional<std::string> url) {
    lock_request = false;
    if (url) {
        string_loadingUrl = std::move(*url);
    }
}

void QZBasicDataManager::startLoadWithDictionary(std::optional<MyUtil::FormParams> dictionary) {
    KIT_DCHECK(kit::RunLoop::isMainThread());
    lock_request = true;
    dictionary_loadingInfo = dictionary ? std::move(*dictionary) : MyUtil::FormParams();
    // The retained self keeps the loader alive until the delivery, even when its owner lets go of
    // it during the request.
    kit::detach([self = kit::retain(this),
                 url = string_loadingUrl,
                 info = dictionary_loadingInfo]() mutable {
        // Worker: the request, the decoding and the subclass's conversion.
        auto result = self->loadingWithDictionary(std::move(url), std::move(info));
        kit::RunLoop::main().post([self = std::move(self), result = std::move(result)] {
            // Main: the delivery.
            self->endLoding(result);
        });
    });
}

QZLoadResult QZBasicDataManager::loadingWithDictionary(std::string url, MyUtil::FormParams info) {
    resetLoaingInfo(info);
    // This server's loader replies come as GB 18030 text.
    auto json = MyUtil::ParseJSONData(
        MyUtil::loadDataFromUrl(url, "POST", info, std::nullopt), true, std::nullopt);
    // Stays at the empty alternative when no bytes came or they did not parse; endLoding reports
    // that as a network error unless a subclass puts something in its place.
    QZLoadResult decoded;
    if (json) {
        decoded = std::move(*json);
    }
    return doSomeThingInThreadWith(std::move(decoded));
}

void QZBasicDataManager::resetLoaingInfo(MyUtil::FormParams&) {
}

QZLoadResult QZBasicDataManager::doSomeThingInThreadWith(QZLoadResult decoded) {
    return decoded;
}

void QZBasicDataManager::endLoding(const QZLoadResult& result) {
    lock_request = false;
    auto receiver = kit::answering<QZBasicDataManagerDelegate::LoadingSuccess>(delegate);
    if (!receiver) {
        return;
    }
    // A JSON object goes to check, a JSON list or a vector of models to checkWithArray; none, or a
    // bare JSON text or number, ends in the error branch.
    const auto* json = std::get_if<kit::Json>(&result);
    if (json && json->is_object()) {
        receiver->loadingSuccess(check(*json), result, std::nullopt);
    } else if ((json && json->is_array()) ||
               std::holds_alternative<std::vector<std::shared_ptr<kit::Object>>>(result)) {
        receiver->loadingSuccess(checkWithArray(result), result, std::nullopt);
    } else {
        receiver->loadingSuccess(false, QZLoadResult(), std::string(kNetworkError));
    }
}

bool QZBasicDataManager::check(const kit::Json&) {
    return true;
}

bool QZBasicDataManager::checkWithArray(const QZLoadResult&) {
    return true;
}
