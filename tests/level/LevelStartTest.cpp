// The level controller's start: the per-level table, the sound setting, the first displays and
// the time string of the controller and its two twins.
#include "tests/level/LevelWorld.h"

#include "level/ScoreManagernew.h"
#include "level/score.h"
#include "platform/audio/Audio.h"
#include "platform/time/Clock.h"

using namespace kestravel;

namespace {

struct StartCase {
    int level;
    // Seconds as the start sets them, before the first frame takes its share.
    float countdown;
    int targets;
    const char* firstTime;  // the time display after the first frame
};

class LevelStart : public LevelWorld, public ::testing::WithParamInterface<StartCase> {};

// startLevel stores the level and loads the scene, and that load already runs one frame, so the
// countdown read here is one kFrame below the table's value. For level 1 that is 200 - 1/60 =
// 199.983, which is cut to 199 whole seconds and shown as 03:19.
TEST_P(LevelStart, SetsCountdownAndTargetsFromTheTable) {
    const StartCase& c = GetParam();
    startLevel(c.level);
    EXPECT_NEAR(gui().timermain, c.countdown - kFrame, 1e-3);
    EXPECT_EQ(gui().target, c.targets);
    EXPECT_EQ(targetLabel(), std::to_string(c.targets));
    EXPECT_EQ(timeLabel(), c.firstTime);
}

// The countdown has three lengths: 200 s for levels 1 and 2, 300 s for 3 to 10 and 600 s for 11 to
// 15. The target counts do not rise steadily with the level, so a row cannot be worked out from
// its neighbours.
INSTANTIATE_TEST_SUITE_P(EveryLevel, LevelStart,
                         ::testing::Values(StartCase{1, 200, 1, "03:19"}, StartCase{2, 200, 1, "03:19"},
                                           StartCase{3, 300, 2, "04:59"}, StartCase{4, 300, 3, "04:59"},
                                           StartCase{5, 300, 3, "04:59"}, StartCase{6, 300, 4, "04:59"},
                                           StartCase{7, 300, 4, "04:59"}, StartCase{8, 300, 3, "04:59"},
                                           StartCase{9, 300, 2, "04:59"}, StartCase{10, 300, 4, "04:59"},
                                           StartCase{11, 600, 3, "09:59"}, StartCase{12, 600, 4, "09:59"},
                                           StartCase{13, 600, 3, "09:59"}, StartCase{14, 600, 3, "09:59"},
                                           StartCase{15, 600, 3, "09:59"}),
                         [](const auto& info) { return "Level" + std::to_string(info.param.level); });

// Levels without a row keep the scene's own countdown and target count (200 s, 1).
TEST_F(LevelWorld, LevelWithoutRowKeepsSceneValues) {
    for (int level : {0, 17, -3}) {
        SCOPED_TRACE(level);
        // Each level gets its own world, so nothing stored or loaded for the previous one carries
        // over. The preference must be written before the load, because the start picks its row
        // from it.
        GameWorld fresh;
        fresh.prefs().setInt("levelselect", level);
        fresh.load("Level1");
        const GUIManager& g = fresh.component<GUIManager>(kGui);
        EXPECT_NEAR(g.timermain, 200 - kFrame, 1e-3);
        EXPECT_EQ(g.target, 1);
        EXPECT_FALSE(fresh.world.sceneSwitchPending());
    }
}

// The switch is already pending after the start, yet the controller keeps the scene's 1 target and
// 200 s. The first step leaves Level1 in place and the second replaces it.
TEST_F(LevelWorld, LevelSixteenGoesBackToTheMenuWhileTheLevelRunsOn) {
    startLevel(16);
    EXPECT_TRUE(game.world.sceneSwitchPending());
    EXPECT_EQ(gui().target, 1);
    EXPECT_EQ(targetLabel(), "1");
    EXPECT_EQ(timeLabel(), "03:19");
    game.step();
    EXPECT_EQ(game.world.sceneName(), "Level1");
    game.step();
    EXPECT_EQ(game.world.sceneName(), "MAINMENU");
}

// The default ad manager is needed here, because its set-up creates the banners whose visibility
// the last check reads.
TEST_F(LevelWorld, StartPutsUpTheHudTheVehicleControlsAndTheInLevelBanners) {
    startLevel(1);
    for (const char* control : kHudControls) EXPECT_TRUE(active(control)) << control;
    for (const char* path : {"/VehicleCanvas", "/Canvas/ChangeButton", "/PedalCanvas/RaceGas", "/PedalCanvas/Brake",
                             "/MiniCanvasTwo", "/CanvasFour", "/CanvasThree"})
        EXPECT_TRUE(active(path)) << path;
    EXPECT_FALSE(active("/Canvas/PausePanel"));
    EXPECT_EQ(Time::timeScale(), 1);
    EXPECT_EQ(visibleBanners(), kInLevelBanners);
}

// The steps of startLevel are written out so that the scale drops to 0 after the ad set-up's 60
// frames and directly before the load.
TEST_F(LevelWorld, StartUnfreezesTimeLeftFrozenByThePreviousScene) {
    addAdManager();
    Time::setTimeScale(0);
    game.prefs().setInt("levelselect", 2);
    game.load("Level1");
    EXPECT_EQ(Time::timeScale(), 1);
    // The first frame's time was taken while the scale was still 0.
    EXPECT_EQ(gui().timermain, 200);
    game.step();
    EXPECT_NEAR(gui().timermain, 200 - kFrame, 1e-3);
}

struct SoundCase {
    int soundpre;  // -1: no key
    float expectedVolume;
};

class LevelSound : public LevelWorld, public ::testing::WithParamInterface<SoundCase> {};

// The menu left the volume at 1; only 10 and 5 change it.
TEST_P(LevelSound, MasterVolumeFollowsTheStoredSetting) {
    // The master volume is reached without a world, so a value set by an earlier test could still
    // be there. Setting it first gives the cases that change nothing a known 1 to keep.
    Audio::setMasterVolume(1);
    // For -1 the key stays unwritten, so the start meets a missing setting and not a stored -1.
    if (GetParam().soundpre >= 0) game.prefs().setInt("soundpre", GetParam().soundpre);
    startLevel(1, false);
    EXPECT_FLOAT_EQ(Audio::masterVolume(), GetParam().expectedVolume);
}

INSTANTIATE_TEST_SUITE_P(Settings, LevelSound,
                         ::testing::Values(SoundCase{10, 0.2f}, SoundCase{5, 0.0f}, SoundCase{7, 1.0f},
                                           SoundCase{0, 1.0f}, SoundCase{-1, 1.0f}),
                         [](const auto& info) {
                             // Test names may hold only letters, digits and underscores, so -1
                             // cannot be printed as a number.
                             return info.param.soundpre < 0 ? std::string("Missing")
                                                            : "Soundpre" + std::to_string(info.param.soundpre);
                         });

struct TimeCase {
    int seconds;
    const char* text;
};

class TimeStringOf : public LevelWorld, public ::testing::WithParamInterface<TimeCase> {};

// The controller and its two twins give the same text.
TEST_P(TimeStringOf, AllThreeGiveTheSameText) {
    startLevel(1, false);
    EXPECT_EQ(gui().GetTimeString(GetParam().seconds), GetParam().text);
    EXPECT_EQ(game.component<score>("/LevelManager").GetTimeString(GetParam().seconds), GetParam().text);
    EXPECT_EQ(game.component<ScoreManagernew>("/LevelManager").GetTimeString(GetParam().seconds), GetParam().text);
}

// Minutes are the quotient by 60 and seconds the remainder, each filled up to two digits: 605
// gives 10 and 5, so 10:05. Minutes do not wrap into hours, hence 100:00 for 6000. For -5 the
// quotient is 0 and the remainder -5, and the filling zero lands before the sign.
INSTANTIATE_TEST_SUITE_P(Examples, TimeStringOf,
                         ::testing::Values(TimeCase{0, "00:00"}, TimeCase{5, "00:05"}, TimeCase{9, "00:09"},
                                           TimeCase{10, "00:10"}, TimeCase{59, "00:59"}, TimeCase{60, "01:00"},
                                           TimeCase{200, "03:20"}, TimeCase{599, "09:59"}, TimeCase{600, "10:00"},
                                           TimeCase{605, "10:05"}, TimeCase{6000, "100:00"}, TimeCase{-5, "00:0-5"}),
                         [](const auto& info) {
                             const int s = info.param.seconds;
                             return (s < 0 ? "Minus" : "") + std::to_string(s < 0 ? -s : s);
                         });

struct DisplayCase {
    float countdown;
    const char* text;
};

class TimeDisplayOf : public LevelWorld, public ::testing::WithParamInterface<DisplayCase> {};

// The countdown is truncated toward zero before it is shown. Level 0 has no animals, so
// nothing stops a countdown below zero; the pause panel holds the value still.
TEST_P(TimeDisplayOf, TruncatesTowardZero) {
    startLevel(0, false);
    // The panel must be up before the step. Otherwise the frame would be taken off the countdown,
    // and 600.0 would show 09:59 instead of 10:00.
    game.object("/Canvas/PausePanel").setActive(true);
    gui().timermain = GetParam().countdown;
    game.step();
    EXPECT_EQ(timeLabel(), GetParam().text);
}

// 599.98 and 9.99 tell truncation from rounding, which would give 10:00 and 00:10.
INSTANTIATE_TEST_SUITE_P(Values, TimeDisplayOf,
                         ::testing::Values(DisplayCase{199.9f, "03:19"}, DisplayCase{600.0f, "10:00"},
                                           DisplayCase{599.98f, "09:59"}, DisplayCase{-0.5f, "00:00"},
                                           DisplayCase{9.99f, "00:09"}, DisplayCase{-65.2f, "00:00"}),
                         [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST_F(LevelWorld, TargetDisplayShowsANegativeCountWithItsSign) {
    startLevel(0, false);
    gui().target = -2;
    game.step();
    EXPECT_EQ(targetLabel(), "-2");
}

// Level 1 without hits: 200 s (12000 frames, give or take the float sum's rounding) of unpaused
// play run the countdown out; the movers then stop it at 0 and the target display follows.
TEST_F(LevelWorld, CountdownRunsOutAfterTwoHundredSeconds) {
    startLevel(1, false);
    // startLevel has already run one frame, hence the - 1. After 11939 frames 200 - 11939/60 =
    // 1.017 s are left, so the display reads 00:01 and about 61 frames remain. Had the countdown
    // not stopped at exactly 0 within 100 frames, stepUntil would return -1 and fail the range
    // check.
    game.step(11939 - 1);
    EXPECT_EQ(timeLabel(), "00:01");
    EXPECT_NEAR(stepUntil([&] { return gui().timermain == 0; }, 100), 12000 - 11939, 2);
    game.step();
    EXPECT_EQ(timeLabel(), "00:00");
    EXPECT_EQ(targetLabel(), "0");
}

}  // namespace
