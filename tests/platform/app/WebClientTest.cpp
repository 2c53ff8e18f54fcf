/*
 * Drives WebClient against a LocalServer inside the same process. send() returns a shared response
 * at once, the transfer goes on in the background, and the response is filled in and its callback
 * run only when the test calls pump(). The tests therefore send, pump until done or until nothing
 * is pending, and then look at the response and the Log. Refused, failed, timed-out and cancelled
 * requests end through the same response object, with ok false and a text in error.
 */
#include "platform/app/WebClient.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <thread>

#include "platform/app/Log.h"
#include "tests/platform/app/LocalServer.h"

using namespace kestravel;

using namespace std::chrono_literals;

namespace {
// Pumps as the frame loop would, between "frames", until the condition holds or time runs out.
bool pumpUntil(WebClient& client, const std::function<bool()>& condition, std::chrono::milliseconds limit = 10s) {
    // A steady clock, so that a change of the system time cannot shorten or stretch the limit.
    auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        // Pumps before the first check, so even a condition that already holds gets one pump. The
        // condition is also checked before the deadline, so a result from the last pump still
        // counts.
        client.pump();
        if (condition()) return true;
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(2ms);
    }
}

// Watches the response that send() returned: the pointer is to const here, but the client
// completes the same object during pump().
bool pumpUntilDone(WebClient& client, const std::shared_ptr<const WebResponse>& response) {
    return pumpUntil(client, [&] { return response->done; });
}

// Waits without pumping, so a test can let the server make progress while the client's visible
// state stays as it was.
bool waitUntil(const std::atomic<bool>& flag, std::chrono::milliseconds limit = 10s) {
    auto deadline = std::chrono::steady_clock::now() + limit;
    while (!flag) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

// The second argument tells the two overloads apart: a number here makes it a timeout, a string
// selects the one below. The method is left at WebRequest's default.
WebRequest request(std::string url, double timeoutSeconds = 10, std::string secret = {}) {
    WebRequest request;
    request.url = std::move(url);
    request.timeoutSeconds = timeoutSeconds;
    request.secret = std::move(secret);
    return request;
}

// Leaves the timeout and the secret at WebRequest's defaults.
WebRequest request(std::string method, std::string url, std::string body, std::vector<std::string> headers = {}) {
    WebRequest request;
    request.method = std::move(method);
    request.url = std::move(url);
    request.body = std::move(body);
    request.headers = std::move(headers);
    return request;
}

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Finds the part anywhere in a line, for messages whose ending depends on the error text.
bool logMentions(const std::string& part) {
    for (const std::string& line : Log::lines())
        if (contains(line, part)) return true;
    return false;
}

// A port bound but never listened on: a connection to it is refused, and no other test can take it.
class RefusingPort {
public:
    RefusingPort() {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // The port in address is still zero, which asks the system for any free one.
        bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        socklen_t length = sizeof address;
        // Reads back which port the system chose; it comes in network byte order, hence ntohs.
        getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
    }
    // The socket is held until here, since closing it would free the port for others.
    ~RefusingPort() { close(fd_); }
    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

private:
    int fd_ = -1;
    int port_ = 0;
};

class WebClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The last argument makes it overwrite a value that is already set.
        setenv("no_proxy", "127.0.0.1", 1);  // a developer's proxy settings must not reroute local traffic
        Log::setEcho(false);
        Log::clear();
    }

    // Built anew for each test, and destroyed after the test body's locals, so every client there
    // is gone before its server.
    LocalServer server;
};

