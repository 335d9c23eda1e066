/*
 * Sends requests through kit::Http to local fake servers and compares the answer with what the
 * servers recorded. A send has two kinds of result: any HTTP status, even 500, yields a response,
 * while a request that was refused, broke off, ran out of time or grew too large yields none and
 * gives its reason through the failure argument. The servers' request counts show whether
 * something left the client at all, which the refusal, redirect and offline tests depend on.
 */
#include "kit/net/Http.h"

#include "kit/base/Log.h"
#include "tests/support/FakeHttpServer.h"
#include "tests/support/TestTime.h"

#include <gtest/gtest.h>

#include <chrono>
#include <limits>
#include <string>

namespace {

using test::FakeHttpServer;
using test::FakeReply;

// Leaves the method at its default, so tests that post must set it. The two-second timeout keeps a
// broken test from hanging.
kit::HttpRequest get(std::string url) {
    kit::HttpRequest request;
    request.url = std::move(url);
    request.timeoutSeconds = 2;
    return request;
}

TEST(Http, ReturnsStatusBodyAndSendsHeaders) {
    FakeHttpServer server;
    server.setReply("GET", "/hello", FakeReply::text("hello"));
    auto request = get(server.url("hello?x=1"));
    // A tab is legal inside a header value and has to pass, unlike the line breaks refused further
    // down.
    request.headers.emplace_back("X-Probe", "value\twith tab");

    // Starts with a wrong value, so None afterwards proves that send writes the result on success
    // as well.
    kit::HttpFailure failure = kit::HttpFailure::Transport;
    const auto response = kit::Http::send(request, &failure);

    ASSERT_TRUE(response);
    EXPECT_EQ(response->status, 200);
    EXPECT_EQ(response->body, "hello");
    EXPECT_EQ(failure, kit::HttpFailure::None);
    const auto arrived = server.requests();
    ASSERT_EQ(arrived.size(), 1u);
    EXPECT_EQ(arrived[0].path, "/hello");
    EXPECT_EQ(arrived[0].query, "x=1");
    // Sent as X-Probe and looked up in lower case, since header names ignore case.
    EXPECT_EQ(arrived[0].header("x-probe"), "value\twith tab");
}

TEST(Http, PostBodyArrivesByteForByte) {
    FakeHttpServer server;
    server.setReply("POST", "/api/version", FakeReply::json("{}"));
    auto request = get(server.url("api/version"));
    request.method = "POST";
    // Base64 text unescaped, a NUL and a high byte: nothing may be re-encoded on the way.
    constexpr char kBody[] = "sign=ab+c/d==&name=%E7%A1&raw=\0\xff";
    // The explicit length keeps the NUL inside the body, where a plain C string would end. One is
    // subtracted for the terminator the compiler adds to the literal.
    request.body = std::string(kBody, sizeof kBody - 1);

    const auto response = kit::Http::send(request);

    ASSERT_TRUE(response);
    const auto arrived = server.requestsTo("/api/version");
    ASSERT_EQ(arrived.size(), 1u);
    EXPECT_EQ(arrived[0].method, "POST");
    EXPECT_EQ(arrived[0].body, request.body);
    // Without the second argument the field comes back as it was sent; with it, form decoding
    // turns the plus into a space. The pair shows that the plus itself travelled unchanged.
    EXPECT_EQ(arrived[0].formField("sign"), "ab+c/d==");
    EXPECT_EQ(arrived[0].formField("sign", true), "ab c/d==");
    // With an Expect header, curl would hold back the body until the server answers with an
    // interim reply.
    EXPECT_FALSE(arrived[0].header("Expect"));
}

TEST(Http, ErrorStatusStillHasItsBody) {
    FakeHttpServer server;
    server.setReply("GET", "/broken", FakeReply::json(R"({"code":1})", 500));

    const auto response = kit::Http::send(get(server.url("broken")));

    // An error status is still an answer; only the caller decides what it means.
    ASSERT_TRUE(response);
    EXPECT_EQ(response->status, 500);
    EXPECT_EQ(response->body, R"({"code":1})");
}

TEST(Http, StalledReplyTimesOutLongBeforeItWouldArrive) {
    FakeHttpServer server;
    FakeReply late = FakeReply::text("late");
    late.delaySeconds = 30;
    server.setReply("GET", "/slow", late);
    auto request = get(server.url("slow"));
    // The reply would come after 30 seconds. The limit of 10 checked below leaves a slow machine
    // plenty of room, yet could not be met by waiting for the reply.
    request.timeoutSeconds = 0.3;

    const auto start = std::chrono::steady_clock::now();
    kit::HttpFailure failure = kit::HttpFailure::None;
    const auto response = kit::Http::send(request, &failure);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    EXPECT_FALSE(response);
    EXPECT_EQ(failure, kit::HttpFailure::TimedOut);
    EXPECT_LT(seconds, 10.0);
}

TEST(Http, RefusedConnectionIsNone) {
    std::string address;
    {
        // The server lives only in this block. Afterwards the address is well formed but nobody
        // listens on its port, so the connection fails.
        FakeHttpServer gone;
        address = gone.url("x");
    }
    kit::HttpFailure failure = kit::HttpFailure::None;
    EXPECT_FALSE(kit::Http::send(get(address), &failure));
    EXPECT_EQ(failure, kit::HttpFailure::Transport);
}

TEST(Http, RefusesLineBreaksInHeadersBeforeSending) {
    struct Case {
        const char* name;
        std::string header;
        std::string value;
    };
    // A line break would end the header and start another one of the sender's choosing. A colon in
    // the name would move the split: "X-A:B: 1" reads as X-A with the value "B: 1".
    const Case cases[] = {
        {"CR LF in value", "Cookie", "a=1\r\nX-Injected: 1"},
        {"LF in value", "Cookie", "a=1\nX-Injected: 1"},
        {"CR in value", "Cookie", "a=1\rX"},
        {"line break in name", "X-A\r\nX-Injected", "1"},
        {"colon in name", "X-A:B", "1"},
        {"empty name", "", "1"},
    };
    FakeHttpServer server;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto request = get(server.url("hello"));
        request.headers.emplace_back(c.header, c.value);
        kit::HttpFailure failure = kit::HttpFailure::None;
        EXPECT_FALSE(kit::Http::send(request, &failure));
        EXPECT_EQ(failure, kit::HttpFailure::Refused);
    }
    // Refused has to mean stopped before the network: no row reached the server.
    EXPECT_EQ(server.requestCount(), 0u);
}

