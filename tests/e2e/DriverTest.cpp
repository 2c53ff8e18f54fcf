// The automation driver, end to end through the built binary on a small fixture scene set.
#include <gtest/gtest.h>

#include "tests/e2e/DriverProcess.h"

using namespace kestravel;

namespace {

const std::string kScenes = KESTRAVEL_SOURCE_DIR "/tests/e2e/scenes";

// Answers come back in request order, so a[n] belongs to the request with id n + 1: a[3] answers
// id 4. The line that is not JSON still takes its place, as a[9], which keeps the later indices in
// line.
TEST(Driver, ScriptRoundTrip) {
    const std::string data = makeTempDir();
    DriverRun run = runDriver(
        {
            R"({"id": 1, "cmd": "hello"})",
            R"({"id": 2, "cmd": "step"})",
            R"({"id": 3, "cmd": "scene"})",
            R"({"id": 4, "cmd": "get", "path": "/Canvas/Title", "component": "Text", "field": "text"})",
            R"({"id": 5, "cmd": "set", "path": "/Canvas/Title", "component": "Text", "field": "text", "value": "changed"})",
            R"({"id": 6, "cmd": "get", "path": "/Canvas/Title", "component": "Text", "field": "text"})",
            R"({"id": 7, "cmd": "type", "path": "/Canvas/Name", "text": "abcdefgh"})",
            R"({"id": 8, "cmd": "press", "path": "/Canvas/Hidden"})",
            R"({"id": 9, "cmd": "press", "path": "/Canvas/Locked"})",
            R"(this is not json)",
            R"({"id": 11, "cmd": "fly"})",
            R"({"id": 12, "cmd": "object", "path": "/Nowhere"})",
            R"({"id": 13, "cmd": "prefs.set", "key": "levels", "int": 4})",
            R"({"id": 14, "cmd": "prefs.get", "key": "levels"})",
            R"({"id": 15, "cmd": "prefs.get", "key": "Levels"})",
            R"({"id": 16, "cmd": "load", "scene": "9", "mode": "background"})",
            R"({"id": 17, "cmd": "step"})",
            R"({"id": 18, "cmd": "find", "tag": "marker"})",
            R"({"id": 19, "cmd": "step"})",
            R"({"id": 20, "cmd": "find", "tag": "marker"})",
            R"({"id": 21, "cmd": "activate", "path": "/Other", "active": false})",
            R"({"id": 22, "cmd": "object", "path": "/Other"})",
            R"({"id": 23, "cmd": "quit"})",
            R"({"id": 24, "cmd": "hello"})",
        },
        {"--scenes", kScenes, "--data-dir", data});
    ASSERT_EQ(run.exitStatus, 0) << run.stderrText;
    // Of the 24 lines the quit is the 23rd and is itself answered; the hello behind it is not.
    ASSERT_EQ(run.answers.size(), 23u) << "nothing is answered after quit";
    auto& a = run.answers;
    EXPECT_TRUE(a[0]["ok"]);
    EXPECT_EQ(a[0]["id"], 1);
    EXPECT_NE(std::find(a[0]["commands"].begin(), a[0]["commands"].end(), "until"), a[0]["commands"].end());
    EXPECT_EQ(a[1]["frame"], 1);
    EXPECT_EQ(a[2]["name"], "start");
    EXPECT_EQ(a[2]["index"], 0);
    EXPECT_EQ(a[3]["value"], "hello");
    EXPECT_EQ(a[5]["value"], "changed");
    // Typing goes through the field's character limit of 5, so "abcdefgh" is cut to its first five
    // letters.
    EXPECT_EQ(a[6]["text"], "abcde");
    // A refused press is an answer with a reason, not an error, and an inactive object is told
    // apart from one that is active but locked.
    EXPECT_EQ(a[7]["pressed"], false);
    EXPECT_EQ(a[7]["reason"], "inactive");
    EXPECT_EQ(a[8]["reason"], "not interactable");
    EXPECT_FALSE(a[9]["ok"]);
    EXPECT_FALSE(a[10]["ok"]);
    EXPECT_EQ(a[10]["id"], 11);
    EXPECT_EQ(a[10]["error"], "unknown command \"fly\"");
    EXPECT_FALSE(a[11]["ok"]);
    EXPECT_EQ(a[13]["type"], "int");
    EXPECT_EQ(a[13]["value"], 4);
    EXPECT_TRUE(a[14]["type"].is_null()) << "keys are exact";
    // The load is asked for in a[15]. The step in a[16] leaves the old scene in place, so this
    // search finds nothing; after the second step, in a[18], the same search finds the new scene's
    // object.
    EXPECT_TRUE(a[17]["paths"].empty()) << "a background load replaces the scene on the second frame";
    EXPECT_EQ(a[19]["paths"], nlohmann::json::array({"/Other"}));
    // An object that was switched off can still be looked up by its path.
    EXPECT_EQ(a[21]["active"], false);

    // The preferences were saved at quit and are there for the next run.
    DriverRun again = runDriver({R"({"cmd": "prefs.get", "key": "levels"})"}, {"--scenes", kScenes, "--data-dir", data});
    ASSERT_EQ(again.answers.size(), 1u);
    EXPECT_EQ(again.answers[0]["value"], 4);
}

TEST(Driver, UntilStepsToTheConditionOrFails) {
    DriverRun run = runDriver(
        {
            R"({"cmd": "load", "scene": "other"})",
            R"({"cmd": "until", "path": "/Other", "component": "Text", "field": "text", "equals": "other", "max_frames": 5})",
            R"({"cmd": "until", "path": "/Other", "component": "Text", "field": "text", "equals": "never", "max_frames": 5})",
        },
        {"--scenes", kScenes, "--data-dir", makeTempDir()});
    ASSERT_EQ(run.answers.size(), 3u);
    EXPECT_TRUE(run.answers[1]["ok"]);
    // A load only takes effect on a step, so the condition fails on the first probe and holds
    // after one frame.
    EXPECT_EQ(run.answers[1]["frames"], 1) << "the later load replaced the start scene still pending";
    EXPECT_FALSE(run.answers[2]["ok"]);
    // A condition that never comes true uses up its whole frame budget and then answers with an
    // error, still giving the count.
    EXPECT_EQ(run.answers[2]["frames"], 5);
}

TEST(Driver, BadRequestsGetErrorAnswersAndTheGameRunsOn) {
    // Each line but the last breaks one rule. 4294967297 is 2^32 + 1, which would wrap to 1 in 32
    // bits and pass for a valid count or index; 2147483648 is one more than a 32-bit int holds.
    // The byte \xff is never valid UTF-8, and it stands in an ordinary literal because a raw one
    // would keep the backslash. The misspelt mode must be refused and not taken as some default.
    DriverRun run = runDriver(
        {
            "{\"cmd\": \"\xff\"}",
            R"({"cmd": "step", "frames": 4294967297})",
            R"({"cmd": "step", "frames": true})",
            R"({"cmd": "step", "frames": -1})",
            R"({"cmd": "load", "index": 4294967297})",
            R"({"cmd": "load", "scene": "other", "mode": "backgrund"})",
            R"({"cmd": "log", "since": 1e30})",
            R"({"cmd": "prefs.set", "key": "levels", "int": 2147483648})",
            R"({"cmd": "set", "path": "/Canvas/Title", "component": "Text", "field": "text", "value": 3})",
            R"({"cmd": "step", "frames": 2})",
        },
        {"--scenes", kScenes, "--data-dir", makeTempDir()});
    ASSERT_EQ(run.exitStatus, 0) << run.stderrText;
    ASSERT_EQ(run.answers.size(), 10u);
    // The bound is written as i + 1 < size so that the unsigned subtraction size - 1 is not
    // needed; the last request is the one that must succeed.
    for (size_t i = 0; i + 1 < run.answers.size(); ++i) EXPECT_FALSE(run.answers[i]["ok"]) << "request " << i;
    EXPECT_TRUE(run.answers[9]["ok"]);
    // Frames are counted from launch, so 2 can only come from the final step. Had the wrapped
    // count been accepted as 1, this would read 3.
    EXPECT_EQ(run.answers[9]["frame"], 2) << "no bad request stepped a frame";
}

// Lines that once ended the process or stored a wrapped value: deep nesting anywhere in a
// request, a number beyond double range, integers beyond their field's type, an overlong step.
TEST(Driver, HostileLinesGetErrorAnswersAndStoreNothing) {
    // 100000 open and as many closed brackets make valid JSON, so only a depth limit can refuse
    // it. It is tried as an id, as a value to compare with and as a value to store.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    DriverRun run = runDriver(
        {
            R"({"cmd": "step"})",
            R"({"cmd": "hello", "id": )" + deep + "}",
            R"({"cmd": "until", "path": "/Canvas/Title", "component": "Text", "field": "text", "max_frames": 1, "equals": )" +
                deep + "}",
            R"({"cmd": "set", "path": "/Canvas/Title", "component": "Text", "field": "text", "value": )" + deep + "}",
            R"({"cmd": "step", "frames": 1e400})",
            R"({"cmd": "prefs.set", "key": "levels", "int": 18446744073709551615})",
            R"({"cmd": "set", "path": "/Canvas/Name", "component": "InputField", "field": "characterLimit", "value": 4294967297})",
            R"({"cmd": "step", "frames": 100001})",
            R"({"cmd": "prefs.get", "key": "levels"})",
            R"({"cmd": "get", "path": "/Canvas/Name", "component": "InputField", "field": "characterLimit"})",
            R"({"cmd": "step", "frames": 2})",
        },
        {"--scenes", kScenes, "--data-dir", makeTempDir()});
    ASSERT_EQ(run.exitStatus, 0) << run.stderrText;
    ASSERT_EQ(run.answers.size(), 11u);
    // Requests 1 to 7 are the bad ones. Request 0 steps one frame before them, and 8 to 10 look at
    // what they left behind.
    for (size_t i = 1; i < 8; ++i) EXPECT_FALSE(run.answers[i]["ok"]) << "request " << i;
    for (size_t i : {1, 2, 3})
        EXPECT_NE(run.answers[i]["error"].get<std::string>().find("nested deeper than 600"), std::string::npos)
            << run.answers[i]["error"];
    // 1e400 is beyond the largest double, about 1.8e308, so the refusal comes from reading the
    // number, before any check of the frame count.
    EXPECT_NE(run.answers[4]["error"].get<std::string>().find("number overflow"), std::string::npos);
    // 18446744073709551615 is 2^64 - 1 and would turn into -1 as a signed integer. The key was not
    // set before, so null shows that not even a wrapped value was written.
    EXPECT_EQ(run.answers[8]["value"], nullptr) << "nothing was stored";
    // A wrapped 4294967297 would have left a limit of 1 here.
    EXPECT_EQ(run.answers[9]["value"], 5) << "the field kept its value";
    EXPECT_TRUE(run.answers[10]["ok"]);
    // One frame from the first request and two from the last make 3.
    EXPECT_EQ(run.answers[10]["frame"], 3) << "no bad request stepped a frame";
}

TEST(Driver, CommandLineErrorsAndNoDisplay) {
    // system returns a wait status and not the bare exit code, but any value other than 0 still
    // means the run did not succeed.
    EXPECT_NE(std::system((std::string(KESTRAVEL_BINARY_DIR) + "/kestravel --frames x 2>/dev/null").c_str()), 0);
    // Taking the display variables out of the environment makes the run fail in the same way on a
    // desktop as on a build server. popen reads only standard output, so errors are sent there
    // too.
    const std::string cmd = "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER " + std::string(KESTRAVEL_BINARY_DIR) +
                            "/kestravel 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    char buffer[512] = {};
    std::string out;
    while (fgets(buffer, sizeof buffer, p)) out += buffer;
    // The output is read to its end first, so the process is not cut off while writing, and pclose
    // then gives its status.
    EXPECT_NE(pclose(p), 0);
    // The message has to name the way to run without a display.
    EXPECT_NE(out.find("kestravel --headless"), std::string::npos) << out;
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << "one clear line";
}

}  // namespace
