// Test processes on 127.0.0.1: a kestravel-board serving from a scratch folder (SQLite, or a
// redis-server that a RedisProcess started on a free port). Each process writes its output to a
// file in its folder, is stopped when the test ends (the board with SIGTERM), and the board can be
// killed or restarted.
#pragma once
#include <sys/types.h>

#include <httplib.h>

#include <string>
#include <vector>

#include "tests/support/ScratchDir.h"

namespace kestravel {

// Exits the test with a clear line when a program the tests need is not installed.
std::string requireProgram(const std::string& name);

class ChildProcess {
public:
    ChildProcess() = default;
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Starts argv[0] with its output in `logFile`; waits (at most 10 s) for a line of output that
    // starts with `readyLine` and returns it.
    std::string start(const std::vector<std::string>& argv, const std::string& logFile, const std::string& readyLine);
    void signal(int number);
    int wait();  // exit status, or 128 + signal
    std::string output() const;
    bool running() const { return pid_ > 0; }

private:
    pid_t pid_ = -1;
    std::string logFile_;
};

class RedisProcess {
public:
    RedisProcess();
    std::string url() const { return "redis://127.0.0.1:" + std::to_string(port_); }

private:
    ScratchDir folder_;
    int port_ = 0;
    ChildProcess process_;
};

class BoardProcess {
public:
    // `extra` adds flags after "serve"; `redisUrl` switches the store to Redis.
    explicit BoardProcess(std::vector<std::string> extra = {}, std::string redisUrl = "");
    ~BoardProcess();

    void start();
    int stop(int signal);  // sends it and waits; the exit status
    std::string folder() const { return folder_.path().string(); }
    int port() const { return port_; }
    // The default board's codes; empty when the store already had a board at the first start.
    const std::string& privateCode() const { return privateCode_; }
    const std::string& publicCode() const { return publicCode_; }
    std::string output() const { return process_.output(); }

    // One GET of a target that is sent as it stands (escapes included).
    httplib::Result get(const std::string& target) const;

private:
    std::vector<std::string> extra_;
    std::string redisUrl_;
    ScratchDir folder_;
    int port_ = 0;
    std::string privateCode_, publicCode_;
    ChildProcess process_;
    int starts_ = 0;
};

}  // namespace kestravel
