// A cpp-httplib server on 127.0.0.1 (an ephemeral port) with the routes the web client tests
// talk to. "/slow" holds its reply until release() or the server's end, so tests can keep a
// request in flight without slowing the suite down; "/pause" answers after kPauseMs.
#pragma once
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include "platform/app/WebClient.h"

namespace kestravel {

// Starts serving in the constructor and stops in the destructor, so a test only needs to hold one.
// Handlers run on the server's threads, which is why what they share with the test is either
// atomic or guarded by mutex_.
class LocalServer {
public:
    static constexpr int kPauseMs = 300;  // how long "/pause" takes to answer

    LocalServer() {
        server_.Get("/hello", [](const httplib::Request&, httplib::Response& res) { res.set_content("hello", "text/plain"); });
        // Answers "method|body|header" so that one string shows all three. A missing X-Kestravel
        // header reads as empty: a POST of "hello" without it gives "POST|hello|".
        auto echo = [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(req.method + "|" + req.body + "|" + req.get_header_value("X-Kestravel"), "text/plain");
        };
        server_.Get("/echo", echo);
        server_.Post("/echo", echo);
        server_.Put("/echo", echo);
        server_.Patch("/echo", echo);
        server_.Delete("/echo", echo);
        // The captured digits become both the status and the body: "/status/404" answers 404 with
        // "status 404".
        server_.Get(R"(/status/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
            res.status = std::stoi(req.matches[1]);
            res.set_content("status " + std::string(req.matches[1]), "text/plain");
        });
        // The first segment can be any word, so a test can put a secret there; "/abc/add/bob/5"
        // answers "added bob".
        server_.Get(R"(/(\w+)/add/(\w+)/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content("added " + std::string(req.matches[2]), "text/plain");
        });
        server_.Get("/redirect", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/hello"); });
        server_.Get("/loop", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/loop"); });
        server_.Get("/to-file", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("file:///etc/hostname"); });
        server_.Get("/to-ftp", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("ftp://127.0.0.1:1/"); });
        server_.Get("/big", [](const httplib::Request&, httplib::Response& res) {
            // One byte over the client's limit, the smallest body that must be rejected.
            res.set_content(std::string(WebClient::kMaxBodyBytes + 1, 'x'), "text/plain");
        });
        server_.Get("/big-chunked", [](const httplib::Request&, httplib::Response& res) {
            // The lambda is mutable so that sent keeps its count from one call to the next. The
            // stream ends only after the total has passed kMaxBodyBytes, so a client without a
            // limit of its own would receive an oversized body.
            res.set_chunked_content_provider("text/plain", [sent = size_t(0)](size_t, httplib::DataSink& sink) mutable {
                std::string chunk(64 * 1024, 'x');
                sink.write(chunk.data(), chunk.size());
                sent += chunk.size();
                if (sent > WebClient::kMaxBodyBytes) sink.done();
                return true;
            });
        });
        server_.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
            // Set before the wait, so a test can tell that the request has arrived while its reply
            // is still held back.
            slowArrived = true;
            std::unique_lock lock(mutex_);
            // The predicate covers a release() that came before the request: the wait then returns
            // at once. After ten seconds the reply goes out anyway.
            released_.wait_for(lock, std::chrono::seconds(10), [this] { return release_; });
            res.set_content("late", "text/plain");
        });
        server_.Get("/pause", [](const httplib::Request&, httplib::Response& res) {
            std::this_thread::sleep_for(std::chrono::milliseconds(kPauseMs));
            res.set_content("paused", "text/plain");
        });
        // Binding happens here, before the thread starts, so port_ is known and fixed before any
        // other thread runs.
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        // A stop() before the listen loop runs would be lost, and the join in the destructor would hang.
        while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

    ~LocalServer() {
        // Must come before stop() and join(): a handler still held in "/slow" would otherwise keep
        // the server thread busy until its ten seconds are over.
        release();
        server_.stop();
        // The handlers use mutex_, released_ and release_, so the thread has to end before those
        // members are destroyed.
        thread_.join();
    }

    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
    int port() const { return port_; }

    // Lasts for the rest of the server's life, as nothing sets release_ back: later "/slow"
    // requests answer immediately.
    void release() {
        {
            // The flag changes under the lock, so the change cannot slip in between a handler's
            // check of it and the start of its wait, which would lose the wake-up.
            std::lock_guard lock(mutex_);
            release_ = true;
        }
        released_.notify_all();
    }

    // Stays true after the first "/slow" request, so it cannot signal the arrival of a second one.
    std::atomic<bool> slowArrived{false};

private:
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable released_;
    bool release_ = false;
};

}  // namespace kestravel
