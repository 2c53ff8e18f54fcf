// The patrol movers' countdown watch: each mover present fails the level once, 3 s after it sees
// the countdown at or below 0.
#include "tests/level/LevelWorld.h"

using namespace kestravel;

namespace {

class CountdownWatch : public LevelWorld {
protected:
    // Starts the level and lets the scene's own delayed calls pass, so that only the movers'
    // failure calls remain pending.
    void startQuietLevel(int level) {
        startLevel(level, false);
        game.step(150);
        ASSERT_EQ(game.world.scheduler().pendingCalls(), 0u);
    }
    int moverCount(int level) const { return static_cast<int>(movers(level).size() + movers(level, false).size()); }
};

TEST_F(CountdownWatch, EveryMoverSchedulesItsOwnFailure) {
    startQuietLevel(6);
    ASSERT_EQ(moverCount(6), 6);
    gui().timermain = 0.05f;
    ASSERT_GT(stepUntil([&] { return gui().timermain == 0; }, 30), 0);
    for (Movementpoints* m : movers(6)) EXPECT_TRUE(m->gameOverBool);
    for (Movementpoints* m : movers(6, false)) EXPECT_TRUE(m->gameOverBool);
    EXPECT_EQ(game.world.scheduler().pendingCalls(), 6u);
    EXPECT_EQ(gui().target, 0);
    // All six come due in one frame: six failures, each starting its own ad routine.
    ASSERT_GT(stepUntil([&] { return active("/Canvas/LevelFailedPanel"); }, 400), 0);
    EXPECT_EQ(game.world.scheduler().pendingCalls(), 0u);
    EXPECT_EQ(game.world.scheduler().runningRoutines(), 6u);
}

// Removed targets take no part; a hit animal of another tag stays and still watches.
TEST_F(CountdownWatch, RemovedTargetsNoLongerTakePart) {
    startQuietLevel(3);
    ASSERT_EQ(moverCount(3), 4);
    shootDown(movers(3).front()->gameObject());
    movers(3, false).front()->OnBullitHit();
    game.step(190);
    ASSERT_EQ(moverCount(3), 3);
    gui().timermain = 0.05f;
    ASSERT_GT(stepUntil([&] { return gui().timermain == 0; }, 30), 0);
    EXPECT_EQ(game.world.scheduler().pendingCalls(), 3u);
}

TEST_F(CountdownWatch, FiresOnceInAMoversLifetime) {
    startQuietLevel(2);
    gui().timermain = 0.05f;
    ASSERT_GT(stepUntil([&] { return gui().timermain == 0; }, 30), 0);
    const size_t scheduled = game.world.scheduler().pendingCalls();
    gui().timermain = 50;
    game.step(10);
    gui().timermain = -1;
    game.step(10);
    EXPECT_EQ(game.world.scheduler().pendingCalls(), scheduled);
    EXPECT_LT(gui().timermain, -1);  // no second stop either: it counts on below zero
}

struct WatchCase {
    const char* name;
    float countdown;
    bool runsOut;
};

class CountdownValue : public CountdownWatch, public ::testing::WithParamInterface<WatchCase> {};

// The pause panel holds the value still without freezing time, so the watch sees it as set.
TEST_P(CountdownValue, ExactlyZeroCountsAsRunOut) {
    startQuietLevel(1);
    game.object("/Canvas/PausePanel").setActive(true);
    gui().timermain = GetParam().countdown;
    game.step();
    EXPECT_EQ(movers(1).front()->gameOverBool, GetParam().runsOut);
    EXPECT_EQ(gui().timermain, GetParam().runsOut ? 0.0f : GetParam().countdown);
}

INSTANTIATE_TEST_SUITE_P(Values, CountdownValue,
                         ::testing::Values(WatchCase{"Zero", 0.0f, true}, WatchCase{"Below", -3.5f, true},
                                           WatchCase{"JustAbove", 0.001f, false}, WatchCase{"Plenty", 42.0f, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Scheduled calls count scaled time: a failure due while the game is paused waits for the resume.
TEST_F(CountdownWatch, FailureWaitsWhileTheGameIsPaused) {
    startQuietLevel(1);
    gui().timermain = 0.05f;
    ASSERT_GT(stepUntil([&] { return gui().timermain == 0; }, 30), 0);
    game.step(60);
    gui().OnPause();
    game.step(600);
    EXPECT_FALSE(active("/Canvas/LevelFailedPanel"));
    gui().OnResume();
    EXPECT_EQ(stepUntil([&] { return active("/Canvas/LevelFailedPanel"); }, 400), 120);
}

}  // namespace