// Matches are taken from left to right without overlap: "aaa" with the secret "aa" becomes "***a".
// An empty secret leaves the link unchanged.
TEST(RedactUrl, ReplacesEveryOccurrenceOfTheSecret) {
    struct Case {
        const char* url;
        const char* secret;
        const char* expected;
    } cases[] = {
        {"http://127.0.0.1:8787/k3yC0de/add/bob/5", "k3yC0de", "http://127.0.0.1:8787/***/add/bob/5"},
        {"http://h/k3y/a?code=k3y", "k3y", "http://h/***/a?code=***"},
        {"http://h/k3yk3y", "k3y", "http://h/******"},
        {"k3y", "k3y", "***"},
        {"http://h/aaa", "aa", "http://h/***a"},
        {"http://h/other/add/bob/5", "k3y", "http://h/other/add/bob/5"},
        {"http://h/k3y/add", "", "http://h/k3y/add"},
        {"", "k3y", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.url) + " / " + c.secret);
        EXPECT_EQ(redactUrl(c.url, c.secret), c.expected);
    }
}

TEST_F(WebClientTest, MethodsBodiesAndHeadersRoundTrip) {
    using namespace std::string_literals;
    // Bodies are std::string and not char pointers because one of them contains a zero byte, which
    // the s suffix keeps.
    struct Case {
        std::string method;
        std::string path;
        std::string body;
        std::string expected;
    } cases[] = {
        {"GET", "/hello", "", "hello"},
        {"GET", "/echo", "", "GET||local"},
        {"POST", "/echo", "name=bob&score=5", "POST|name=bob&score=5|local"},
        {"POST", "/echo", "", "POST||local"},
        {"PUT", "/echo", R"({"score":5})", R"(PUT|{"score":5}|local)"},
        {"POST", "/echo", "bin\0ary"s, "POST|bin\0ary|local"s},
        {"PATCH", "/echo", "x", "PATCH|x|local"},
        {"PUT", "/echo", "", "PUT||local"},
        {"DELETE", "/echo", "", "DELETE||local"},
    };
    WebClient client;
    std::vector<std::shared_ptr<const WebResponse>> responses;
    for (const Case& c : cases)
        responses.push_back(client.send(request(c.method, server.url(c.path), c.body, {"X-Kestravel: local"})));
    // Nothing has been pumped yet, so all nine still count as pending, even if some replies have
    // already arrived.
    EXPECT_EQ(client.pending(), std::size(cases));
    ASSERT_TRUE(pumpUntil(client, [&] { return client.pending() == 0; }));

    // Responses are matched to cases by index, so the order in which the transfers finish does not
    // matter.
    for (size_t i = 0; i < responses.size(); ++i) {
        SCOPED_TRACE(cases[i].method + " " + cases[i].path + " " + cases[i].body);
        EXPECT_TRUE(responses[i]->done);
        EXPECT_TRUE(responses[i]->ok) << responses[i]->error;
        EXPECT_EQ(responses[i]->status, 200);
        EXPECT_EQ(responses[i]->body, cases[i].expected);
    }
}

// ok only says a reply arrived; the status tells the game what the service thought of the request.
TEST_F(WebClientTest, AnErrorStatusIsStillOk) {
    WebClient client;
    for (long status : {200L, 400L, 404L, 500L}) {
        SCOPED_TRACE(status);
        auto response = client.send(request(server.url("/status/" + std::to_string(status))));
        ASSERT_TRUE(pumpUntilDone(client, response));
        EXPECT_TRUE(response->ok) << response->error;
        // The status is the server's own, while ok stays true and error empty even for 404 and
        // 500.
        EXPECT_EQ(response->status, status);
        EXPECT_EQ(response->body, "status " + std::to_string(status));
        EXPECT_EQ(response->error, "");
        EXPECT_TRUE(Log::contains("web GET " + server.url("/status/" + std::to_string(status)) + " -> " + std::to_string(status)));
    }
}

TEST_F(WebClientTest, FollowsRedirectsOnlyToWebLinksAndOnlySoFar) {
    struct Case {
        const char* path;
        bool ok;
        const char* bodyOrError;
    } cases[] = {
        {"/redirect", true, "hello"},
        {"/loop", false, "redirects"},
        {"/to-file", false, "file"},
        {"/to-ftp", false, "ftp"},
    };
    WebClient client;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        auto response = client.send(request(server.url(c.path)));
        ASSERT_TRUE(pumpUntilDone(client, response));
        EXPECT_EQ(response->ok, c.ok) << response->error;
        // The third column is looked for in the body when the request should succeed, and in the
        // error otherwise.
        EXPECT_TRUE(contains(c.ok ? response->body : response->error, c.bodyOrError)) << response->body << response->error;
    }
}

