/*
 * Checks the helpers of MyUtil, from text encoding, JSON, files, colours and images up to HTTP
 * requests. Most of the pure functions are tested with tables whose row name goes into
 * SCOPED_TRACE, so a failure tells which row broke. File tests run in a temporary data root with a
 * bundle beside it. Request tests use a local fake server, a manually driven main loop and a
 * recorder for the network indicator, which has to be pumped before it is read. Where the exact
 * bytes sent matter, RawRequestCatcher takes the server's place.
 */
#include "common/MyUtil.h"

#include "kit/base/Log.h"
#include "kit/base/Text.h"
#include "kit/dispatch/RunLoop.h"
#include "kit/foundation/Files.h"
#include "kit/foundation/Paths.h"
#include "kit/foundation/Settings.h"
#include "kit/graphics/Color.h"
#include "kit/graphics/Image.h"
#include "kit/net/NetworkActivity.h"
#include "tests/support/FakeHttpServer.h"
#include "tests/support/ManualClockScope.h"
#include "tests/support/TempDataRoot.h"
#include "tests/support/TestTime.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

namespace {

using namespace std::string_literals;

// One 32-bit value per pixel, alpha in the top byte: 0xFF336699 is opaque with red 0x33, green
// 0x66 and blue 0x99.
std::shared_ptr<kit::Image> solidImage(int width, int height, std::uint32_t argb) {
    return kit::Image::fromPixels(width, height, std::vector<std::uint32_t>(width * height, argb));
}

TEST(MyUtil, FormTextEncodesEachKindOfValue) {
    struct Case {
        std::string_view name;
        MyUtil::FormParams params;
        std::string_view expected;
    };
    // Values are percent-encoded as UTF-8 bytes with upper-case digits, but keys are left as they
    // are, and so is the value of the key "email". Data and images have no place in form text and
    // drop out together with their separator, so four parameters with two of them binary give
    // "a=1&b=2" and no doubled "&". The parameters keep the order they were given in.
    const Case cases[] = {
        {"comma list", {{"ids", "1,2,3"s}}, "ids=1%2C2%2C3"},
        {"space", {{"q", "a b"s}}, "q=a%20b"},
        {"integer", {{"n", std::int64_t{5}}}, "n=5"},
        {"negative integer", {{"n", std::int64_t{-12}}}, "n=-12"},
        {"fraction", {{"x", 2.5}}, "x=2.5"},
        {"unreserved kept", {{"t", "aZ09-._~"s}}, "t=aZ09-._~"},
        {"reserved escaped",
         {{"t", "!*'();:@&=+$,/?%#[]"s}},
         "t=%21%2A%27%28%29%3B%3A%40%26%3D%2B%24%2C%2F%3F%25%23%5B%5D"},
        {"non-ASCII as UTF-8", {{"name", "确定"s}}, "name=%E7%A1%AE%E5%AE%9A"},
        {"email unescaped", {{"email", "a+b@c.d"s}}, "email=a+b@c.d"},
        {"key not escaped", {{"a b", "c"s}}, "a b=c"},
        {"data and image skipped",
         {{"a", "1"s},
          {"blob", MyUtil::Data{"xyz"}},
          {"pic", solidImage(1, 1, 0xFF000000)},
          {"b", "2"s}},
         "a=1&b=2"},
        {"only data", {{"blob", MyUtil::Data{"xyz"}}}, ""},
        {"order kept", {{"z", "1"s}, {"a", "2"s}, {"m", "3"s}}, "z=1&a=2&m=3"},
        {"empty", {}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MyUtil::formText(c.params), c.expected);
    }
}

// The same escaping as for form values, without the exception for one key. Each of the two Chinese
// characters is three bytes in UTF-8 and so becomes three escapes.
TEST(MyUtil, URLEncodedStringEscapesAllButUnreserved) {
    const struct {
        std::string_view name, text, expected;
    } cases[] = {{"unreserved", "a-b.c_d~", "a-b.c_d~"},
                 {"reserved and space", "a b!*,&=", "a%20b%21%2A%2C%26%3D"},
                 {"non-ASCII", "确定", "%E7%A1%AE%E5%AE%9A"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MyUtil::URLEncodedString(std::string(c.text)), c.expected);
    }
}

// Booleans and nulls are left out, not written as text, and the order of the source text is kept.
// JSON that is not an object has no keys to use and gives an empty list.
TEST(MyUtil, FormParamsTakesTextsAndNumbersOfAnObject) {
    const auto object = kit::Json::parse(R"({"uid":"7","page":2,"ratio":0.5,"on":true,"x":null})");
    EXPECT_EQ(MyUtil::formText(MyUtil::formParams(object)), "uid=7&page=2&ratio=0.5");
    EXPECT_TRUE(MyUtil::formParams(kit::Json::array({1, 2})).empty());
}

TEST(MyUtil, ParseJSONDataDecodesOrGivesNone) {
    const std::string gbText = *kit::text::encodeGb18030(R"({"name":"确定"})");
    struct Case {
        std::string_view name;
        std::optional<std::string> data;
        bool gb18030;
        std::optional<kit::Json> expected;
    };
    // Missing data, empty data and text that does not parse all give none, so callers cannot tell
    // them apart. The GB 18030 text appears twice: it decodes with the flag set and fails without
    // it, because its bytes are not valid UTF-8.
    const Case cases[] = {
        {"none", std::nullopt, false, std::nullopt},
        {"empty", ""s, false, std::nullopt},
        {"not JSON", "<html>502</html>"s, false, std::nullopt},
        {"truncated", R"({"a":)"s, false, std::nullopt},
        {"object", R"({"code":0,"ret":"1,2"})"s, false, kit::Json{{"code", 0}, {"ret", "1,2"}}},
        {"array", "[1,2]"s, false, kit::Json::array({1, 2})},
        {"GB 18030", gbText, true, kit::Json{{"name", "确定"}}},
        {"GB 18030 read as UTF-8", gbText, false, std::nullopt},
        {"empty GB 18030", ""s, true, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MyUtil::ParseJSONData(c.data, c.gb18030, "unused"), c.expected);
        // UtilParseJSONData has no encoding flag, so it is held to the same results on the UTF-8
        // rows only.
        if (!c.gb18030) {
            EXPECT_EQ(MyUtil::UtilParseJSONData(c.data), c.expected);
        }
    }
}

// A data root and a bundle of their own; the default bundle comes back afterwards.
class MyUtilFiles : public ::testing::Test {
protected:
    // Members are built before this body runs, so m_root already has its path. The bundle lies
    // beside the data root and not inside it, which keeps the two search places apart.
    MyUtilFiles() { kit::Paths::setBundle(m_root.path().parent_path() / "bundle"); }
    ~MyUtilFiles() override { kit::Paths::setBundle({}); }

