// The log is written from worker threads (the preferences writer) while the main thread reads
// it: a slice is a consistent copy whatever is appended meanwhile.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/app/Log.h"

using namespace kestravel;

namespace {

TEST(Log, SlicesStayConsistentWhileAnotherThreadLogs) {
    Log::setEcho(false);
    Log::clear();
    std::atomic<bool> done{false};
    std::thread writer([&] {
        for (int i = 0; i < 20000; ++i) Log::info("line " + std::to_string(i));
        done = true;
    });
    size_t next = 0;
    int seen = 0;
    while (!done || next < 20000) {
        Log::Slice slice = Log::since(next);
        for (const std::string& line : slice.lines) ASSERT_EQ(line, "line " + std::to_string(seen++));
        ASSERT_EQ(slice.next, next + slice.lines.size());
        next = slice.next;
    }
    writer.join();
    EXPECT_EQ(seen, 20000);
    EXPECT_TRUE(Log::since(30000).lines.empty());
}

}  // namespace