TEST(Http, RefusesOtherSchemesAndMalformedAddresses) {
    FakeHttpServer server;
    const std::string port = std::to_string(server.port());
    // The network addresses point at the live server's port, so a request that slipped out would
    // be counted. The one without a scheme must be refused too, although curl by itself would
    // guess http.
    const std::string addresses[] = {
        "file:///etc/passwd",
        "ftp://127.0.0.1:" + port + "/x",
        "dict://127.0.0.1:" + port + "/x",
        "gopher://127.0.0.1:" + port + "/x",
        "127.0.0.1:" + port + "/x",
        "http://127.0.0.1:" + port + "/x\r\nX-Injected: 1",
    };
    for (const auto& address : addresses) {
        SCOPED_TRACE(address);
        kit::HttpFailure failure = kit::HttpFailure::None;
        EXPECT_FALSE(kit::Http::send(get(address), &failure));
        EXPECT_EQ(failure, kit::HttpFailure::Refused);
    }
    EXPECT_EQ(server.requestCount(), 0u);
}

TEST(Http, FollowsUpToFiveRedirects) {
    FakeHttpServer server;
    // Builds a chain in which r0 leads to r1 and so on up to r6. Starting at r1 takes five
    // redirects and arrives; starting at r0 takes six, one more than allowed.
    for (int hop = 0; hop < 6; ++hop) {
        server.setReply("GET",
                        "/r" + std::to_string(hop),
                        FakeReply::redirect(server.url("r" + std::to_string(hop + 1))));
    }
    server.setReply("GET", "/r6", FakeReply::text("arrived"));

    const auto fiveHops = kit::Http::send(get(server.url("r1")));
    ASSERT_TRUE(fiveHops);
    EXPECT_EQ(fiveHops->status, 200);
    // The redirect replies' own bodies are not part of the answer.
    EXPECT_EQ(fiveHops->body, "arrived");

    EXPECT_FALSE(kit::Http::send(get(server.url("r0"))));
}

TEST(Http, RefusesRedirectToAnotherScheme) {
    FakeHttpServer server;
    server.setReply("GET", "/to-file", FakeReply::redirect("file:///etc/passwd"));

    kit::HttpFailure failure = kit::HttpFailure::None;
    const auto response = kit::Http::send(get(server.url("to-file")), &failure);

    EXPECT_FALSE(response);
    // Transport and not Refused: the first address was fine and was requested, and the request
    // broke off only at the redirect.
    EXPECT_EQ(failure, kit::HttpFailure::Transport);
}