    // Returns void because ASSERT_TRUE needs that. Several callers pass folders that do not exist
    // yet and count on them being made along with the file.
    void write(const std::filesystem::path& path, std::string_view bytes) {
        ASSERT_TRUE(kit::files::writeAtomically(path, bytes));
    }
    [[nodiscard]] std::filesystem::path scratch() const { return m_root.path() / "scratch"; }

    test::TempDataRoot m_root;
};

// Whether a Documents copy exists decides which file is used, not what it holds. The three steps
// go from bundle only, to both, to a broken Documents copy.
TEST_F(MyUtilFiles, DocumentsCopyWinsEvenWhenItDoesNotParse) {
    write(kit::Paths::bundlePath("nav.json"), R"({"from":"bundle"})");
    EXPECT_EQ(MyUtil::getPathWithPath("nav.json"), kit::Paths::bundlePath("nav.json"));
    EXPECT_EQ(MyUtil::loadDataWithPath("nav.json"), (kit::Json{{"from", "bundle"}}));

    write(kit::Paths::documents() / "nav.json", R"({"from":"documents"})");
    EXPECT_EQ(MyUtil::getPathWithPath("nav.json"), kit::Paths::documents() / "nav.json");
    EXPECT_EQ(MyUtil::loadDataWithPath("nav.json"), (kit::Json{{"from", "documents"}}));

    write(kit::Paths::documents() / "nav.json", "{broken");
    // None here, although the bundle still has a good copy: a Documents file that fails to parse
    // is not skipped in favour of the bundle's.
    EXPECT_EQ(MyUtil::loadDataWithPath("nav.json"), std::nullopt);
}

// A property list counts when its root is an array or a dictionary, and comes back as the matching
// JSON. A bare string at the root gives none, just like a missing file.
TEST_F(MyUtilFiles, LoadDataWithPathFallsBackToPropertyLists) {
    const std::string plistArray =
        R"(<?xml version="1.0" encoding="UTF-8"?><plist version="1.0"><array><string>a</string>)"
        R"(<integer>2</integer></array></plist>)";
    const std::string plistDict =
        R"(<?xml version="1.0" encoding="UTF-8"?><plist version="1.0"><dict><key>k</key>)"
        R"(<string>v</string></dict></plist>)";
    write(kit::Paths::bundlePath("array.plist"), plistArray);
    write(kit::Paths::bundlePath("dict.plist"), plistDict);
    write(kit::Paths::bundlePath("scalar.plist"),
          R"(<?xml version="1.0"?><plist version="1.0"><string>x</string></plist>)");

    EXPECT_EQ(MyUtil::loadDataWithPath("array.plist"), kit::Json::array({"a", 2}));
    EXPECT_EQ(MyUtil::loadDataWithPath("dict.plist"), (kit::Json{{"k", "v"}}));
    EXPECT_EQ(MyUtil::loadDataWithPath("scalar.plist"), std::nullopt);
    EXPECT_EQ(MyUtil::loadDataWithPath("missing.json"), std::nullopt);
    // For a file that is in neither place the bundle path is returned, so getting a path is no
    // proof that the file exists.
    EXPECT_EQ(MyUtil::getPathWithPath("missing.json"), kit::Paths::bundlePath("missing.json"));
}

TEST_F(MyUtilFiles, CopyNeverOverwrites) {
    const auto from = scratch() / "from.sqlite";
    const auto to = kit::Paths::documents() / "cards.sqlite";
    write(from, "new");

    // A missing source must not leave an empty target behind, since that would block every later
    // copy to the same place.
    EXPECT_FALSE(MyUtil::UtilCopyFileFrom(scratch() / "absent", to));
    EXPECT_FALSE(kit::files::exists(to));

    EXPECT_TRUE(MyUtil::UtilCopyFileFrom(from, to));
    EXPECT_EQ(kit::files::read(to), "new");

    // The source is changed first so that a second copy that did go through would show as "newer".
    write(from, "newer");
    EXPECT_FALSE(MyUtil::UtilCopyFileFrom(from, to));
    EXPECT_EQ(kit::files::read(to), "new");
}

// Counts file bytes at any depth: 10 + 300 + 0 = 310, with nothing added for the folders
// themselves.
TEST_F(MyUtilFiles, FileSizeForDirSumsTheTreeAndCreatesAMissingDir) {
    const auto dir = scratch() / "cache";
    write(dir / "a", std::string(10, 'a'));
    write(dir / "sub" / "b", std::string(300, 'b'));
    write(dir / "sub" / "deeper" / "c", "");
    EXPECT_EQ(MyUtil::fileSizeForDir(dir), 310u);

    // The parent "new" is missing as well, so the call has to create the whole chain, and it still
    // reports 0.
    const auto missing = scratch() / "new" / "images";
    EXPECT_EQ(MyUtil::fileSizeForDir(missing), 0u);
    EXPECT_TRUE(std::filesystem::is_directory(missing));
}

TEST(MyUtil, MD5IsUpperCaseOfTheTextUpToItsFirstZeroByte) {
    struct Case {
        std::string_view name;
        std::string text;
        std::string_view expected;
    };
    // The s suffix keeps the zero byte and what follows inside the std::string. The expected
    // digest is that of "a" alone, so "bc" must not be hashed. Non-ASCII text is hashed as its
    // UTF-8 bytes.
    const Case cases[] = {
        {"empty", "", "D41D8CD98F00B204E9800998ECF8427E"},
        {"abc", "abc", "900150983CD24FB0D6963F7D28E17F72"},
        {"sentence",
         "The quick brown fox jumps over the lazy dog",
         "9E107D9D372BB6826BD81D3542A419D6"},
        {"stops at zero byte", "a\0bc"s, "0CC175B9C0F1B6A831C399E269772661"},
        {"UTF-8 bytes", "确定", "38CF16F2204FFAB8A6E0187070558721"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MyUtil::UtilMD5(c.text), c.expected);
    }
}

TEST(MyUtil, ColorFromStringReadsThreeFieldsOrGivesWhite) {
    struct Case {
        std::string_view name;
        std::optional<std::string> text;
        kit::Color expected;
    };
    const kit::Color white = kit::Color::white();
    // Fields are divided by 255, so 51 becomes 0.2. Each is read as an integer from its start: "
    // 255" gives 255, " 0x" gives 0 and "51abc" gives 51. Fewer than three fields give white, a
    // fourth is ignored, and alpha is 1 throughout.
    const Case cases[] = {
        {"red", "255,0,0"s, kit::Color{1, 0, 0, 1}},
        {"mixed", "51,102,204"s, kit::Color{0.2, 0.4, 0.8, 1}},
        {"fourth field ignored", "1,2,3,4"s, kit::Color{1 / 255.0, 2 / 255.0, 3 / 255.0, 1}},
        {"spaces and junk read as integers", " 255, 0x,51abc"s, kit::Color{1, 0, 0.2, 1}},
        {"two fields", "12,34"s, white},
        {"empty", ""s, white},
        {"none", std::nullopt, white},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto color = MyUtil::getColorFromString(c.text);
        // The tolerance absorbs rounding in the division by 255; alpha is not computed from the
        // text and is compared exactly.
        EXPECT_NEAR(color.r, c.expected.r, 1e-9);
        EXPECT_NEAR(color.g, c.expected.g, 1e-9);
        EXPECT_NEAR(color.b, c.expected.b, 1e-9);
        EXPECT_EQ(color.a, 1);
    }
}

TEST(MyUtil, DateFromTimesShowsTheDateOnlyFromADayAndASecondAgo) {
    // 2023-11-14 22:13:20 UTC is already 11-15 in Shanghai.
    constexpr std::int64_t t = 1700000000;
    struct Case {
        std::string_view name;
        std::int64_t now;
        std::string_view expected;
    };
    // In Shanghai, eight hours ahead of UTC, the time is 06:13:20 on the 15th. An age of exactly
    // 86400 seconds still shows the time, and 86401 is the first to show the date. A time in the
    // future has a negative age and so shows the time too.
    const Case cases[] = {
        {"same second", t, "06:13"},
        {"exactly a day ago", t + 86400, "06:13"},
        {"a day and a second ago", t + 86401, "11-15"},
        {"long ago", t + 400 * 86400, "11-15"},
        {"future", t - 90000, "06:13"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MyUtil::getDateFromtimes(std::to_string(t), c.now), c.expected);
    }
}

TEST(MyUtil, MultipartBodyPutsTextPartsFirstAndClosesOnce) {
    // The bytes hold a line break, a zero byte and the beginning of the boundary. They must arrive
    // unchanged, which fails if the body is built from C strings or the content is searched for
    // delimiters.
    const std::string raw = "\x89PNG\r\n\0--4sia"s;
    // The file is given first on purpose, so the expected body shows that text parts are moved
    // ahead of it while keeping their own order.
    const MyUtil::FormParams params = {
        {"avatar", MyUtil::Data{raw}}, {"uid", "42"s}, {"n", std::int64_t{5}}};
    // Each part is a delimiter line, its headers, an empty line, the value and a line break. The
    // closing delimiter has two more hyphens and stands once at the end. The file name is the
    // given name with ".png" added, even for raw data.
    const std::string expected =
        "--4sia543Qflsjsrwor3\r\n"
        "Content-Disposition: form-data; name=\"uid\"\r\n\r\n42\r\n"
        "--4sia543Qflsjsrwor3\r\n"
        "Content-Disposition: form-data; name=\"n\"\r\n\r\n5\r\n"
        "--4sia543Qflsjsrwor3\r\n"
        "Content-Disposition: form-data; name=\"avatar\"; filename=\"face.png\"\r\n"
        "Content-Type: content/unknown\r\nContent-Transfer-Encoding: binary\r\n\r\n" +
        raw +
        "\r\n"
        "--4sia543Qflsjsrwor3--\r\n";
    EXPECT_EQ(MyUtil::multipartBody(params, "face"), expected);

    // Without a file part the closing delimiter follows the last text part directly.
    EXPECT_EQ(MyUtil::multipartBody({{"uid", "1"s}}, "face"),
              "--4sia543Qflsjsrwor3\r\n"
              "Content-Disposition: form-data; name=\"uid\"\r\n\r\n1\r\n"
              "--4sia543Qflsjsrwor3--\r\n");
}

// An image is labelled image/png, unlike raw data, which goes out as content/unknown. The expected
// bytes come from pngData on the same image, so this relies on two encodings of it being
// identical.
TEST(MyUtil, MultipartBodySendsAnImageAsItsPng) {
    const auto image = solidImage(2, 2, 0xFF336699);
    const auto png = image->pngData();
    ASSERT_TRUE(png);
    EXPECT_EQ(MyUtil::multipartBody({{"pic", image}}, "me"),
              "--4sia543Qflsjsrwor3\r\n"
              "Content-Disposition: form-data; name=\"pic\"; filename=\"me.png\"\r\n"
              "Content-Type: image/png\r\nContent-Transfer-Encoding: binary\r\n\r\n" +
                  *png + "\r\n--4sia543Qflsjsrwor3--\r\n");
}

TEST(MyUtil, CreareWithColorIsOnePixelOfTheColour) {
    const auto image = MyUtil::creareWithColor(kit::Color{1, 0, 0, 1});
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixelWidth(), 1);
    EXPECT_EQ(image->pixelHeight(), 1);
    EXPECT_EQ(image->pixelAt(0, 0), (kit::Pixel{255, 0, 0, 255}));

