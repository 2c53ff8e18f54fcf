// The in-level panels and their buttons: pause and resume with the pause's ad routine, leaving
// the level, the store links and share, the rewarded skip and the small state setters.
#include "tests/level/LevelWorld.h"

#include "level/GameManager.h"
#include "platform/app/LinkOpener.h"
#include "platform/app/ShareSheet.h"
#include "platform/time/Clock.h"

using namespace kestravel;

namespace {

// Sharing and rating both have to use this page, while the more-games button uses the developer
// page below.
constexpr const char* kStorePage = "https://play.google.com/store/apps/details?id=com.kestravel.hunting";
constexpr const char* kDeveloperPage = "https://play.google.com/store/apps/dev?id=kestravel";

// The countdown and the animal are compared exactly, not within a tolerance: over 120 frames, two
// seconds at normal speed, a single unfrozen frame would show. The position is copied before
// stepping, because the transform reference would follow the animal.
TEST_F(LevelWorld, PauseButtonFreezesTheLevelBehindThePausePanel) {
    startLevel(1);
    game.step(10);
    ASSERT_TRUE(press("/Canvas/HUD/Pause").pressed);
    EXPECT_TRUE(active("/Canvas/PausePanel"));
    EXPECT_EQ(Time::timeScale(), 0);
    for (const char* control : kHudControls) EXPECT_FALSE(active(control)) << control;
    // The vehicle controls and the shooter are left as they are.
    EXPECT_TRUE(active("/VehicleCanvas"));
    EXPECT_TRUE(active("/PedalCanvas/RaceGas"));
    const float countdown = gui().timermain;
    const Transform& animal = movers(1).front()->transform();
    const glm::vec3 where = animal.position();
    game.step(120);
    EXPECT_EQ(gui().timermain, countdown);
    EXPECT_EQ(animal.position(), where);
}

// One row per way of freezing: the panel is up while time runs at full speed, or the scale is 0
// with no panel. The controller therefore has to check the panel itself and cannot rely on the
// scale alone.
struct FreezeCase {
    const char* name;
    bool pausePanel;
    float timeScale;
};

class CountdownFrozen : public LevelWorld, public ::testing::WithParamInterface<FreezeCase> {};

// Either one alone holds the countdown still.
TEST_P(CountdownFrozen, DoesNotMove) {
    startLevel(3);
    game.object("/Canvas/PausePanel").setActive(GetParam().pausePanel);
    Time::setTimeScale(GetParam().timeScale);
    const float countdown = gui().timermain;
    game.step(90);
    EXPECT_EQ(gui().timermain, countdown);
    EXPECT_EQ(timeLabel(), "04:59");
}

INSTANTIATE_TEST_SUITE_P(Ways, CountdownFrozen,
                         ::testing::Values(FreezeCase{"PausePanelAtFullSpeed", true, 1.0f},
                                           FreezeCase{"TimeScaleZeroWithoutPanel", false, 0.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

// Sixty frames make one real second, and at scale 0.5 they take only half a second off the
// countdown.
TEST_F(LevelWorld, CountdownMovesWithScaledTimeWhenNeitherHoldsIt) {
    startLevel(3);
    Time::setTimeScale(0.5f);
    const float countdown = gui().timermain;
    game.step(60);
    EXPECT_NEAR(gui().timermain, countdown - 0.5f, 1e-3);
}

// The pause's routine is not cancelled by the resume: its ad comes during play.
TEST_F(LevelWorld, PauseResumedAfterFiveFramesStillBringsTheAdOnTheSixteenthFrame) {
    startLevel(1);
    // Loading the level may already have made ad calls, so the count is compared with this
    // starting value and not with zero.
    const int calls = fullScreenAdCalls();
    ASSERT_TRUE(press("/Canvas/HUD/Pause").pressed);
    game.step(5);
    ASSERT_TRUE(press("/Canvas/PausePanel/Resume").pressed);
    EXPECT_EQ(Time::timeScale(), 1);
    EXPECT_FALSE(active("/Canvas/PausePanel"));
    for (const char* control : kHudControls) EXPECT_TRUE(active(control)) << control;
    EXPECT_EQ(visibleBanners(), kInLevelBanners);
    // 5 frames paused and 10 resumed make 15, one short of the routine's sixteenth. The next step
    // brings one full-screen call and puts the menu banners over running play, with the time scale
    // still at 1.
    game.step(10);
    EXPECT_EQ(fullScreenAdCalls(), calls);
    EXPECT_EQ(visibleBanners(), kInLevelBanners);
    game.step();
    EXPECT_EQ(fullScreenAdCalls(), calls + 1);
    EXPECT_EQ(visibleBanners(), kMenuBanners);
    EXPECT_EQ(Time::timeScale(), 1);
}

// The scale is 0 during the whole wait, so the routine has to count frames; a wait in scaled time
// would never end here.
TEST_F(LevelWorld, StayingPausedBringsTheAdAndMenuBannersOnTheSixteenthFrame) {
    startLevel(1);
    const int calls = fullScreenAdCalls();
    const int shows = ads().state()["interstitial"]["shows"];
    gui().OnPause();
    game.step(15);
    EXPECT_EQ(fullScreenAdCalls(), calls);
    EXPECT_EQ(visibleBanners(), kInLevelBanners);
    game.step();
    EXPECT_EQ(ads().state()["interstitial"]["shows"], shows + 1);  // it had loaded before the level
    EXPECT_EQ(visibleBanners(), kMenuBanners);
    EXPECT_EQ(Time::timeScale(), 0);
}

// The second pause comes 3 frames after the first. At frame 16 only the first routine is due,
// giving one call; the second started at frame 3 and is due at frame 19, after the last 3 steps.
TEST_F(LevelWorld, EachPauseStartsItsOwnAdRoutine) {
    startLevel(1);
    const int calls = fullScreenAdCalls();
    gui().OnPause();
    game.step(3);
    gui().OnResume();
    gui().OnPause();
    game.step(13);
    EXPECT_EQ(fullScreenAdCalls(), calls + 1);
    game.step(3);
    EXPECT_EQ(fullScreenAdCalls(), calls + 2);
}

// Resume brings back the whole vehicle control set whatever the mode.
TEST_F(LevelWorld, ResumeOnFootShowsThePedalsAndSteeringAgain) {
    startLevel(1);
    game.step(5);
    ASSERT_TRUE(press("/Canvas/ChangeButton").pressed);
    ASSERT_FALSE(active("/PedalCanvas/RaceGas"));
    // Switched off by hand, so that the check below proves that the resume itself turns it on.
    game.object("/VehicleCanvas").setActive(false);
    gui().OnPause();
    gui().OnResume();
    for (const char* path : {"/VehicleCanvas", "/Canvas/ChangeButton", "/PedalCanvas/RaceGas", "/PedalCanvas/Brake",
                             "/MiniCanvasTwo", "/CanvasFour", "/CanvasThree"})
        EXPECT_TRUE(active(path)) << path;
    // The shooter stays on beside the pedals: resuming brings back the vehicle controls without
    // leaving the on-foot mode's object switched off.
    EXPECT_TRUE(active("/Car/GunPlayer"));
}

// OnHowToPlay changes the main state but not the time scale. OnResume then has to set the state
// back to GAME, even though no pause came before it.
TEST_F(LevelWorld, ResumeAndHowToPlaySetTheMainState) {
    startLevel(1, false);
    GameManager& state = game.component<GameManager>("/GameManager");
    gui().OnHowToPlay();
    EXPECT_EQ(state.mainstate, MainStates::HOWTOPLAY);
    EXPECT_EQ(Time::timeScale(), 1);
    gui().OnResume();
    EXPECT_EQ(state.mainstate, MainStates::GAME);
}

struct LeaveCase {
    const char* button;
    const char* scene;
};

class LeaveLevel : public LevelWorld, public ::testing::WithParamInterface<LeaveCase> {};

// Every way out unfreezes time at once; the level runs on for one frame until the background
// load replaces it.
TEST_P(LeaveLevel, LoadsItsSceneInTheBackgroundAtNormalSpeed) {
    startLevel(4);
    game.object("/Canvas/PausePanel").setActive(true);
    game.object("/Canvas/LevelCompletePanel").setActive(true);
    game.object("/Canvas/LevelFailedPanel").setActive(true);
    Time::setTimeScale(0);
    ASSERT_TRUE(press(GetParam().button).pressed);
    EXPECT_EQ(Time::timeScale(), 1);
    game.step();
    EXPECT_EQ(game.world.sceneName(), "Level1");
    game.step();
    EXPECT_EQ(game.world.sceneName(), GetParam().scene);
    EXPECT_EQ(game.prefs().getInt("levelselect"), 4);
}

INSTANTIATE_TEST_SUITE_P(Buttons, LeaveLevel,
                         ::testing::Values(LeaveCase{"/Canvas/PausePanel/Menu", "splash"},
                                           LeaveCase{"/Canvas/LevelCompletePanel/Menu", "splash"},
                                           LeaveCase{"/Canvas/LevelFailedPanel/Menu", "splash"},
                                           LeaveCase{"/Canvas/LevelCompletePanel/NextLevel", "MAINMENU"},
                                           LeaveCase{"/Canvas/PausePanel/Restart", "Level1"},
                                           LeaveCase{"/Canvas/LevelFailedPanel/Restart", "Level1"}),
                         [](const auto& info) { return "Case" + std::to_string(info.index); });

// The key is read without a step in between, so it has to be stored by the call itself, while the
// old scene is still there.
TEST_F(LevelWorld, NextLevelAsksTheMenuToOpenOnLevelSelection) {
    startLevel(4);
    gui().OnNextLevel();
    EXPECT_EQ(game.prefs().getInt("nextlvl"), 10);
}

TEST_F(LevelWorld, RestartAfterFailurePlaysTheSameLevelAfreshWithoutStoringAnything) {
    startLevel(3);
    // 0.2 s is about 12 frames. The limit of 400 leaves room for the failure panel to appear after
    // the countdown ends, and a timeout returns -1, which fails the assertion.
    gui().timermain = 0.2f;
    ASSERT_GT(stepUntil([&] { return active("/Canvas/LevelFailedPanel"); }, 400), 0);
    ASSERT_TRUE(press("/Canvas/LevelFailedPanel/Restart").pressed);
    // Two steps complete the background load and include the new scene's first frame, hence 300 -
    // kFrame below. gui() looks the controller up at each call, so it finds the reloaded one; a
    // reference kept from before would belong to the old scene.
    game.step(2);
    ASSERT_EQ(game.world.sceneName(), "Level1");
    EXPECT_FALSE(active("/Canvas/LevelFailedPanel"));
    EXPECT_NEAR(gui().timermain, 300 - kFrame, 1e-3);
    EXPECT_EQ(gui().target, 2);
    for (const char* key : {"levels", "Completedscore", "nextlvl"}) EXPECT_FALSE(game.prefs().hasKey(key)) << key;
}

// Sharing goes to the share sheet and must not open a link, so the opener holds exactly two
// entries, in the order of the presses: the store page from Rate, then the developer page from
// MoreApps.
TEST_F(LevelWorld, ShareRateAndMoreGamesUseTheStoreLinks) {
    startLevel(1, false);
    game.object("/Canvas/LevelCompletePanel").setActive(true);
    ASSERT_TRUE(press("/Canvas/LevelCompletePanel/Share").pressed);
    ASSERT_TRUE(press("/Canvas/LevelCompletePanel/Rate").pressed);
    ASSERT_TRUE(press("/Canvas/LevelCompletePanel/MoreApps").pressed);
    const auto& shared = game.world.service<ShareSheet>().shared();
    ASSERT_EQ(shared.size(), 1u);
    EXPECT_EQ(shared[0].text, "Kestravel - Simulator Adventure Game : ");
    EXPECT_EQ(shared[0].link, kStorePage);
    EXPECT_EQ(game.world.service<LinkOpener>().opened(), (std::vector<std::string>{kStorePage, kDeveloperPage}));
}

// The loaded check comes first because the show depends on it. The count is compared with 1
// outright, so a rewarded video shown earlier, at the start or on failure, would fail the test
// too.
TEST_F(LevelWorld, SkipShowsTheRewardedVideoWhenOneIsLoaded) {
    startLevel(2);
    ASSERT_TRUE(ads().state()["rewarded"]["loaded"].get<bool>());
    gui().timermain = 0.1f;
    ASSERT_GT(stepUntil([&] { return active("/Canvas/LevelFailedPanel"); }, 400), 0);
    ASSERT_TRUE(press("/Canvas/LevelFailedPanel/Skip").pressed);
    game.step();
    EXPECT_EQ(ads().state()["rewarded"]["shows"], 1);
}

TEST_F(LevelWorld, SkipWithoutAnAdManagerIsSkippedWithAWarning) {
    startLevel(2, false);
    // Starting without a manager may log warnings of its own; clearing the log leaves only what
    // skip writes.
    Log::clear();
    gui().skip();
    EXPECT_TRUE(warnedAbout("GUIManager.skip"));
    EXPECT_EQ(game.world.sceneName(), "Level1");
}

// The panel is opened again between the presses because No closes it. Yes only records a request,
// which the world reports, so the test process runs on.
TEST_F(LevelWorld, QuitPanelButtons) {
    startLevel(1, false);
    game.object("/Canvas/QuitPanel").setActive(true);
    ASSERT_TRUE(press("/Canvas/QuitPanel/No").pressed);
    EXPECT_FALSE(active("/Canvas/QuitPanel"));
    EXPECT_FALSE(game.world.quitRequested());
    game.object("/Canvas/QuitPanel").setActive(true);
    ASSERT_TRUE(press("/Canvas/QuitPanel/Yes").pressed);
    EXPECT_TRUE(game.world.quitRequested());
}

TEST_F(LevelWorld, SmallSettersChangeOnlyTheirOwnState) {
    startLevel(1, false);
    Time::setTimeScale(0);
    gui().OnPlay();
    EXPECT_EQ(Time::timeScale(), 1);
    // Frozen again, since OnPlay has just set the scale to 1 and the next setter would otherwise
    // pass without doing anything.
    Time::setTimeScale(0);
    gui().Onbacklevelbtn();
    EXPECT_EQ(Time::timeScale(), 1);
    gui().OnCarOn();
    EXPECT_TRUE(gui().caron);
    gui().OnCaroff();
    EXPECT_FALSE(gui().caron);
    game.object("/Canvas/LoadingScreen").setActive(true);
    gui().isload();
    EXPECT_FALSE(active("/Canvas/LoadingScreen"));
    // No frame is stepped between the two reads, so any difference could come only from
    // StartLevel, and exact equality holds.
    const float countdown = gui().timermain;
    gui().StartLevel();
    EXPECT_EQ(gui().timermain, countdown);
}

}  // namespace
