// A flush that returned is on disk even if the process dies the next instant. A child process
// writes and flushes in a loop, reporting each returned flush over a pipe, and is killed with
// SIGKILL mid-stride; the parent then reopens the file and looks for every reported value.
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <set>

#include "tests/platform/prefs/PrefsTestSupport.h"

using namespace kestravel;

namespace {
using namespace prefs_test;

constexpr int kNoiseKeys = 40;

std::string roundKey(int round, const std::string& name) { return "round" + std::to_string(round) + "/" + name; }

// Runs in the child only; never returns.
[[noreturn]] void writeAndFlushForever(const fs::path& file, int round, int reportFd) {
    Log::setEcho(false);
    auto prefs = Prefs::openFile(file);
    for (int32_t i = 0;; ++i) {
        prefs->setInt(roundKey(round, "n" + std::to_string(i)), i);
        prefs->setString(roundKey(round, "s" + std::to_string(i)), "value " + std::to_string(i));
        prefs->setInt(roundKey(round, "last"), i);
        // Unflushed saves keep the writer busy, so the kill often lands inside a transaction.
        for (int k = 0; k < kNoiseKeys; ++k) prefs->setInt("noise" + std::to_string(k), i);
        prefs->save();
        prefs->flush();
        if (write(reportFd, &i, sizeof i) != static_cast<ssize_t>(sizeof i)) _exit(3);
    }
}

struct ChildRun {
    std::vector<int32_t> reported;
    bool killed = false;
};

// Starts the child, lets it report `killAfter` flushes, kills it, and collects every report it
// got into the pipe before dying.
ChildRun runAndKill(const fs::path& file, int round, size_t killAfter) {
    ChildRun run;
    int fds[2];
    if (pipe(fds) != 0) {
        ADD_FAILURE() << "pipe failed";
        return run;
    }
    pid_t pid = fork();
    if (pid < 0) {
        ADD_FAILURE() << "fork failed";
        return run;
    }
    if (pid == 0) {
        close(fds[0]);
        writeAndFlushForever(file, round, fds[1]);
    }
    close(fds[1]);

    std::string bytes;
    auto readSome = [&](int timeoutMs) {
        pollfd p{fds[0], POLLIN, 0};
        if (poll(&p, 1, timeoutMs) <= 0) return false;
        char buffer[4096];
        ssize_t n = read(fds[0], buffer, sizeof buffer);
        if (n <= 0) return false;
        bytes.append(buffer, static_cast<size_t>(n));
        return true;
    };
    while (bytes.size() / sizeof(int32_t) < killAfter)
        if (!readSome(30000)) break;  // the child died or hung: the checks below say so
    kill(pid, SIGKILL);
    while (readSome(5000)) {
    }
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    run.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;

    run.reported.resize(bytes.size() / sizeof(int32_t));
    std::copy_n(bytes.data(), run.reported.size() * sizeof(int32_t), reinterpret_cast<char*>(run.reported.data()));
    return run;
}

class PrefsCrashTest : public PrefsFileFixture {};

TEST_F(PrefsCrashTest, EveryFlushedValueSurvivesSigkill) {
    // Several rounds on one file: each reopen recovers the last round's WAL before going on.
    const size_t killAfter[] = {25, 160, 61, 300};
    std::vector<std::vector<int32_t>> reports;
    for (int round = 0; round < static_cast<int>(std::size(killAfter)); ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        ChildRun run = runAndKill(dbFile(), round, killAfter[round]);
        ASSERT_TRUE(run.killed) << "the child must still be running when it is killed";
        ASSERT_GE(run.reported.size(), killAfter[round]);
        for (size_t i = 0; i < run.reported.size(); ++i) ASSERT_EQ(run.reported[i], static_cast<int32_t>(i));
        reports.push_back(run.reported);
        EXPECT_TRUE(fs::exists(fs::path(dbFile()) += "-wal"))
            << "the child dies with its WAL open, so reopening recovers it";

        auto prefs = Prefs::openFile(dbFile());
        EXPECT_TRUE(warnings().empty()) << "a killed writer leaves a file that opens cleanly: " << warnings().front();
        for (int r = 0; r <= round; ++r) {
            int32_t maxReported = -1;
            for (int32_t i : reports[r]) {
                maxReported = std::max(maxReported, i);
                ASSERT_EQ(prefs->get(roundKey(r, "n" + std::to_string(i))), intValue(i)) << "round " << r;
                ASSERT_EQ(prefs->getString(roundKey(r, "s" + std::to_string(i))), "value " + std::to_string(i));
            }
            // The child may have committed one more step after its last report, never fewer.
            EXPECT_GE(prefs->getInt(roundKey(r, "last"), -1), maxReported) << "round " << r;
        }
    }
}
}  // namespace