    // The clear colour has to give a pixel with alpha 0; losing the alpha channel would turn it
    // into opaque black.
    const auto clear = MyUtil::creareWithColor(kit::Color::clear());
    ASSERT_TRUE(clear);
    EXPECT_EQ(clear->pixelAt(0, 0).a, 0);
}

TEST(MyUtil, BlurBoxSizeIsTheLevelTimesAHundredMadeOdd) {
    struct Case {
        std::string_view name;
        float level;
        int expected;
    };
    // The level times 100 is cut to an integer, and an even result goes up by one so that the box
    // has a middle pixel: 0.3 gives 30, then 31, while 0.199 gives 19 and stays. Levels outside 0
    // to 1 give 51, the same as 0.5 would. Not-a-number compares false with everything, so the
    // range check has to be phrased to catch it too.
    const Case cases[] = {
        {"zero", 0.0f, 1},
        {"odd stays", 0.29f, 29},
        {"even made odd", 0.3f, 31},
        {"truncated", 0.199f, 19},
        {"one", 1.0f, 101},
        {"below range", -0.1f, 51},
        {"above range", 1.01f, 51},
        {"not a number", std::numeric_limits<float>::quiet_NaN(), 51},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MyUtil::blurBoxSize(c.level), c.expected);
    }
}

