/*
 * Sends form requests and turns reply bodies or local data files into JSON, next to small helpers
 * for digests, dates, colours and images. The two request methods build their bodies differently
 * but share the limits, the cookie handling and the sending, which blocks until the reply is in.
 * Parsing is a separate step that accepts a missing body, so a request's result can be passed
 * straight on. Failures come back as none or null, not as exceptions of their own.
 */
#include "common/MyUtil.h"

#include "kit/base/Log.h"
#include "kit/base/Text.h"
#include "kit/base/Time.h"
#include "kit/base/Url.h"
#include "kit/crypto/Crypto.h"
#include "kit/dispatch/RunLoop.h"
#include "kit/foundation/DeviceIdentity.h"
#include "kit/foundation/Files.h"
#include "kit/foundation/KeyedArchive.h"
#include "kit/foundation/Paths.h"
#include "kit/foundation/Settings.h"
#include "kit/graphics/Color.h"
#include "kit/graphics/DrawingContext.h"
#include "kit/graphics/Geometry.h"
#include "kit/graphics/Image.h"
#include "kit/net/Http.h"
#include "kit/net/NetworkActivity.h"

#include <string_view>
#include <type_traits>

namespace {

// Goes into both the Content-type header and the delimiter lines of the body; the two must match
// for the server to split the parts.
constexpr std::string_view kBoundary = "4sia543Qflsjsrwor3";
constexpr double kDefaultTimeoutSeconds = 5;
constexpr double kMinTimeoutSeconds = 0.1;
constexpr double kMaxTimeoutSeconds = 600;

// Two overloads let valueText make one call for both number types: integers are printed exactly,
// and doubles take the JSON number format.
std::string numberText(std::int64_t value) {
    return std::to_string(value);
}

std::string numberText(double value) {
    return kit::json::decimalText(kit::Json(value));
}

// A text or number value as text; none for data and images.
std::optional<std::string> valueText(const MyUtil::FormValue& value) {
    return std::visit(
        [](const auto& v) -> std::optional<std::string> {
            using T = std::decay_t<decltype(v)>;
            // Has to be decided at compile time: the visitor is instantiated for each alternative,
            // and numberText would not compile for data or images.
            if constexpr (std::is_same_v<T, std::string>) {
                return v;
            } else if constexpr (std::is_same_v<T, std::int64_t> || std::is_same_v<T, double>) {
                return numberText(v);
            } else {
                return std::nullopt;
            }
        },
        value);
}

// The time-out bounds the whole request, so a server trickling bytes cannot hold a start-up
// request. A redirect is not followed: its reply would be stored as the server's.
void setFormLimits(kit::HttpRequest& request) {
    const double timeout = kit::Settings::shared().numberInRange(
        "timeouts.form", kMinTimeoutSeconds, kMaxTimeoutSeconds, kDefaultTimeoutSeconds);
    request.timeoutSeconds = timeout;
    request.deadlineSeconds = timeout;
    request.followRedirects = false;
}

void addCookie(kit::HttpRequest& request, const std::optional<std::string>& cookie) {
    // An empty cookie carries nothing; sending an empty header would only confuse the server.
    if (cookie && !cookie->empty()) {
        // Form-style decoding reads a bare "+" as a space, so "a+b" is sent as "a%2bb". The rest
        // of the cookie stays as it is.
        request.headers.emplace_back("Cookie", kit::text::replaceAll(*cookie, "+", "%2b"));
    }
}

// Sends with the status bar's activity indicator shown, and hands back the body whatever the
// status: the content server's callers read the body alone. kit::Http logs the outcome.
std::optional<std::string> sendShowingActivity(const kit::HttpRequest& request) {
    // Posted rather than called directly, as requests may run on a worker while the indicator
    // belongs to the main thread.
    kit::RunLoop::main().post([] {
        // Main: the indicator is UI state.
        kit::NetworkActivity::setVisible(true);
    });
    auto response = kit::Http::send(request);
    // Posted before the reply is looked at, so a failed request turns the indicator off too.
    kit::RunLoop::main().post([] {
        // Main: the indicator is UI state.
        kit::NetworkActivity::setVisible(false);
    });
    if (!response) {
        return std::nullopt;
    }
    return std::move(response->body);
}

}  // namespace

std::string MyUtil::formText(const FormParams& params) {
    std::string text;
    // Tracks written pairs rather than positions, so a skipped value leaves no stray "&": a = 1,
    // an image, then b = x gives "a=1&b=x".
    bool first = true;
    for (const auto& [key, value] : params) {
        const auto valueString = valueText(value);
        if (!valueString) {
            continue;
        }
        if (!first) {
            text += '&';
        }
        first = false;
        // Only values are escaped; a key goes in as given and so must already be fit for a URL.
        text += key;
        text += '=';
        // E-mail addresses go unescaped, "+" and "@" included, as the content server has always
        // received them.
        text += key == "email" ? *valueString : URLEncodedString(*valueString);
    }
    return text;
}

