// A stand-in for the board service on 127.0.0.1: it records each request's raw target and
// holds its reply until the test answers that request, so a test decides when, and in which
// order, replies arrive.
#pragma once
#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace kestravel {

class FakeBoard {
public:
    static constexpr const char* kCode = "Pr1vateCode_Pr1vateCode_Pr1vateCode_Pr1vate";  // 44 characters

    FakeBoard() {
        server_.Get(".*", [this](const httplib::Request& req, httplib::Response& res) {
            std::unique_lock lock(mutex_);
            const size_t index = targets_.size();
            targets_.push_back(req.target);
            changed_.notify_all();
            changed_.wait_for(lock, std::chrono::seconds(10), [&] { return stopping_ || replies_.count(index); });
            res.set_content(replies_.count(index) ? replies_[index] : "", "text/plain; charset=utf-8");
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        // A stop() before the listen loop runs would be lost, and the join in the destructor would hang.
        while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~FakeBoard() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        changed_.notify_all();
        server_.stop();
        thread_.join();
    }

    std::string link() const { return "http://127.0.0.1:" + std::to_string(port_) + "/" + kCode; }

    void answer(size_t request, const std::string& body) {
        std::lock_guard lock(mutex_);
        replies_[request] = body;
        changed_.notify_all();
    }
    // Waits (at most 5 s) until `count` requests have arrived; returns their targets.
    std::vector<std::string> waitForRequests(size_t count) {
        std::unique_lock lock(mutex_);
        changed_.wait_for(lock, std::chrono::seconds(5), [&] { return targets_.size() >= count; });
        return targets_;
    }

private:
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::string> targets_;
    std::map<size_t, std::string> replies_;
    bool stopping_ = false;
};

}  // namespace kestravel