TEST(MyUtil, BlurryImageSpreadsOneBoxAndDropsAlpha) {
    // A white column in the middle of a black strip, blurred with a box of 3 pixels.
    std::vector<std::uint32_t> pixels(9, 0xFF000000);
    // Index 4 is the middle of nine, which leaves black on both sides for the blur to spread into.
    pixels[4] = 0xFFFFFFFF;
    const auto strip = kit::Image::fromPixels(9, 1, pixels);
    ASSERT_TRUE(strip);
    // 0.02 gives 2, made odd to 3, so the white column is shared among pixels 3 to 5 at 255 / 3 =
    // 85 each. Pixels 2 and 6 staying black shows that the box is applied once; a second pass
    // would reach them.
    const auto blurred = MyUtil::blurryImage(*strip, 0.02f);
    ASSERT_TRUE(blurred);
    ASSERT_EQ(blurred->pixelWidth(), 9);
    ASSERT_EQ(blurred->pixelHeight(), 1);
    EXPECT_EQ(blurred->pixelAt(2, 0), (kit::Pixel{0, 0, 0, 255}));
    for (int x = 3; x <= 5; ++x) {
        SCOPED_TRACE(x);
        EXPECT_NEAR(blurred->pixelAt(x, 0).r, 85, 1);
    }
    EXPECT_EQ(blurred->pixelAt(6, 0), (kit::Pixel{0, 0, 0, 255}));

    // Half-transparent white comes out opaque.
    const auto faint = solidImage(4, 4, 0x80808080);
    const auto opaque = MyUtil::blurryImage(*faint, 0.5f);
    ASSERT_TRUE(opaque);
    EXPECT_EQ(opaque->pixelAt(1, 1).a, 255);
}

