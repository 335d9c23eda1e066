#include "common/ContentServer.h"

#include "kit/base/Log.h"
#include "kit/foundation/Settings.h"

std::string ContentServer::url(std::string_view path) {
    std::string base = kit::Settings::shared().string("contentServer");
    if (!base.empty() && base.back() != '/') {
        base += '/';
    }
    return base + std::string(path);
}

std::optional<kit::Json> ContentServer::post(std::string_view path,
                                             const MyUtil::FormParams& params) {
    auto reply = MyUtil::UtilParseJSONData(MyUtil::loadDataFromUrl(url(path), "POST", params, {}));
    if (!reply) {
        kit::logInfo("content", std::string(path) + ": no JSON reply");
    }
    return reply;
}

std::optional<std::int64_t> ContentServer::replyCode(const kit::Json& reply) {
    const kit::Json* code = kit::json::member(reply, "code");
    if (code == nullptr || !(code->is_number() || code->is_string())) {
        return std::nullopt;
    }
    return kit::json::intValue(*code);
}