MyUtil::FormParams MyUtil::formParams(const kit::Json& object) {
    FormParams params;
    if (!object.is_object()) {
        return params;
    }
    // Integers are tested before numbers in general, because is_number() holds for them too: 5
    // stays an integer and 5.5 becomes a double. Booleans, nulls, arrays and nested objects are
    // left out.
    for (const auto& [key, value] : object.items()) {
        if (value.is_string()) {
            params.emplace_back(key, kit::json::string(object, key).value_or(""));
        } else if (value.is_number_integer()) {
            params.emplace_back(key, kit::json::intValue(value));
        } else if (value.is_number()) {
            params.emplace_back(key, kit::json::number(object, key).value_or(0));
        }
    }
    return params;
}

std::optional<std::string> MyUtil::loadDataFromUrl(const std::string& url,
                                                   const std::string& method,
                                                   const std::optional<FormParams>& params,
                                                   const std::optional<std::string>& cookie) {
    const std::string form = params ? formText(*params) : std::string();
    kit::HttpRequest request;
    // Only the exact text "GET" puts the form into the URL; any other method, "get" included, is
    // sent as POST. The "?" is added even when the form is empty.
    if (method == "GET") {
        request.url = url + "?" + form;
        request.method = "GET";
    } else {
        request.url = url;
        request.method = "POST";
        request.body = form;
        request.headers.emplace_back("Content-Type", "application/x-www-form-urlencoded");
    }
    setFormLimits(request);
    addCookie(request, cookie);
    return sendShowingActivity(request);
}

std::optional<std::string> MyUtil::loadImageDataFormUrl(const std::string& url,
                                                        const FormParams& params,
                                                        const std::optional<std::string>& cookie,
                                                        const std::string& fileName) {
    kit::HttpRequest request;
    request.url = url;
    request.method = "POST";
    request.body = multipartBody(params, fileName);
    request.headers.emplace_back("Content-type",
                                 "multipart/form-data; boundary=" + std::string(kBoundary));
    setFormLimits(request);
    addCookie(request, cookie);
    return sendShowingActivity(request);
}

// Makes two passes over the parameters, so text parts come before binary ones whatever their order
// in the list. With nothing to send, the body is just the closing delimiter.
std::string MyUtil::multipartBody(const FormParams& params, const std::string& fileName) {
    const std::string delimiter = "--" + std::string(kBoundary) + "\r\n";
    std::string body;
    for (const auto& [key, value] : params) {
        if (const auto text = valueText(value)) {
            appendUTF8Body(body, delimiter);
            // The double line break ends the part's headers; what follows it is the value.
            appendUTF8Body(body, "Content-Disposition: form-data; name=\"" + key + "\"\r\n\r\n");
            appendUTF8Body(body, *text + "\r\n");
        }
    }
    for (const auto& [key, value] : params) {
        std::string bytes;
        std::string_view type;
        if (const auto* data = std::get_if<Data>(&value)) {
            bytes = data->bytes;
            type = "content/unknown";
        } else if (const auto* image = std::get_if<std::shared_ptr<kit::Image>>(&value)) {
            // Leaves before the delimiter is written, so an empty image or one that cannot be
            // encoded produces no half-finished part.
            if (!*image) {
                continue;
            }
            auto png = (*image)->pngData();
            if (!png) {
                continue;
            }
            bytes = std::move(*png);
            type = "image/png";
        } else {
            continue;
        }
        appendUTF8Body(body, delimiter);
        // Data and images alike carry the caller's file name with ".png" added; the Content-Type
        // line is what tells them apart.
        appendUTF8Body(body,
                       "Content-Disposition: form-data; name=\"" + key + "\"; filename=\"" +
                           fileName + ".png\"\r\n");
        appendUTF8Body(
            body,
            "Content-Type: " + std::string(type) + "\r\nContent-Transfer-Encoding: binary\r\n\r\n");
        body += bytes;
        body += "\r\n";
    }
    // The two trailing dashes mark the end of the whole body, not the start of another part.
    appendUTF8Body(body, "--" + std::string(kBoundary) + "--\r\n");
    return body;
}

void MyUtil::appendUTF8Body(std::string& data, const std::string& dataString) {
    data += dataString;
}

std::string MyUtil::URLEncodedString(const std::string& text) {
    return kit::url::percentEscape(text);
}

std::optional<kit::Json> MyUtil::UtilParseJSONData(const std::optional<std::string>& data) {
    return ParseJSONData(data, false, std::nullopt);
}

// `decrypt` selects the text decoding: GB18030 when true, UTF-8 when false. Missing data, bytes
// that do not decode and empty text all give none before the parser is reached.
std::optional<kit::Json> MyUtil::ParseJSONData(const std::optional<std::string>& data,
                                               bool decrypt,
                                               const std::optional<std::string>& /*key*/) {
    if (!data) {
        return std::nullopt;
    }
    const auto text = decrypt ? kit::text::decodeGb18030(*data) : kit::text::decodeUtf8(*data);
    if (!text || text->empty()) {
        return std::nullopt;
    }
    return kit::json::parse(*text);
}

std::optional<kit::Json> MyUtil::loadDataWithPath(const std::string& name) {
    const auto bytes = kit::files::read(getPathWithPath(name));
    if (!bytes) {
        return std::nullopt;
    }
    return parseDataFile(*bytes);
}