// One connection's request exactly as it arrived, head and body. httplib percent-decodes header
// values and takes multipart bodies apart, so the fake server shows neither as sent.
class RawRequestCatcher {
public:
    // The zeroed address leaves the port at 0, so the system picks a free one and getsockname
    // reads it back. If any step fails, no thread is started and m_port stays 0, so the test's
    // request fails instead of hanging. The constructor is listening before it returns, so a
    // client can connect at once.
    RawRequestCatcher() {
        m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (m_listener < 0 ||
            ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(m_listener, 1) != 0 ||
            ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            return;
        }
        m_port = ntohs(address.sin_port);
        // Serves a single connection. The thread fills m_head without a lock, which works because
        // takeHead reads it only after stop has joined the thread.
        m_thread = std::thread([this, listener = m_listener] {
            const int connection = ::accept(listener, nullptr, nullptr);
            if (connection < 0) {
                return;
            }
            char buffer[4096];
            // A request can arrive in several pieces, so reading goes on until the head and its
            // announced body are there. If the client closes or an error occurs first, what has
            // arrived so far is kept.
            while (!complete()) {
                const auto count = ::recv(connection, buffer, sizeof buffer, 0);
                if (count <= 0) {
                    break;
                }
                m_head.append(buffer, static_cast<std::size_t>(count));
            }
            // The announced length of 2 matches the "{}" body. MSG_NOSIGNAL keeps a client that
            // has already hung up from ending the test process with SIGPIPE.
            const std::string_view reply =
                "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\n{}";
            (void)::send(connection, reply.data(), reply.size(), MSG_NOSIGNAL);
            ::close(connection);
        });
    }
    // Destroying a std::thread that is still joinable ends the program, so stop has to run even
    // when a test leaves early.
    ~RawRequestCatcher() { stop(); }
    // Not copyable: the thread holds a pointer to this object, and the object owns the listening
    // socket.
    RawRequestCatcher(const RawRequestCatcher&) = delete;
    RawRequestCatcher& operator=(const RawRequestCatcher&) = delete;

