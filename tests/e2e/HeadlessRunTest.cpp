// The plain headless run through the built binary: what it prints on standard output, the log
// file it leaves in the data folder, and the command-line answers around it.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/e2e/DriverProcess.h"

using namespace kestravel;

namespace {

// Starts the built game as a child process through the shell and judges it only by what a user
// would see: exit status, standard output, standard error and the files in the data folder. One
// helper builds the command line and collects status and output, another loads a file for
// comparison, and the tests combine the two. Runs that should not affect each other get their own
// temporary data folder, while the log rotation test reuses one folder on purpose.
struct ProgramRun {
    int status = -1;
    std::string out;
};

// Runs the game with `args` (a shell fragment); standard error goes to `errFile` when given.
ProgramRun kestravel(const std::string& args, const std::string& errFile = "/dev/null",
                     const std::string& binary = KESTRAVEL_BINARY_DIR "/kestravel") {
    // The variable is removed so that a value in the tester's own environment cannot change where
    // the game looks for scenes. The binary and error paths stand in single quotes and must not
    // contain one themselves, while the arguments are left for the shell to split.
    const std::string cmd = "env -u KESTRAVEL_SCENES_DIR '" + binary + "' " + args + " 2>'" + errFile + "'";
    ProgramRun run;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return run;
    char buffer[4096];
    // The pipe is drained to its end before pclose, because a child that still had output to write
    // could otherwise block or be cut off.
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, p)) > 0;) run.out.append(buffer, n);
    const int status = pclose(p);
    // A run that did not exit normally keeps -1, the same value as a failed popen, so neither can
    // pass for a real exit code.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// A file that cannot be opened reads as an empty string, so a test that needs the file has to
// check for content as well.
std::string read(const std::string& file) {
    std::ifstream in(file);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

TEST(HeadlessRun, SaysWhenEachSceneStartsAndLogsToTheDataFolder) {
    const std::string data = makeTempDir();
    const ProgramRun run = kestravel("--headless --frames 200 --data-dir '" + data + "'", data + "/stderr.txt");
    ASSERT_EQ(run.status, 0) << read(data + "/stderr.txt");
    std::istringstream lines(run.out);
    std::string splash, menu, rest;
    std::getline(lines, splash);
    std::getline(lines, menu);
    // With a NUL as delimiter this takes all that is left, newlines included, so a third line of
    // any kind shows up here.
    std::getline(lines, rest, '\0');
    EXPECT_EQ(splash, "scene splash (index 0) at frame 1, 0.02 s");
    EXPECT_EQ(menu.rfind("scene MAINMENU (index 1) at frame ", 0), 0u) << menu;
    EXPECT_EQ(rest, "") << "no status line when standard output is not a terminal";

    const std::string log = read(data + "/kestravel.log");
    // Checked before the comparison, since two missing files would also compare equal.
    EXPECT_FALSE(log.empty());
    EXPECT_EQ(log, read(data + "/stderr.txt")) << "the file holds what was echoed";
}

TEST(HeadlessRun, QuietPrintsNothingAndTheLogLevelFiltersTheFile) {
    const std::string data = makeTempDir();
    ASSERT_EQ(kestravel("--headless --frames 30 --data-dir '" + data + "'").status, 0);
    const std::string firstLog = read(data + "/kestravel.log");
    // Proves that the message is logged at the default level; without this, its absence after the
    // second run would mean nothing.
    ASSERT_NE(firstLog.find("HandleRewardBasedVideoLoaded event received."), std::string::npos) << firstLog;

    const ProgramRun quiet = kestravel("--headless --frames 30 --quiet --log-level warning --data-dir '" + data + "'");
    EXPECT_EQ(quiet.status, 0);
    EXPECT_EQ(quiet.out, "");
    EXPECT_EQ(read(data + "/kestravel.log").find("HandleRewardBasedVideoLoaded"), std::string::npos);
    EXPECT_EQ(read(data + "/kestravel.log.1"), firstLog) << "the previous run's log is kept";
}

TEST(HeadlessRun, ACopiedBinaryLooksOnlyBesideItselfAndInShareKestravel) {
    namespace fs = std::filesystem;
    const fs::path root = makeTempDir();
    fs::create_directories(root / "bin");
    fs::copy_file(KESTRAVEL_BINARY_DIR "/kestravel", root / "bin" / "kestravel");
    const std::string args = "--headless --frames 1 --data-dir '" + (root / "data").string() + "'";

    // The share folder does not exist yet. The later run has the same arguments, so the link made
    // in between is what turns status 2 into 0.
    const ProgramRun lost = kestravel(args, (root / "err.txt").string(), root / "bin" / "kestravel");
    EXPECT_EQ(lost.status, 2) << "no path of the build tree may be compiled in";
    EXPECT_NE(read(root / "err.txt").find("no scenes beside the binary or in ../share/kestravel/scenes"), std::string::npos);

    fs::create_directories(root / "share" / "kestravel");
    fs::create_directory_symlink(KESTRAVEL_SOURCE_DIR "/scenes", root / "share" / "kestravel" / "scenes");
    const ProgramRun installed = kestravel(args, "/dev/null", root / "bin" / "kestravel");
    EXPECT_EQ(installed.status, 0);
    EXPECT_EQ(installed.out, "scene splash (index 0) at frame 1, 0.02 s\n");
    // Removes the link to the scenes without following it, so the source tree stays whole.
    fs::remove_all(root);
}

TEST(HeadlessRun, CommandLineAnswers) {
    struct Case {
        const char* args;
        int status;
        const char* outStart;
    };
    const Case cases[] = {
        {"--version", 0, "kestravel " KESTRAVEL_VERSION " (git "},
        {"--help", 0, "usage: kestravel [options]\n"},
        {"--log-level debug", 2, ""},
        {"--log-level", 2, ""},
        {"--headless --frames 1 --quiet --scenes /nonexistent/scenes --data-dir /tmp", 1, ""},
    };
    for (const Case& c : cases) {
        const ProgramRun run = kestravel(c.args);
        EXPECT_EQ(run.status, c.status) << c.args;
        // Searching backwards from position 0 can match only at the start, which makes this a
        // prefix test: whatever follows "(git " in the version line is left open.
        EXPECT_EQ(run.out.rfind(c.outStart, 0), 0u) << c.args << ": " << run.out;
    }
}

}  // namespace