// Covers schemes other than web links, a malformed address, and line breaks or nothing at all
// where a method or header belongs. The empty expected error for "not a url" matches any text, so
// there only the check for a non-empty error counts.
TEST_F(WebClientTest, RefusesRequestsItMustNotSend) {
    struct Case {
        WebRequest request;
        const char* error;
    } cases[] = {
        {request("file:///etc/hostname"), "file"},
        {request("ftp://127.0.0.1:1/x"), "ftp"},
        {request("not a url"), ""},
        {request("GET /hello HTTP/1.1\r\nX-Injected: 1\r\n", server.url("/echo"), ""), "invalid method"},
        {request("", server.url("/echo"), ""), "invalid method"},
        {request("GET", server.url("/echo"), "", {"X-Kestravel: a\r\nX-Injected: 1"}), "line break"},
    };
    WebClient client;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.request.method + " " + c.request.url);
        Log::clear();
        auto response = client.send(c.request);
        // Even a refusal is not reported by send() itself; callers see it after a pump, like any
        // other result.
        EXPECT_FALSE(response->done);
        ASSERT_TRUE(pumpUntilDone(client, response));
        EXPECT_FALSE(response->ok);
        EXPECT_FALSE(response->error.empty());
        EXPECT_TRUE(contains(response->error, c.error)) << response->error;
        // The log was emptied just before send(), so both lines belong to this request. The method
        // with line breaks in it must not split either of them.
        ASSERT_EQ(Log::lines().size(), 2u);
        for (const std::string& line : Log::lines()) EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << line;
    }
}

TEST_F(WebClientTest, CompletesOnlyInPumpOnTheCallingThread) {
    WebClient client;
    std::thread::id callbackThread;
    bool doneInCallback = false;
    int calls = 0;
    auto response = client.send(request(server.url("/slow")), [&](const WebResponse& r) {
        callbackThread = std::this_thread::get_id();
        doneInCallback = r.done;
        ++calls;
    });
    // Releasing before the request has arrived is fine, because the flag stays set and the handler
    // then answers without waiting.
    server.release();
    ASSERT_TRUE(waitUntil(server.slowArrived));
    std::this_thread::sleep_for(200ms);  // ample time for the worker to have the reply

    EXPECT_FALSE(response->done);
    EXPECT_EQ(response->body, "");
    EXPECT_EQ(calls, 0);
    // A reply that may already be here still counts as pending until pump() delivers it.
    EXPECT_EQ(client.pending(), 1u);

    ASSERT_TRUE(pumpUntilDone(client, response));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(callbackThread, std::this_thread::get_id());
    EXPECT_TRUE(doneInCallback);
    EXPECT_EQ(response->body, "late");
    EXPECT_EQ(client.pending(), 0u);

    // A further pump must not run the callback of a finished request again.
    client.pump();
    EXPECT_EQ(calls, 1);
}

TEST_F(WebClientTest, ACallbackMaySendTheNextRequest) {
    WebClient client;
    std::shared_ptr<const WebResponse> second;
    auto first = client.send(request(server.url("/hello")), [&](const WebResponse& r) {
        // Runs inside pump(), so the client has to accept a new request while it is delivering
        // results.
        second = client.send(request("POST", server.url("/echo"), r.body));
    });
    // second is null until the first callback has run, so it is checked before it is read.
    ASSERT_TRUE(pumpUntil(client, [&] { return second && second->done; }));
    // The field after the last bar is empty because this request sends no X-Kestravel header.
    EXPECT_EQ(second->body, "POST|hello|");
    EXPECT_EQ(client.pending(), 0u);
}