    [[nodiscard]] std::string url() const {
        return "http://127.0.0.1:" + std::to_string(m_port) + "/api/mycards";
    }
    // Stops listening; what arrived, once the connection it took is done.
    [[nodiscard]] std::string takeHead() {
        // Joining first guarantees both that the request is complete and that the thread no longer
        // writes to the text returned. Call this after the request has been made, since a catcher
        // that is stopped takes no connection.
        stop();
        return m_head;
    }

private:
    // The head and as many body bytes as its Content-Length says.
    [[nodiscard]] bool complete() const {
        // The position where the head ends; the body starts four bytes later, after the empty
        // line.
        const auto end = m_head.find("\r\n\r\n");
        if (end == std::string::npos) {
            return false;
        }
        // The leading line break ties the match to the start of a header line. The spelling is
        // matched exactly, capitals included.
        const std::string_view field = "\r\nContent-Length: ";
        const auto at = m_head.find(field);
        // A hit past the end of the head belongs to the body and does not count. Without a stated
        // length the request is taken to end with its head.
        if (at == std::string::npos || at > end) {
            return true;
        }
        std::size_t length = 0;
        const char* digits = m_head.data() + at + field.size();
        // A length that cannot be read is treated like a missing one, so the thread does not wait
        // for bytes that may never come.
        if (std::from_chars(digits, m_head.data() + end, length).ec != std::errc{}) {
            return true;
        }
        // With the head ending at 120 and a length of 5, the request is complete at 120 + 4 + 5 =
        // 129 bytes.
        return m_head.size() >= end + 4 + length;
    }

    // Can be called twice, as happens when takeHead is followed by the destructor: after the first
    // call nothing is joinable and the socket is marked as gone.
    void stop() {
        if (m_listener >= 0) {
            // Wakes an accept that is still waiting.
            ::shutdown(m_listener, SHUT_RDWR);
        }
        if (m_thread.joinable()) {
            m_thread.join();
        }
        // Closed only after the join. Closing earlier could let the system give the same
        // descriptor number to another socket while the thread still uses it.
        if (m_listener >= 0) {
            ::close(m_listener);
            m_listener = -1;
        }
    }

    int m_listener = -1;
    int m_port = 0;
    std::thread m_thread;
    std::string m_head;
};

// A fake content server, a clean main loop, and the indicator's changes as the request made them.
class MyUtilRequest : public ::testing::Test {
protected:
    // The observer captures this fixture, so the destructor has to remove it before m_indicator
    // goes away.
    MyUtilRequest() {
        kit::NetworkActivity::setObserver([this](bool visible) { m_indicator.push_back(visible); });
    }
    ~MyUtilRequest() override {
        kit::NetworkActivity::setObserver(nullptr);
        // Settings are shared by the whole process and some tests here shorten this one. Putting
        // it back in the destructor also covers tests that stop at a failed assertion.
        kit::Settings::shared().set("timeouts.form", 5);
    }

    // The request on this thread, then the indicator's posted switches.
    std::optional<std::string> load(const std::string& path,
                                    const std::string& method,
                                    const std::optional<MyUtil::FormParams>& params,
                                    const std::optional<std::string>& cookie = std::nullopt) {
        // The request blocks this thread, and the indicator's changes wait on the main loop until
        // it is run. Without runUntilIdle, m_indicator would be read too early.
        auto body = MyUtil::loadDataFromUrl(m_server.url(path), method, params, cookie);
        kit::RunLoop::main().runUntilIdle();
        return body;
    }

    // Declared first, so it is set up before the server and torn down after it.
    test::ManualClockScope m_loop;
    test::FakeHttpServer m_server;
    std::vector<bool> m_indicator;
};

