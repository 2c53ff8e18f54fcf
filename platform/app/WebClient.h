// Web requests for the game (the leaderboard). Transfers run through libcurl on one worker
// thread; their results are handed over on the main thread only, when the frame loop calls
// pump() between frames, so game code can poll `done` or await the response in a routine.
//
// `ok` means the transfer succeeded: a reply arrived, whatever its status (a 404 is ok with
// status 404). A connection error, timeout, refused protocol or oversized reply is ok == false
// with curl's error text. Only http and https are spoken, also across redirects (at most
// kMaxRedirects). Each request logs one line when sent and one when done, with its secret and
// any user:password@ replaced by "***".
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/System.h"

namespace kestravel {

struct WebRequest {
    std::string method = "GET";
    std::string url;
    std::string body;
    std::vector<std::string> headers;  // "Name: value"
    double timeoutSeconds = 10;        // whole transfer; a non-positive value means the default
    std::string secret;                // a private part of the url that must never be logged
};

struct WebResponse {
    bool done = false;
    bool ok = false;
    long status = 0;
    std::string body;
    std::string error;
};

class WebClient : public System {
public:
    static constexpr double kDefaultTimeoutSeconds = 10;
    static constexpr long kMaxRedirects = 5;
    static constexpr long kMaxConnectionsPerHost = 6;
    static constexpr size_t kMaxBodyBytes = 16 * 1024 * 1024;
    // Requests beyond a host's connections wait their turn; their timeout starts with their
    // transfer. Beyond this many waiting, a request fails at once with "too many requests waiting".
    static constexpr size_t kMaxWaitingRequests = 4096;

    explicit WebClient(size_t maxWaitingRequests = kMaxWaitingRequests);
    // Cancels what is still pending: those responses end done, not ok, error "cancelled",
    // and their callbacks do not run, since their owners are going away with the client.
    ~WebClient();
    WebClient(const WebClient&) = delete;
    WebClient& operator=(const WebClient&) = delete;

    // Main thread. The callback runs inside a later pump(), after the response is done.
    std::shared_ptr<const WebResponse> send(WebRequest request, std::function<void(const WebResponse&)> onDone = {});
    // Main thread, between frames: completes finished requests in the order they finished.
    void pump();
    void beginFrame() override { pump(); }
    // Sent and not yet completed by pump().
    size_t pending() const { return pending_.size(); }

private:
    struct Pending {
        std::shared_ptr<WebResponse> response;
        std::function<void(const WebResponse&)> onDone;
        std::string line;  // "web GET <redacted url>"
    };
    struct Worker;

    std::map<uint64_t, Pending> pending_;
    uint64_t nextId_ = 1;
    std::unique_ptr<Worker> worker_;
};

// Replaces every occurrence of a non-empty secret with "***".
std::string redactUrl(const std::string& url, const std::string& secret);

}  // namespace kestravel
