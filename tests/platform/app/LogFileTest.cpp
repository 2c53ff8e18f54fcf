// The log file: the previous run kept as ".1", the level filter, and an unwritable place.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/app/Log.h"
#include "platform/app/LogFile.h"
#include "tests/support/ScratchDir.h"

using namespace kestravel;

namespace {
namespace fs = std::filesystem;

// A file that cannot be opened reads as an empty string, so a missing log shows up as a failed
// comparison.
std::string read(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

class LogFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::setEcho(false);
        Log::clear();
    }
    // The level is global, and one test raises it to Warning; without the reset, later tests would
    // lose their Info lines from the file.
    void TearDown() override { Log::setLevel(LogLevel::Info); }
    ScratchDir scratch_;
    // Initialised from scratch_, so it has to stay declared after it.
    const fs::path& dir_ = scratch_.path();
};

TEST_F(LogFileTest, EachRunStartsAFreshFileAndKeepsThePreviousOne) {
    const fs::path file = dir_ / "data" / "kestravel.log";  // the folder is made on the way
    // Each log is closed at the end of its loop pass, so the next open() acts as a new run. The
    // third open moves "second" to ".1", and "first" is gone.
    for (const char* run : {"first", "second", "third"}) {
        auto log = LogFile::open(file);
        ASSERT_NE(log, nullptr);
        Log::info(std::string(run) + " run");
        Log::warn("from the " + std::string(run));
    }
    EXPECT_EQ(read(file), "third run\nwarning: from the third\n");
    EXPECT_EQ(read(dir_ / "data" / "kestravel.log.1"), "second run\nwarning: from the second\n");
    EXPECT_FALSE(fs::exists(dir_ / "data" / "kestravel.log.2")) << "only one previous run is kept";
}

TEST_F(LogFileTest, LinesBelowTheLevelStayOutOfTheFileButNotOutOfTheBuffer) {
    const fs::path file = dir_ / "kestravel.log";
    {
        auto log = LogFile::open(file);
        Log::setLevel(LogLevel::Warning);
        Log::info("routine");
        Log::warn("odd");
        Log::error("broken");
    }
    // The file is closed by now, so this line must be missing from it, although it is logged while
    // the level is still Warning.
    Log::info("after the file closed");
    EXPECT_EQ(read(file), "warning: odd\nerror: broken\n");
    // The level filters the file only; the in-memory buffer still has the Info line.
    EXPECT_TRUE(Log::contains("routine"));
}

TEST_F(LogFileTest, AnUnwritablePlaceIsAWarningNotAFailure) {
    const fs::path blocker = dir_ / "plain-file";
    // A regular file stands where the log's folder would have to be, so opening fails whatever the
    // user's permissions. The temporary stream closes at the end of the statement.
    std::ofstream(blocker) << "x";
    EXPECT_EQ(LogFile::open(blocker / "kestravel.log"), nullptr);
    EXPECT_TRUE(Log::contains("warning: could not write the log file " + (blocker / "kestravel.log").string()));
}

TEST(LogLevelNames, ParseTheThreeLevelsOnly) {
    EXPECT_EQ(parseLogLevel("info"), LogLevel::Info);
    EXPECT_EQ(parseLogLevel("warning"), LogLevel::Warning);
    EXPECT_EQ(parseLogLevel("error"), LogLevel::Error);
    EXPECT_EQ(parseLogLevel("debug"), std::nullopt);
    // Names are matched with their case.
    EXPECT_EQ(parseLogLevel("Warning"), std::nullopt);
}

}  // namespace