TEST(Http, DecodesContentEncodingOnlyWhenAsked) {
    const std::string plain = R"({"list":[1,2,3]})";
    FakeHttpServer server;
    server.setReply("GET", "/gz", FakeReply::gzip(plain, true));
    auto request = get(server.url("gz"));

    const auto raw = kit::Http::send(request);
    // The same request is sent twice, so this flag is the only difference between the two answers.
    request.decodeContentEncoding = true;
    const auto decoded = kit::Http::send(request);

    ASSERT_TRUE(raw);
    ASSERT_TRUE(decoded);
    // Compressing the same text again gives the same bytes, so this shows that the body came
    // through untouched.
    EXPECT_EQ(raw->body, FakeReply::gzip(plain, true).body);
    EXPECT_EQ(decoded->body, plain);
    const auto arrived = server.requests();
    ASSERT_EQ(arrived.size(), 2u);
    // Compression is offered to the server only when the client is going to decode it. This server
    // compresses either way.
    EXPECT_FALSE(arrived[0].header("Accept-Encoding"));
    EXPECT_TRUE(arrived[1].header("Accept-Encoding"));
}

TEST(Http, BodyOverTheCapIsNone) {
    // The request's own cap, small enough to stay quick under the sanitizers.
    constexpr std::size_t kCap = 1u << 20;
    struct Case {
        const char* name;
        FakeReply reply;
        bool decode;
        bool accepted;
    };
    // A compressed reply is small on the wire and checked as it is decoded; a plain one is
    // refused by its length.
    const Case cases[] = {
        {"decoded to the cap", FakeReply::gzip(std::string(kCap, 'a'), true), true, true},
        {"decoded past the cap", FakeReply::gzip(std::string(kCap + 1, 'a'), true), true, false},
        {"plain past the cap", FakeReply::text(std::string(kCap + 1, 'a')), false, false},
    };
    FakeHttpServer server;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.setReply("GET", "/big", c.reply);
        auto request = get(server.url("big"));
        request.decodeContentEncoding = c.decode;
        request.maxBodyBytes = kCap;
        kit::HttpFailure failure = kit::HttpFailure::None;
        const auto response = kit::Http::send(request, &failure);
        EXPECT_EQ(response.has_value(), c.accepted);
        // Going over the cap has a reason of its own, so callers can tell it from a broken
        // connection.
        EXPECT_EQ(failure, c.accepted ? kit::HttpFailure::None : kit::HttpFailure::TooLarge);
        if (response) {
            EXPECT_EQ(response->body.size(), kCap);
        }
        // Through a sink too: a download is capped as it is written.
        std::size_t sunk = 0;
        failure = kit::HttpFailure::None;
        const auto streamed = kit::Http::send(
            request,
            [&sunk](long, std::string_view chunk) {
                sunk += chunk.size();
                return true;
            },
            &failure);
        EXPECT_EQ(streamed.has_value(), c.accepted);
        EXPECT_EQ(failure, c.accepted ? kit::HttpFailure::None : kit::HttpFailure::TooLarge);
        // Holds for refused replies as well: the sink must not be given bytes past the cap before
        // the request fails.
        EXPECT_LE(sunk, kCap);
    }
}

TEST(Http, DeadlineEndsARequestThatKeepsTrickling) {
    FakeHttpServer server;
    // Always some progress, so only a deadline for the whole request can end it.
    FakeReply trickle = FakeReply::text(std::string(200, 'x'));
    // 200 bytes at a tenth of a second each take about 20 seconds, while the unscaled deadline is
    // half a second.
    trickle.byteIntervalSeconds = 0.1;
    server.setReply("GET", "/trickle", trickle);
    auto request = get(server.url("trickle"));
    // Ten times the deadline, so the ordinary timeout is not what ends the request.
    request.timeoutSeconds = 5 * test::kTimeScale;
    request.deadlineSeconds = 0.5 * test::kTimeScale;

    kit::HttpFailure failure = kit::HttpFailure::None;
    const auto response = kit::Http::send(request, &failure);

    EXPECT_FALSE(response);
    EXPECT_EQ(failure, kit::HttpFailure::TimedOut);
}

TEST(Http, TimeOutsOfAnySizeAreBounded) {
    FakeHttpServer server;
    server.setReply("GET", "/hello", FakeReply::text("hello"));
    // In milliseconds 1e19 seconds is 1e22, beyond a 64-bit integer, and 1e308 is further still.
    // Both must end up as some long but finite limit.
    const double cases[] = {1e308, -1, 0, std::numeric_limits<double>::quiet_NaN(), 1e19};
    for (const double seconds : cases) {
        SCOPED_TRACE(seconds);
        auto request = get(server.url("hello"));
        request.timeoutSeconds = seconds;
        request.deadlineSeconds = seconds;
        // The shortest a nonsense value may become is still long enough for a loopback reply
        // when it is the largest; the point is that none overflows on the way to curl.
        const auto response = kit::Http::send(request);
        // NaN, zero and the negative value fail this comparison, so for them it is enough that
        // send returns; whether the reply arrives in time is left open.
        if (seconds > 1) {
            ASSERT_TRUE(response);
            EXPECT_EQ(response->body, "hello");
        }
    }
}