TEST_F(MyUtilRequest, PostSendsTheFormTextAsItsBody) {
    m_server.setReply("POST", "/api/update", test::FakeReply::json(R"({"code":0})"));
    const auto body = load("api/update",
                           "POST",
                           MyUtil::FormParams{{"ids", "1,2,3"s},
                                              {"email", "a+b@c.d"s},
                                              {"n", std::int64_t{5}},
                                              {"blob", MyUtil::Data{"raw"}}});
    EXPECT_EQ(body, R"({"code":0})");
    const auto requests = m_server.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].path, "/api/update");
    EXPECT_EQ(requests[0].query, "");
    // The binary parameter is missing, and the email keeps its "+" and "@", just as formText gives
    // them. For a POST the query stays empty.
    EXPECT_EQ(requests[0].body, "ids=1%2C2%2C3&email=a+b@c.d&n=5");
    EXPECT_EQ(requests[0].header("Content-Type"), "application/x-www-form-urlencoded");
    // No cookie given means no header at all, not an empty one.
    EXPECT_EQ(requests[0].header("Cookie"), std::nullopt);
    // Exactly one switch on and one off; a repeated or missing change would show up here.
    EXPECT_EQ(m_indicator, (std::vector<bool>{true, false}));
    EXPECT_FALSE(kit::NetworkActivity::isVisible());
}

TEST_F(MyUtilRequest, GetPutsTheFormTextInTheQueryAndKeepsItOutOfTheLog) {
    m_server.setReply("GET", "/api/version", test::FakeReply::json("[]"));
    // Capturing has to begin before the request, as the log lines of interest are written while it
    // runs.
    kit::ScopedLogCapture log;
    EXPECT_EQ(load("api/version", "GET", MyUtil::FormParams{{"ids", "1,2"s}, {"t", "s3cr3t"s}}),
              "[]");
    const auto requests = m_server.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[0].query, "ids=1%2C2&t=s3cr3t");
    EXPECT_EQ(requests[0].body, "");
    // The path may be logged but the query may not, since a GET carries the parameter values
    // there.
    EXPECT_TRUE(log.contains("/api/version"));
    EXPECT_FALSE(log.contains("s3cr3t"));
}

// A reply is registered for POST only, so the call made with "PUT" gets "{}" just because it goes
// out as a POST. Absent parameters and an empty list both lead to an empty body.
TEST_F(MyUtilRequest, AnyOtherMethodIsAPostAndNoParamsSendAnEmptyBody) {
    m_server.setReply("POST", "/api/notelist", test::FakeReply::json("{}"));
    EXPECT_EQ(load("api/notelist", "POST", std::nullopt), "{}");
    EXPECT_EQ(load("api/notelist", "PUT", MyUtil::FormParams{}), "{}");
    const auto requests = m_server.requests();
    ASSERT_EQ(requests.size(), 2u);
    for (const auto& request : requests) {
        EXPECT_EQ(request.method, "POST");
        EXPECT_EQ(request.body, "");
    }
}

TEST_F(MyUtilRequest, CookieHasItsPlusSignsEscaped) {
    {
        RawRequestCatcher catcher;
        // Called directly because load builds its address from m_server, not from the catcher.
        EXPECT_EQ(MyUtil::loadDataFromUrl(catcher.url(), "POST", std::nullopt, "sid=a+b+c; u=1"s),
                  "{}");
        const std::string head = catcher.takeHead();
        // Only the plus signs change, here to lower-case "%2b"; the semicolon, space and equals
        // signs stay. Searching with the line breaks on both sides checks the whole header line.
        EXPECT_NE(head.find("\r\nCookie: sid=a%2bb%2bc; u=1\r\n"), std::string::npos) << head;
    }

    // A cookie that would split the header block is not sent at all.
    EXPECT_EQ(load("api/mycards", "POST", std::nullopt, "sid=1\r\nX-Admin: 1"s), std::nullopt);
    // The refusal happens before anything is sent, and the indicator must not be left on by a
    // request that never started.
    EXPECT_EQ(m_server.requestCount(), 0u);
    EXPECT_FALSE(kit::NetworkActivity::isVisible());
}

