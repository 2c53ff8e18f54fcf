/*
 * Starts real server processes for the tests, learns from their log files when they are ready, and
 * ends them again. ChildProcess forks the program, sends its output to a log and polls that log
 * for a ready line; a positive pid_ means that a child has still to be waited for. RedisProcess
 * and BoardProcess build on it. The board reads its port and codes out of its own output, and
 * get() then uses that port. A Redis must be up before a board is given its URL.
 */
#include "tests/services/board/ServerProcess.h"

#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace kestravel {

namespace {
// A file that can't be opened gives an empty string, so a log can be polled before the child has
// created it.
std::string readFile(const std::string& path) {
    std::ifstream f(path);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// A port that was free a moment ago: the kernel's pick for a socket bound to port 0.
int freePort() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    // The port field stays 0, which asks the kernel to choose. getsockname then reads back the
    // choice, in network byte order.
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        throw std::runtime_error("no free port");
    close(fd);
    return ntohs(address.sin_port);
}
}  // namespace

// Returns a full path because ChildProcess::start uses execv, which does not search PATH.
std::string requireProgram(const std::string& name) {
    for (const char* dir : {"/usr/bin/", "/usr/sbin/", "/usr/local/bin/", "/bin/"}) {
        const std::string path = dir + name;
        if (access(path.c_str(), X_OK) == 0) return path;
    }
    ADD_FAILURE() << name << " is not installed: run scripts/install-deps (these tests need it and never skip)";
    throw std::runtime_error(name + " is not installed");
}

// SIGKILL can't be caught or ignored, so the wait that follows ends, and it also keeps the child
// from staying a zombie.
ChildProcess::~ChildProcess() {
    if (pid_ > 0) {
        signal(SIGKILL);
        wait();
    }
}

std::string ChildProcess::start(const std::vector<std::string>& argv, const std::string& logFile, const std::string& readyLine) {
    logFile_ = logFile;
    const pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        // Appending keeps the output of earlier starts, which output() returns as well.
        const int fd = ::open(logFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        dup2(fd, 1);
        dup2(fd, 2);
        const int null = ::open("/dev/null", O_RDONLY);
        dup2(null, 0);
        // The pointers refer to the strings in argv, and execv needs a null pointer after the last
        // one.
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execv(args[0], args.data());
        // Reached only if execv failed. _exit skips the exit handlers and stdio buffers copied
        // from the test program.
        _exit(127);
    }
    // Set before the polling, so the destructor still kills the child if the wait below ends in an
    // exception.
    pid_ = pid;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
        std::istringstream lines(readFile(logFile));
        // Only lines after the last start: a restart appends to the same file.
        std::string line, found;
        while (std::getline(lines, line))
            if (line.rfind(readyLine, 0) == 0) found = line;
            else if (line == "stopped" || line.rfind("# start", 0) == 0) found.clear();
        // The last match counts. After a restart the old ready line is cleared by "stopped" or,
        // following a kill, by the next "# start" line.
        if (!found.empty()) return found;
        int status = 0;
        // With WNOHANG the result is 0 while the child runs. A child that has ended is reaped
        // here, so pid_ is reset and its number is not signalled later.
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            throw std::runtime_error(argv[0] + " ended at start: " + readFile(logFile));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    throw std::runtime_error(argv[0] + " did not get ready within 10 s: " + readFile(logFile));
}

void ChildProcess::signal(int number) {
    if (pid_ > 0) kill(pid_, number);
}

int ChildProcess::wait() {
    if (pid_ <= 0) return -1;
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    // A child killed by SIGKILL, signal 9, gives 128 + 9 = 137.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::string ChildProcess::output() const { return readFile(logFile_); }

RedisProcess::RedisProcess() : port_(freePort()) {
    const std::string server = requireProgram("redis-server");
    // Saving to disk is turned off. The empty ready line matches any line, so this returns at the
    // first non-empty one, and the loop below does the real waiting.
    process_.start({server, "--port", std::to_string(port_), "--bind", "127.0.0.1", "--save", "", "--appendonly", "no", "--dir",
                    folder_.path().string()},
                   (folder_ / "redis.log").string(), "");
    // Ready once it answers a connection.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (process_.output().find("Ready to accept connections") == std::string::npos) {
        if (std::chrono::steady_clock::now() > deadline) throw std::runtime_error("redis-server did not start: " + process_.output());
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

BoardProcess::BoardProcess(std::vector<std::string> extra, std::string redisUrl)
    : extra_(std::move(extra)), redisUrl_(std::move(redisUrl)) {
    start();
}

BoardProcess::~BoardProcess() {
    // A board that the test has already stopped is left alone.
    if (process_.running()) stop(SIGTERM);
}

void BoardProcess::start() {
    // port_ is 0 at the first start, so the system picks a port. Later starts reuse the one found
    // then, and links stay valid.
    std::vector<std::string> argv = {KESTRAVEL_BINARY_DIR "/kestravel-board", "serve", "--listen", "127.0.0.1:" + std::to_string(port_),
                                     "--data-dir", folder()};
    if (!redisUrl_.empty()) argv.insert(argv.end(), {"--redis", redisUrl_});
    argv.insert(argv.end(), extra_.begin(), extra_.end());
    {
        // The temporary stream is closed at the end of the statement, so the mark is in the log
        // before the child writes to it.
        std::ofstream((folder_ / "board.log").string(), std::ios::app) << "# start " << ++starts_ << "\n";
    }
    const std::string ready = process_.start(argv, (folder_ / "board.log").string(), "listening on http://127.0.0.1:");
    // The port follows the last colon.
    port_ = std::stoi(ready.substr(ready.rfind(':') + 1));
    // The codes of the default board, when this start made it (a shared store may have one already).
    const std::string out = output();
    const std::string marker = "board page http://127.0.0.1:" + std::to_string(port_) + "/";
    const size_t at = out.find(marker);
    // Codes are taken once and kept over restarts. The private one is the last part of the link in
    // the board-link file, the public one ends the page address in the output.
    if (privateCode_.empty() && at != std::string::npos) {
        std::string link;
        std::getline(std::ifstream((folder_ / "board-link").string()), link);
        privateCode_ = link.substr(link.rfind('/') + 1);
        publicCode_ = out.substr(at + marker.size(), out.find('\n', at) - at - marker.size());
    }
}

int BoardProcess::stop(int signal) {
    process_.signal(signal);
    return process_.wait();
}

// A new client per call holds no connection from before a restart. Encoding is off because "%3C"
// would otherwise be sent as "%253C".
httplib::Result BoardProcess::get(const std::string& target) const {
    httplib::Client client("127.0.0.1", port_);
    client.set_url_encode(false);
    client.set_connection_timeout(5);
    client.set_read_timeout(5);
    return client.Get(target.c_str());
}

}  // namespace kestravel