TEST(Http, RedirectsThatMustStayOnTheirOriginStopAtAnother) {
    FakeHttpServer server;
    FakeHttpServer other;
    other.setReply("GET", "/elsewhere", FakeReply::text("other host"));
    server.setReply("GET", "/here", FakeReply::text("same host"));
    struct Case {
        const char* name;
        std::string target;
        long status;
        std::string body;
    };
    // An origin is scheme, host name and port together. The last row goes to the same server and
    // port under another name, and still counts as foreign.
    const Case cases[] = {
        {"same origin", server.url("here"), 200, "same host"},
        {"another port", other.url("elsewhere"), 302, "moved"},
        {"another host name",
         "http://localhost:" + std::to_string(server.port()) + "/here",
         302,
         "moved"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.setReply("GET", "/start", FakeReply::redirect(c.target));
        other.clearRequests();
        auto request = get(server.url("start"));
        // With this set, a foreign redirect is not a failure: the caller receives the 302 itself,
        // with its body and its target, and can decide what to do.
        request.redirectsStayOnOrigin = true;

        const auto response = kit::Http::send(request);

        ASSERT_TRUE(response);
        EXPECT_EQ(response->status, c.status);
        EXPECT_EQ(response->body, c.body);
        // Filled only when a redirect was left unfollowed; after a followed one it is empty.
        EXPECT_EQ(response->redirectUrl, c.status == 302 ? c.target : "");
        EXPECT_EQ(other.requestCount(), 0u);
    }
}

TEST(Http, LogsOneLineWithoutQueryOrHeaderValues) {
    FakeHttpServer server;
    server.setReply("POST", "/api/version", FakeReply::json("{}"));
    // Private values are placed in the query here, and in the body and a header below, the three
    // places the log line must not quote.
    auto request = get(server.url("api/version?token=s3cr3t"));
    request.method = "POST";
    request.body = "password=hunter2";
    request.headers.emplace_back("Cookie", "session=c00kie");

    kit::ScopedLogCapture capture;
    ASSERT_TRUE(kit::Http::send(request));

    const auto lines = capture.lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].area, "net");
    // Searching backwards from position 0 can match only at the start, so this is a prefix check.
    // The 2 bytes are the "{}" reply; the text after the last comma is not compared.
    EXPECT_EQ(lines[0].message.rfind("POST " + server.url("api/version") + " -> 200, 2 bytes, ", 0),
              0u)
        << lines[0].message;
    for (const char* secret : {"s3cr3t", "hunter2", "c00kie"}) {
        EXPECT_FALSE(capture.contains(secret)) << secret;
    }
}

TEST(Http, AddressForLogDropsQueryCredentialsAndLineBreaks) {
    struct Case {
        const char* name;
        const char* address;
        const char* expected;
    };
    // Credentials end at an at sign only before the first slash, so the one in the path stays. CR
    // and LF each become a question mark, which keeps an address on one log line.
    const Case cases[] = {
        {"query and fragment", "http://h/api/a?token=x#f", "http://h/api/a"},
        {"user and password", "https://me:pw@h:8080/p", "https://h:8080/p"},
        {"at sign in the path stays", "http://h/p@q", "http://h/p@q"},
        {"line break", "http://h/a\r\nb", "http://h/a??b"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(kit::Http::addressForLog(c.address), c.expected);
    }
}

TEST(Http, OfflineFailsAtOnceAndSendsNothing) {
    FakeHttpServer server;
    server.setReply("GET", "/hello", FakeReply::text("hello"));
    // The switch applies to every request in the process, so it is turned back before the checks:
    // a failed one cannot leave later tests offline.
    kit::Http::setOffline(true);
    kit::HttpFailure failure = kit::HttpFailure::None;
    const auto offline = kit::Http::send(get(server.url("hello")), &failure);
    kit::Http::setOffline(false);

    EXPECT_FALSE(offline);
    // Reported like a lost connection, so callers need no separate case for being offline.
    EXPECT_EQ(failure, kit::HttpFailure::Transport);
    EXPECT_TRUE(server.requests().empty());
    // Back on line, the same request goes out.
    EXPECT_TRUE(kit::Http::send(get(server.url("hello"))));
    EXPECT_EQ(server.requests().size(), 1u);
}

}  // namespace