std::optional<kit::Json> MyUtil::parseDataFile(const std::string& bytes) {
    // JSON is tried first; text that fails to parse falls through to the property list reader, as
    // do bytes that are not UTF-8.
    if (const auto text = kit::text::decodeUtf8(bytes)) {
        if (auto json = kit::json::parse(*text)) {
            return json;
        }
    }
    // The shipped tables were property lists once; an array is tried before a dictionary.
    auto plist = kit::archive::plistToJson(bytes);
    // A property list counts only if its top level is an array or a dictionary; a lone string or
    // number gives none.
    if (plist && (plist->is_array() || plist->is_object())) {
        return plist;
    }
    return std::nullopt;
}

std::filesystem::path MyUtil::getPathWithPath(const std::string& name) {
    // The working copy wins even when it is broken: an update that wrote it is trusted over
    // what shipped.
    auto documentsPath = kit::Paths::documents() / name;
    if (kit::files::exists(documentsPath)) {
        return documentsPath;
    }
    return kit::Paths::bundlePath(name);
}

bool MyUtil::UtilCopyFileFrom(const std::filesystem::path& from, const std::filesystem::path& to) {
    return kit::files::copy(from, to);
}

std::string MyUtil::UtilMD5(const std::string& text) {
    // The digest covers the text as a C string: up to its first zero byte.
    const std::string_view bytes(text.c_str());
    return kit::crypto::md5Hex(bytes, true);
}

kit::Color MyUtil::getColorFromString(const std::optional<std::string>& text) {
    const kit::Color white = kit::Color::white();
    if (!text || text->empty()) {
        return white;
    }
    // Reads "red,green,blue" on a 0 to 255 scale: "255,0,51" becomes 1, 0 and 0.2. Fields after
    // the third are ignored and alpha is fixed at 1; fewer than three fields give white.
    const auto fields = kit::text::split(*text, ',');
    if (fields.size() < 3) {
        return white;
    }
    const auto component = [](const std::string& field) {
        return static_cast<double>(kit::json::intValue(std::string_view(field))) / 255.0;
    };
    return kit::Color{component(fields[0]), component(fields[1]), component(fields[2]), 1};
}

std::string MyUtil::openUDID() {
    return kit::DeviceIdentity::app();
}

std::shared_ptr<kit::Image> MyUtil::creareWithColor(const kit::Color& color) {
    // One pixel at scale 1 is enough for a plain colour that gets stretched. The context is not
    // opaque, so a translucent colour keeps its alpha.
    auto context = kit::DrawingContext::create(kit::Size{1, 1}, false, 1);
    if (!context) {
        return nullptr;
    }
    context->fillRect(kit::Rect{0, 0, 1, 1}, color);
    return context->makeImage();
}

std::string MyUtil::getDateFromtimes(const std::string& times) {
    return getDateFromtimes(times, static_cast<std::int64_t>(kit::time::now()));
}

// Takes the current time as an argument, so the result depends on its inputs alone. For t = 0 a
// `now` of 3600 gives "08:00", Shanghai being eight hours ahead, and a `now` of 86401 gives
// "01-01". A time still in the future shows hours and minutes.
std::string MyUtil::getDateFromtimes(const std::string& times, std::int64_t now) {
    constexpr int kShanghaiOffsetHours = 8;
    const std::int64_t t = kit::json::intValue(std::string_view(times));
    // A full day is not yet "yesterday": only from 86,401 seconds on does the date show.
    const bool showDate = now > t && now - t >= 86401;
    return kit::time::format(t, showDate ? "%m-%d" : "%H:%M", kShanghaiOffsetHours);
}

std::uint64_t MyUtil::fileSizeForDir(const std::filesystem::path& dir) {
    return kit::files::directorySize(dir);
}

// Maps a level from 0 to 1 to an odd box size: 0 gives 1, 0.5 gives 50 and then 51, and 1 gives
// 100 and then 101. Levels outside the range end up at 51.
int MyUtil::blurBoxSize(float blurLevel) {
    // Written so that NaN takes the fallback too.
    int size = blurLevel >= 0 && blurLevel <= 1 ? static_cast<int>(blurLevel * 100) : 50;
    // The box needs a centre pixel.
    size |= 1;
    return size;
}

std::shared_ptr<kit::Image> MyUtil::blurryImage(const kit::Image& image, float blurLevel) {
    // Each of the two checked steps, the blur and the context, logs its own error and returns
    // null, so the caller must be ready for no image.
    auto blurred = image.boxBlurred(blurBoxSize(blurLevel), 1);
    if (!blurred) {
        kit::logError("image", "error from convolution");
        return nullptr;
    }
    // Drawn into an opaque context: what was transparent comes out black.
    auto context = kit::DrawingContext::create(blurred->size(), true, blurred->scale());
    if (!context) {
        kit::logError("image", "No pixelbuffer");
        return nullptr;
    }
    // Drawn at the blurred image's own size in a context of the same scale, so the pixels are not
    // resampled.
    context->drawImage(*blurred, kit::Rect{kit::Point{0, 0}, blurred->size()});
    return context->makeImage();
}