TEST_F(MyUtilRequest, ImageUploadPostsTheMultipartBodyWithItsBoundaryAndCookie) {
    const MyUtil::FormParams params{{"uid", "7"s}, {"file", MyUtil::Data{"bytes"}}};
    RawRequestCatcher catcher;
    EXPECT_EQ(MyUtil::loadImageDataFormUrl(catcher.url(), params, "sid=1"s, "avatar"), "{}");
    kit::RunLoop::main().runUntilIdle();
    const std::string request = catcher.takeHead();
    // rfind with position 0 can match at the start only, so this is a test for a prefix.
    EXPECT_EQ(request.rfind("POST /api/mycards ", 0), 0u) << request;
    const std::string body = MyUtil::multipartBody(params, "avatar");
    // The sizes are unsigned, so a request shorter than the body would make the subtraction below
    // wrap around.
    ASSERT_GE(request.size(), body.size());
    EXPECT_EQ(request.substr(request.size() - body.size()), body);
    // The boundary the body's parts are cut at.
    const std::string boundary = body.substr(2, body.find("\r\n") - 2);
    // The body starts with two hyphens, the boundary and a line break, so cutting from index 2 up
    // to that break yields the boundary. Header and body must agree on it, or the receiver cannot
    // split the parts.
    EXPECT_NE(request.find("\r\nContent-type: multipart/form-data; boundary=" + boundary + "\r\n"),
              std::string::npos)
        << request;
    EXPECT_NE(request.find("\r\nCookie: sid=1\r\n"), std::string::npos);
    EXPECT_EQ(m_indicator, (std::vector<bool>{true, false}));
}

TEST_F(MyUtilRequest, BodyComesBackWhateverTheStatus) {
    // An error status does not discard the body, and the return value gives the caller no hint of
    // the status.
    m_server.setReply("POST", "/api/fail", test::FakeReply::text("oops", 500));
    EXPECT_EQ(load("api/fail", "POST", std::nullopt), "oops");
    // The default reply is a 404 with an empty body: empty, not none.
    EXPECT_EQ(load("api/absent", "POST", std::nullopt), "");
}

TEST_F(MyUtilRequest, NoServerOrNoReplyInTimeGivesNone) {
    // The server is destroyed at the end of the inner block, which leaves an address where nothing
    // listens any more.
    std::string deadUrl;
    {
        test::FakeHttpServer gone;
        deadUrl = gone.url("api/version");
    }
    EXPECT_EQ(MyUtil::loadDataFromUrl(deadUrl, "POST", std::nullopt, std::nullopt), std::nullopt);
    kit::RunLoop::main().runUntilIdle();
    // A failed connection must still switch the indicator off again.
    EXPECT_EQ(m_indicator, (std::vector<bool>{true, false}));

    // The reply is held back for 5 seconds against a limit of 0.2, so the limit has to end the
    // wait.
    kit::Settings::shared().set("timeouts.form", 0.2);
    test::FakeReply slow = test::FakeReply::json("{}");
    slow.delaySeconds = 5;
    m_server.setReply("POST", "/api/slow", slow);
    EXPECT_EQ(load("api/slow", "POST", std::nullopt), std::nullopt);
}

TEST_F(MyUtilRequest, TimeOutBoundsTheWholeRequest) {
    // A byte now and then is progress, but the setting is a deadline for all of it.
    test::FakeReply trickle =
        test::FakeReply::json(R"({"code":0,"pad":")" + std::string(100, 'x') + "\"}");
    // At one byte every 0.1 seconds the 100 padding bytes alone need 10 seconds, while the
    // deadline is half a second times kTimeScale. A limit on each read would start anew with every
    // byte and never run out.
    trickle.byteIntervalSeconds = 0.1;
    m_server.setReply("POST", "/api/trickle", trickle);
    kit::Settings::shared().set("timeouts.form", 0.5 * test::kTimeScale);
    EXPECT_EQ(load("api/trickle", "POST", std::nullopt), std::nullopt);
}

TEST_F(MyUtilRequest, RedirectIsNotFollowed) {
    // The target answers both GET and POST, because a client may turn a 302 into a GET while a 307
    // keeps the method. If either were followed, it would get a valid reply and raise the request
    // count.
    test::FakeHttpServer other;
    other.setReply("POST", "/api/version", test::FakeReply::json(R"({"needupdate":1})"));
    other.setReply("GET", "/api/version", test::FakeReply::json(R"({"needupdate":1})"));
    for (const int status : {302, 307}) {
        SCOPED_TRACE(status);
        m_server.setReply(
            "POST", "/api/version", test::FakeReply::redirect(other.url("api/version"), status));
        const auto body = load("api/version", "POST", MyUtil::FormParams{{"version", "1.0"}});
        // The redirect's own body, which reads as no reply.
        EXPECT_EQ(body, "moved");
        EXPECT_EQ(other.requestCount(), 0u);
    }
}

}  // namespace