TEST_F(WebClientTest, TimesOutAgainstASlowHandler) {
    WebClient client;
    auto started = std::chrono::steady_clock::now();
    // Nobody calls release(), so the handler would hold its reply for ten seconds, far beyond the
    // 0.3 second timeout.
    auto response = client.send(request(server.url("/slow"), 0.3));
    ASSERT_TRUE(pumpUntilDone(client, response));
    auto elapsed = std::chrono::steady_clock::now() - started;
    EXPECT_FALSE(response->ok);
    EXPECT_TRUE(contains(response->error, "timed out")) << response->error;
    // A little under 0.3 seconds to allow for timer rounding; the upper bound stays well below the
    // handler's ten seconds, so a late reply cannot pass for a timeout.
    EXPECT_GE(elapsed, 250ms);
    EXPECT_LT(elapsed, 5s);
    EXPECT_TRUE(logMentions("warning: web GET " + server.url("/slow") + " -> failed: "));
}

// Thirteen requests share six connections: the last ones wait two replies long for theirs, and
// their timeout, shorter than that wait, starts only when their own transfer does.
TEST_F(WebClientTest, ARequestWaitingForAConnectionDoesNotRunOutOfTime) {
    WebClient client;
    // With a pause of 300 ms this is 0.48 s: enough for one reply of 0.3 s, but less than the 0.6
    // s the last request spends waiting.
    const double timeout = 1.6 * LocalServer::kPauseMs / 1000;
    std::vector<std::shared_ptr<const WebResponse>> responses;
    for (int i = 0; i < 2 * WebClient::kMaxConnectionsPerHost + 1; ++i)
        responses.push_back(client.send(request(server.url("/pause"), timeout)));
    ASSERT_TRUE(pumpUntil(client, [&] { return client.pending() == 0; }));
    for (size_t i = 0; i < responses.size(); ++i) {
        EXPECT_TRUE(responses[i]->ok) << "request " << i << ": " << responses[i]->error;
        EXPECT_EQ(responses[i]->body, "paused");
    }
}

TEST_F(WebClientTest, MoreWaitingRequestsThanTheBoundFailAtOnceWithTheirOwnError) {
    constexpr size_t kWaiting = 2, kOver = 3;
    WebClient client(kWaiting);
    std::vector<std::shared_ptr<const WebResponse>> responses;
    // With six connections that is 6 + 2 + 3 = 11 requests: six run, two wait, and three are over
    // the bound.
    for (size_t i = 0; i < WebClient::kMaxConnectionsPerHost + kWaiting + kOver; ++i)
        responses.push_back(client.send(request(server.url("/pause"))));
    ASSERT_TRUE(pumpUntil(client, [&] { return client.pending() == 0; }));
    size_t ok = 0, overflow = 0;
    for (const auto& r : responses) {
        // Each bool adds 0 or 1, so these are counts.
        ok += r->ok;
        overflow += contains(r->error, "too many requests waiting");
    }
    EXPECT_EQ(ok, WebClient::kMaxConnectionsPerHost + kWaiting);
    EXPECT_EQ(overflow, kOver);
}

TEST_F(WebClientTest, ConnectionRefusedIsNotOk) {
    RefusingPort refusing;
    WebClient client;
    auto response = client.send(request(refusing.url("/hello")));
    ASSERT_TRUE(pumpUntilDone(client, response));
    EXPECT_FALSE(response->ok);
    // No HTTP reply came, so there is no status to report.
    EXPECT_EQ(response->status, 0);
    // The first letter is left out so that both "Connect" and "connect" match.
    EXPECT_TRUE(contains(response->error, "onnect")) << response->error;
}

// "/big" announces its length up front; "/big-chunked" does not, so it is caught while it arrives.
TEST_F(WebClientTest, AnOversizedReplyIsNotOk) {
    WebClient client;
    for (const char* path : {"/big", "/big-chunked"}) {
        SCOPED_TRACE(path);
        auto response = client.send(request(server.url(path)));
        ASSERT_TRUE(pumpUntilDone(client, response));
        EXPECT_FALSE(response->ok);
        EXPECT_TRUE(contains(response->error, "larger than")) << response->error;
        // What had arrived before the limit was passed is not handed to the caller.
        EXPECT_EQ(response->body, "");
    }
}

