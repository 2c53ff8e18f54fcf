// The creatures and the terrain through the built binary: a seed that makes the roaming repeat,
// a terrain cell's weights before and after Q, and the new fields and operations by name.
#include <gtest/gtest.h>

#include "tests/e2e/DriverProcess.h"

using namespace kestravel;

namespace {

using Json = nlohmann::json;

// Sends scripted JSON commands to fresh game processes and checks the answers by their position in
// the list. A common prologue loads Level 1, steps two frames and reads the wanderer's target and
// the seed; a test may append commands of its own. One test compares whole runs under equal and
// different seeds, the other changes things in the running level and reads them back.
const char* kWanderer = "/Levels/Level1Objects/Wanderer1";

// Level 1 from a fresh process with the given seed: the wanderer's first target and the answers.
std::vector<Json> levelOne(const std::vector<std::string>& seedArgs, const std::vector<std::string>& extra) {
    std::vector<std::string> script = {
        R"({"cmd": "prefs.set", "key": "levelselect", "int": 1})",
        R"({"cmd": "load", "scene": "Level1"})",
        R"({"cmd": "step", "frames": 2})",
        std::string(R"({"cmd": "get", "path": ")") + kWanderer + R"(", "component": "Enemy", "field": "targetPosition"})",
        R"({"cmd": "seed"})",
    };
    // The prologue gives answers 0 to 4, so the extra command at index i is answered at 5 + i. A
    // command added to the prologue shifts every index used in the tests.
    script.insert(script.end(), extra.begin(), extra.end());
    // A new data folder for each run keeps preferences stored by an earlier one from affecting the
    // comparison.
    std::vector<std::string> args = {"--headless", "--data-dir", makeTempDir()};
    args.insert(args.end(), seedArgs.begin(), seedArgs.end());
    DriverRun run = runDriver(script, args);
    // A fatal assertion cannot be used in a function that returns a value, so a failed run still
    // hands back its answers and callers check the size before indexing.
    EXPECT_EQ(run.exitStatus, 0) << run.stderrText;
    for (const Json& a : run.answers) EXPECT_TRUE(a["ok"]) << a.dump();
    return run.answers;
}

TEST(WildlifeDriver, TheSeedOptionRepeatsARun) {
    const auto a = levelOne({"--seed", "42"}, {});
    const auto b = levelOne({"--seed", "42"}, {});
    const auto c = levelOne({"--seed", "43"}, {});
    ASSERT_EQ(a.size(), 5u);
    EXPECT_EQ(a[4]["seed"], 42);
    EXPECT_EQ(a[3]["value"], b[3]["value"]);
    // A different seed has to give a different target; otherwise the equality above could come
    // from a target that does not depend on the seed at all.
    EXPECT_NE(a[3]["value"], c[3]["value"]);

    // A negative seed must be refused through the exit status, even with an empty script.
    DriverRun bad = runDriver({}, {"--headless", "--seed", "-1"});
    EXPECT_NE(bad.exitStatus, 0);
}

TEST(WildlifeDriver, ReadsTerrainCellsAndWorksTheNewFieldsAndOperations) {
    const auto answers = levelOne({}, {
        R"({"cmd": "terrain.cell", "path": "/Landscapes/JungleTerrain", "i": 5, "j": 9})",
        R"({"cmd": "key", "key": "Q", "action": "tap"})",
        R"({"cmd": "step"})",
        R"({"cmd": "terrain.cell", "path": "/Landscapes/JungleTerrain", "i": 5, "j": 9})",
        R"({"cmd": "set", "path": "/Levels/Level1Objects/Wanderer1", "component": "Enemy", "field": "GravityMult", "value": 2.5})",
        R"({"cmd": "get", "path": "/Levels/Level1Objects/Wanderer1", "component": "Enemy", "field": "GravityMult"})",
        R"({"cmd": "call", "path": "/Levels/Level1Objects/Deer", "component": "deermovementpoints", "op": "OnBullitHit"})",
        R"({"cmd": "get", "path": "/Levels/Level1Objects/Deer", "component": "deermovementpoints", "field": "movement"})",
        R"({"cmd": "call", "path": "/Levels/Level1Objects/Attacker", "component": "EnemyAI", "op": "Attack"})",
        R"({"cmd": "get", "path": "/Levels/Level1Objects/Attacker", "component": "Rigidbody", "field": "constraints"})",
        R"({"cmd": "seed", "value": 7})",
    });
    ASSERT_EQ(answers.size(), 16u);
    // Answers 5 and 8 read the same cell on either side of the Q tap and the frame that handles
    // it.
    const Json before = answers[5]["weights"], after = answers[8]["weights"];
    ASSERT_EQ(before.size(), 3u);
    EXPECT_EQ(answers[5]["layers"], 3);
    EXPECT_EQ(after[0], before[0]);
    EXPECT_EQ(after[1], 0.0);
    // Q empties layer 1 and leaves layer 2 with the larger of the two old weights, not their sum:
    // 0.2, 0.5, 0.3 would become 0.2, 0, 0.5.
    EXPECT_EQ(after[2], std::max(before[1].get<double>(), before[2].get<double>()));
    EXPECT_EQ(answers[10]["value"], 2.5);
    EXPECT_EQ(answers[12]["value"], true);
    EXPECT_EQ(answers[14]["value"], 126);
    // Given a value, the seed command answers with the new seed; without one, as in the prologue,
    // it reports the current seed.
    EXPECT_EQ(answers[15]["seed"], 7);
}

}  // namespace
