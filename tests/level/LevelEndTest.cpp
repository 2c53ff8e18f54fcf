// How a level ends: completion by the last target hit (the 3 s delay, the progress write, the
// ad routine), failure by the countdown (the ad routine, nothing stored), the races between the
// two, and both roads without an ad manager.
#include "tests/level/LevelWorld.h"

#include "platform/time/Clock.h"

using namespace kestravel;

namespace {

constexpr int kFramesPerThreeSeconds = 180;

struct ProgressCase {
    const char* name;
    int level;
    int storedLevels;  // -1: no key
    int storedScore;   // -1: no key
    int expectedLevels;
    int expectedScore;
};

class CompletionProgress : public LevelWorld, public ::testing::WithParamInterface<ProgressCase> {};

TEST_P(CompletionProgress, IsWrittenOnlyForTheHighestLevelOrANewOne) {
    const ProgressCase& c = GetParam();
    if (c.storedLevels >= 0) game.prefs().setInt("levels", c.storedLevels);
    if (c.storedScore >= 0) game.prefs().setInt("Completedscore", c.storedScore);
    startLevel(c.level);
    huntTargets(c.level, gui().target);
    ASSERT_GT(stepUntil([&] { return active("/Canvas/LevelCompletePanel"); }, 400), 0);
    EXPECT_EQ(game.prefs().getInt("levels"), c.expectedLevels);
    EXPECT_EQ(game.prefs().getInt("Completedscore"), c.expectedScore);
    // The score label on the complete panel shows the stored score from its first frame.
    game.step();
    EXPECT_EQ(game.component<Text>("/Canvas/LevelCompletePanel/Score").text, std::to_string(c.expectedScore));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CompletionProgress,
    ::testing::Values(ProgressCase{"FreshInstallLevelOne", 1, -1, -1, 1, 5},
                      ProgressCase{"NextNewLevel", 4, 3, 15, 4, 20},
                      ProgressCase{"HighestLevelAgainEqualityCounts", 5, 5, 10, 5, 15},
                      ProgressCase{"OlderLevelWritesNothing", 3, 5, 10, 5, 10},
                      ProgressCase{"LevelAboveTheNextOneStillCounts", 9, 2, 10, 9, 15},
                      ProgressCase{"ScoreStopsAtTheLargestInteger", 5, 5, 2147483645, 5, 2147483647},
                      ProgressCase{"ScoreAtTheLargestIntegerStaysThere", 5, 5, 2147483647, 5, 2147483647}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LevelWorld, OlderLevelLeavesMissingScoreMissing) {
    game.prefs().setInt("levels", 5);
    startLevel(3);
    huntTargets(3, 2);
    ASSERT_GT(stepUntil([&] { return active("/Canvas/LevelCompletePanel"); }, 400), 0);
    EXPECT_FALSE(game.prefs().hasKey("Completedscore"));
}

// The last hit hides the controls at once; the countdown runs on through the 3 s; then the
// complete panel, the write and the freeze.
TEST_F(LevelWorld, LastTargetCompletesTheLevelThreeSecondsLater) {
    startLevel(3);
    huntTargets(3, 1);
    game.step(30);
    for (const char* control : kHudControls) ASSERT_TRUE(active(control)) << control;
    huntTargets(3, 2);
    EXPECT_EQ(gui().target, 0);
    for (const char* control : kHudControls) EXPECT_FALSE(active(control)) << control;
    EXPECT_FALSE(active("/Car/GunPlayer"));
    const float countdown = gui().timermain;
    game.step(kFramesPerThreeSeconds - 1);
    EXPECT_FALSE(active("/Canvas/LevelCompletePanel"));
    EXPECT_FALSE(game.prefs().hasKey("levels"));
    EXPECT_EQ(Time::timeScale(), 1);
    EXPECT_NEAR(gui().timermain, countdown - (kFramesPerThreeSeconds - 1) * kFrame, 1e-3);
    game.step();
    EXPECT_TRUE(active("/Canvas/LevelCompletePanel"));
    EXPECT_EQ(game.prefs().getInt("levels"), 3);
    EXPECT_EQ(Time::timeScale(), 0);
    const float frozen = gui().timermain;
    game.step(60);
    EXPECT_EQ(gui().timermain, frozen);
}

TEST_F(LevelWorld, TheCompletePanelNamesTheScoreAndShowsTheTimeThatWasLeft) {
    startLevel(1);
    gui().timermain = 95.5f;
    huntTargets(1, 1);
    ASSERT_GT(stepUntil([&] { return active("/Canvas/LevelCompletePanel"); }, 400), 0);
    game.step();
    const Text& left = game.component<Text>("/Canvas/LevelCompletePanel/TimeLeft");
    EXPECT_EQ(left.caption, "Time left");
    EXPECT_EQ(left.text, timeLabel());
    EXPECT_EQ(left.text, "01:32") << "95.5 s less the three seconds before the panel";
    game.step(120);
    EXPECT_EQ(left.text, "01:32") << "the time stands still under the panel";
    const Text& score = game.component<Text>("/Canvas/LevelCompletePanel/Score");
    EXPECT_EQ(score.caption, "Score");
    EXPECT_EQ(score.text, std::to_string(game.prefs().getInt("Completedscore"))) << "the score's own text stays bare";
}

TEST_F(LevelWorld, TheFailedPanelSaysWhy) {
    startLevel(2);
    gui().timermain = 0.2f;
    ASSERT_GT(stepUntil([&] { return active("/Canvas/LevelFailedPanel"); }, 400), 0);
    EXPECT_EQ(game.component<Text>("/Canvas/LevelFailedPanel/Reason").text, "Time is up");
}

TEST_F(LevelWorld, CompletionBringsTheAdAndMenuBannersOnTheSixteenthFrame) {
    startLevel(1);
    const int calls = fullScreenAdCalls();
    const int shows = ads().state()["interstitial"]["shows"];
    huntTargets(1, 1);
    ASSERT_GT(stepUntil([&] { return active("/Canvas/LevelCompletePanel"); }, 400), 0);
    EXPECT_EQ(visibleBanners(), kInLevelBanners);
    game.step(15);
    EXPECT_EQ(fullScreenAdCalls(), calls);
    EXPECT_EQ(visibleBanners(), kInLevelBanners);
    game.step();
    EXPECT_EQ(ads().state()["interstitial"]["shows"], shows + 1);
    EXPECT_EQ(fullScreenAdCalls(), calls + 1);
    EXPECT_EQ(visibleBanners(), kMenuBanners);
    game.step(60);
    EXPECT_EQ(fullScreenAdCalls(), calls + 1);
}

// Each mover that sees the countdown run out schedules its own failure, so level 1's three
// movers fail the level three times in one frame, each with its own ad routine.
TEST_F(LevelWorld, FailureFreezesTheLevelAndBringsTheAdOnTheTwentyFirstFrame) {
    startLevel(1);
    const int movingAnimals = static_cast<int>(movers(1, true).size() + movers(1, false).size());
    ASSERT_EQ(movingAnimals, 3);
    gui().timermain = 0.5f;
    ASSERT_GT(stepUntil([&] { return active("/Canvas/LevelFailedPanel"); }, 400), 0);
    for (const char* control : kHudControls) EXPECT_FALSE(active(control)) << control;
    EXPECT_FALSE(active("/Car/GunPlayer"));
    EXPECT_EQ(Time::timeScale(), 0);
    EXPECT_EQ(gui().target, 0);
    EXPECT_EQ(gui().timermain, 0);
    EXPECT_FALSE(active("/Canvas/LevelCompletePanel"));
    const int calls = fullScreenAdCalls();
    game.step(20);
    EXPECT_EQ(fullScreenAdCalls(), calls);
    EXPECT_EQ(visibleBanners(), kInLevelBanners);
    game.step();
    EXPECT_EQ(fullScreenAdCalls(), calls + movingAnimals);
    EXPECT_EQ(visibleBanners(), kMenuBanners);
    for (const char* key : {"levels", "Completedscore", "nextlvl"}) EXPECT_FALSE(game.prefs().hasKey(key)) << key;
}

TEST_F(LevelWorld, CountdownRunningOutZeroesBothDisplaysThenFailsThreeSecondsLater) {
    startLevel(3);
    gui().timermain = 0.3f;
    const int frames = stepUntil([&] { return gui().timermain == 0; }, 100);
    ASSERT_GT(frames, 0);
    game.step();
    EXPECT_EQ(timeLabel(), "00:00");
    EXPECT_EQ(targetLabel(), "0");
    EXPECT_EQ(stepUntil([&] { return active("/Canvas/LevelFailedPanel"); }, 400), kFramesPerThreeSeconds - 1);
}

// Hit with 1 s left: the completion, due 3 s after the hit, comes before the failures the
// movers schedule 3 s after the countdown runs out, and its freeze keeps them from running.
TEST_F(LevelWorld, LastHitWithOneSecondLeftWinsTheRaceAgainstTheCountdown) {
    startLevel(1);
    gui().timermain = 1.0f;
    huntTargets(1, 1);
    game.step(70);
    EXPECT_EQ(timeLabel(), "00:00");
    EXPECT_EQ(targetLabel(), "0");
    for (Movementpoints* m : movers(1, false)) EXPECT_TRUE(m->gameOverBool);
    game.step(kFramesPerThreeSeconds * 2);
    EXPECT_TRUE(active("/Canvas/LevelCompletePanel"));
    EXPECT_FALSE(active("/Canvas/LevelFailedPanel"));
    EXPECT_EQ(game.prefs().getInt("levels"), 1);
    EXPECT_EQ(game.prefs().getInt("Completedscore"), 5);
    EXPECT_EQ(Time::timeScale(), 0);
}

// A hit during the 3 s before the failure: the count is already 0, so the hit asks for a
// completion, but the failure scheduled earlier comes first and nothing is stored.
TEST_F(LevelWorld, HitAfterTheCountdownRanOutLosesTheRace) {
    startLevel(3);
    gui().timermain = 0.1f;
    ASSERT_GT(stepUntil([&] { return gui().timermain == 0 && gui().target == 0; }, 60), 0);
    game.step(30);
    huntTargets(3, 1);
    EXPECT_EQ(gui().target, -1);
    game.step();
    EXPECT_EQ(targetLabel(), "-1");
    for (const char* control : kHudControls) EXPECT_FALSE(active(control)) << control;
    game.step(kFramesPerThreeSeconds * 2);
    EXPECT_TRUE(active("/Canvas/LevelFailedPanel"));
    EXPECT_FALSE(active("/Canvas/LevelCompletePanel"));
    EXPECT_EQ(targetLabel(), "0");
    for (const char* key : {"levels", "Completedscore"}) EXPECT_FALSE(game.prefs().hasKey(key)) << key;
}

// Without a manager every ad call is skipped with a warning, and the level ends all the same.
TEST_F(LevelWorld, CompletionWithoutAnAdManagerSkipsTheAdCalls) {
    startLevel(1, false);
    EXPECT_TRUE(warnedAbout("GUIManager in-level banner layout"));
    huntTargets(1, 1);
    ASSERT_GT(stepUntil([&] { return active("/Canvas/LevelCompletePanel"); }, 400), 0);
    game.step(16);
    EXPECT_TRUE(warnedAbout("GUIManager full-screen ad and menu banner layout"));
    EXPECT_EQ(game.prefs().getInt("levels"), 1);
    EXPECT_EQ(Time::timeScale(), 0);
}

TEST_F(LevelWorld, FailureWithoutAnAdManagerSkipsTheAdCalls) {
    startLevel(2, false);
    gui().timermain = 0.1f;
    ASSERT_GT(stepUntil([&] { return active("/Canvas/LevelFailedPanel"); }, 400), 0);
    Log::clear();
    game.step(21);
    EXPECT_TRUE(warnedAbout("GUIManager full-screen ad and menu banner layout"));
    EXPECT_EQ(Time::timeScale(), 0);
}

// Both entry points run all their steps on every call.
TEST_F(LevelWorld, EveryCompletionCallSchedulesItsOwnCompletion) {
    startLevel(1);
    const int calls = fullScreenAdCalls();
    gui().levelcompleteinvoke();
    gui().levelcompleteinvoke();
    game.step(kFramesPerThreeSeconds);
    ASSERT_TRUE(active("/Canvas/LevelCompletePanel"));
    EXPECT_EQ(game.prefs().getInt("Completedscore"), 10);
    game.step(16);
    EXPECT_EQ(fullScreenAdCalls(), calls + 2);
}

}  // namespace