// Sends the secret through five outcomes: a reply, a refused connection, a timeout, a login in the
// address, and a scheme that is not allowed. The login request does not name its secret, so the
// user part must be masked without that help.
TEST_F(WebClientTest, NeverLogsTheSecretOrUserinfo) {
    const std::string secret = "Zq7SecretBoardCode";
    RefusingPort refusing;
    WebClient client;
    std::vector<std::shared_ptr<const WebResponse>> responses = {
        client.send(request(server.url("/" + secret + "/add/bob/5"), 10, secret)),
        client.send(request(refusing.url("/" + secret + "/add/bob/5"), 10, secret)),
        client.send(request(server.url("/slow?code=" + secret), 0.2, secret)),
        client.send(request("http://alice:" + secret + "@127.0.0.1:" + std::to_string(server.port()) + "/hello")),
        client.send(request("ftp://" + secret + "@127.0.0.1:1/" + secret, 10, secret)),
    };
    ASSERT_TRUE(pumpUntil(client, [&] { return client.pending() == 0; }));

    EXPECT_TRUE(responses[0]->ok);
    EXPECT_EQ(responses[0]->body, "added bob");
    EXPECT_TRUE(responses[3]->ok) << responses[3]->error;
    EXPECT_TRUE(Log::contains("web GET " + server.url("/***/add/bob/5") + " -> 200"));
    EXPECT_TRUE(Log::contains("web GET http://***@127.0.0.1:" + std::to_string(server.port()) + "/hello -> 200"));
    // Two lines per request, ten in all; the count shows that the loop below really has lines to
    // look at.
    EXPECT_EQ(Log::lines().size(), 2 * responses.size());
    for (const std::string& line : Log::lines()) {
        EXPECT_FALSE(contains(line, secret)) << line;
        EXPECT_FALSE(contains(line, "alice")) << line;
    }
    // A game may show the error text, so the secret must stay out of it as well.
    for (const auto& response : responses) EXPECT_FALSE(contains(response->error, secret)) << response->error;
}

TEST_F(WebClientTest, DestroyingWithARequestInFlightCancelsItPromptly) {
    std::shared_ptr<const WebResponse> response;
    bool called = false;
    auto started = std::chrono::steady_clock::now();
    {
        WebClient client;
        // The timeout of 30 seconds is far above the two seconds allowed below, so a timeout
        // cannot be what ends the request.
        response = client.send(request(server.url("/slow"), 30), [&](const WebResponse&) { called = true; });
        ASSERT_TRUE(waitUntil(server.slowArrived));
        // Restarted here so that only the client's destructor is measured, not the time the
        // request took to arrive.
        started = std::chrono::steady_clock::now();
    }
    EXPECT_LT(std::chrono::steady_clock::now() - started, 2s);
    // The shared response outlives its client, and the destructor has to finish it, or a holder
    // would wait on it for ever.
    EXPECT_TRUE(response->done);
    EXPECT_FALSE(response->ok);
    EXPECT_EQ(response->error, "cancelled");
    // Cancelling completes the response but does not run the callback, whose captures may be gone
    // by then.
    EXPECT_FALSE(called);
    EXPECT_TRUE(Log::contains("web GET " + server.url("/slow") + " -> cancelled"));
}

// There is no wait and no pump between sending and destroying, so the destructor can meet the
// requests at any point of their start. Twenty rounds give different timings a chance.
TEST_F(WebClientTest, DestroyingRightAfterSendingDoesNotHang) {
    for (int i = 0; i < 20; ++i) {
        WebClient client;
        client.send(request(server.url("/hello")));
        client.send(request(server.url("/slow")));
    }
    SUCCEED();
}
}  // namespace
