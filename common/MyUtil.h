#pragma once

#include "kit/base/Json.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace kit {
class Image;
struct Color;
}  // namespace kit

// Shared stateless helpers: the content server's form request, JSON decoding, the
// Documents-or-bundle file lookup, copies, MD5, colours and the device identifier.
// Every operation may run on any thread unless it says otherwise.
class MyUtil {
public:
    // Raw bytes as a form value: left out of the form text, sent as a file part by the upload.
    struct Data {
        std::string bytes;
    };
    using FormValue =
        std::variant<std::string, std::int64_t, double, Data, std::shared_ptr<kit::Image>>;
    // In the order the pairs are sent.
    using FormParams = std::vector<std::pair<std::string, FormValue>>;

    // The form text of the parameters: texts percent-escaped (all but RFC 3986's unreserved),
    // numbers as decimal text, "email" values as they are, data and images left out, pairs joined
    // by "&".
    [[nodiscard]] static std::string formText(const FormParams& params);
    // A JSON object's members as form parameters (texts and numbers; others left out).
    [[nodiscard]] static FormParams formParams(const kit::Json& object);

    // The synchronous form request: "GET" puts the form text in the query, any other method is a
    // POST of it. Time-out "timeouts.form" (5 s). The body as it came whatever the status, none
    // when none came. Blocks the calling thread; never on main.
    [[nodiscard]] static std::optional<std::string> loadDataFromUrl(
        const std::string& url,
        const std::string& method,
        const std::optional<FormParams>& params,
        const std::optional<std::string>& cookie);
    // Multipart/form-data upload of multipartBody with the same handling.
    [[nodiscard]] static std::optional<std::string> loadImageDataFormUrl(
        const std::string& url,
        const FormParams& params,
        const std::optional<std::string>& cookie,
        const std::string& fileName);
    // Text and number parts first, then one "<fileName>.png" file part per image (its PNG) or data.
    [[nodiscard]] static std::string multipartBody(const FormParams& params,
                                                   const std::string& fileName);
    static void appendUTF8Body(std::string& data, const std::string& dataString);
    [[nodiscard]] static std::string URLEncodedString(const std::string& text);

    // UTF-8 JSON, or none.
    [[nodiscard]] static std::optional<kit::Json> UtilParseJSONData(
        const std::optional<std::string>& data);
    // `decrypt` true reads the bytes as GB 18030, false as UTF-8; the key is unused.
    [[nodiscard]] static std::optional<kit::Json> ParseJSONData(
        const std::optional<std::string>& data,
        bool decrypt,
        const std::optional<std::string>& key);

    // The file's JSON, else its property-list array, else dictionary; Documents wins over the
    // bundle.
    [[nodiscard]] static std::optional<kit::Json> loadDataWithPath(const std::string& name);
    // The same reading of a file's bytes: UTF-8 JSON, else a property-list array or dictionary.
    [[nodiscard]] static std::optional<kit::Json> parseDataFile(const std::string& bytes);
    // Documents/name when it exists, else the bundle's name.
    [[nodiscard]] static std::filesystem::path getPathWithPath(const std::string& name);
    // Fails when the source is missing or the destination exists.
    [[nodiscard]] static bool UtilCopyFileFrom(const std::filesystem::path& from,
                                               const std::filesystem::path& to);

    // 32 upper-case hex digits of the MD5 of the text's UTF-8 bytes up to its first zero byte.
    [[nodiscard]] static std::string UtilMD5(const std::string& text);
    // "r,g,b" (0-255) as an opaque colour; white for none, empty or fewer than three fields.
    [[nodiscard]] static kit::Color getColorFromString(const std::optional<std::string>& text);
    [[nodiscard]] static std::string openUDID();
    [[nodiscard]] static std::shared_ptr<kit::Image> creareWithColor(const kit::Color& color);

    // "MM-dd" when the time lies at least 86,401 seconds in the past, else "HH:mm", in
    // Asia/Shanghai time.
    [[nodiscard]] static std::string getDateFromtimes(const std::string& times);
    // Same, against a given now (tests).
    [[nodiscard]] static std::string getDateFromtimes(const std::string& times, std::int64_t now);
    [[nodiscard]] static std::uint64_t fileSizeForDir(const std::filesystem::path& dir);
    // One box blur of `blurBoxSize(blurLevel)` pixels across and down, edges extended; opaque RGB.
    [[nodiscard]] static std::shared_ptr<kit::Image> blurryImage(const kit::Image& image,
                                                                 float blurLevel);
    // Level x 100 truncated, 50 for a level outside 0...1, made odd.
    [[nodiscard]] static int blurBoxSize(float blurLevel);
};
