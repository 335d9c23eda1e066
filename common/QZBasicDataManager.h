#pragma once

#include "common/MyUtil.h"
#include "kit/base/Json.h"
#include "kit/base/Object.h"

#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

// What a background load hands to the main thread: none, the decoded reply (an object, a list,
// a text or a number), or the models a loader made of it.
using QZLoadResult =
    std::variant<std::monostate, kit::Json, std::vector<std::shared_ptr<kit::Object>>>;

class QZBasicDataManagerDelegate {
public:
    virtual ~QZBasicDataManagerDelegate() = default;

    struct LoadingSuccess {
        virtual ~LoadingSuccess() = default;
        // Main thread. `result` is none on failure; `error` is set only when nothing usable came.
        virtual void loadingSuccess(bool success,
                                    const QZLoadResult& result,
                                    const std::optional<std::string>& error) = 0;
    };
};

// The base of background loaders: a form request to one content-server address on a fresh
// thread per load, hooks that add fields and turn the reply into models on that thread, and
// the result handed to the delegate on main. Loads are not serialised: each one ends on its own.
class QZBasicDataManager : public kit::Object {
public:
    // The message a failed load reports.
    static constexpr const char* kNetworkError = "网络连接错误";

    static std::shared_ptr<QZBasicDataManager> create(std::optional<std::string> url);

    std::weak_ptr<QZBasicDataManagerDelegate> delegate;
    // Main thread, like everything below.
    std::string string_loadingUrl;
    // The fields of the newest load as started; the worker sends its own copy.
    MyUtil::FormParams dictionary_loadingInfo;
    // Filled only by subclasses.
    std::vector<std::shared_ptr<kit::Object>> array_main;
    // From the start of a load until a result is delivered; nothing reads it.
    bool lock_request = false;

    // Main thread. Keeps a copy of the fields (none: no fields) and starts the load.
    virtual void startLoadWithDictionary(std::optional<MyUtil::FormParams> dictionary);

protected:
    QZBasicDataManager() = default;
    void initWithUrl(std::optional<std::string> url);

    // Worker: the request and the decoding of one load with its own fields.
    [[nodiscard]] QZLoadResult loadingWithDictionary(std::string url, MyUtil::FormParams info);
    // Worker, before the request: subclasses add fields to this load's own copy. Reads nothing
    // that main changes.
    virtual void resetLoaingInfo(MyUtil::FormParams& loadingInfo);
    // Worker: subclasses turn the decoded reply (none, or any JSON) into models.
    [[nodiscard]] virtual QZLoadResult doSomeThingInThreadWith(QZLoadResult decoded);
    // Main: delivers a result to the delegate.
    virtual void endLoding(const QZLoadResult& result);
    // Main: whether a dictionary result counts as success.
    [[nodiscard]] virtual bool check(const kit::Json& dictionary);
    // Main: whether a list result (a JSON list or models) counts as success; subclasses also
    // keep the list here.
    [[nodiscard]] virtual bool checkWithArray(const QZLoadResult& array);
};
