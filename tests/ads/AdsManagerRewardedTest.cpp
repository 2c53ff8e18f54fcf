// The AdMob rewarded video: its request cycle, its event handlers and the reward grant with the
// frame-counted load of the scene named "1".
#include "AdsWorld.h"

using namespace kestravel;

namespace {

// Drives the rewarded video of the simulated AdMob network from request to grant, and checks what
// the manager leaves in the log, the preferences and the scene. The fixture loads a scene with a
// manager, waits until the first video is loaded and clears the log, so a test starts with one
// request made and an empty log. Showing and ending a video raises events that reach the manager's
// handlers. A finished video writes preferences and starts a scene load counted in frames, and a
// close requests the next video either way. Preferences that steer the grant must therefore be set
// before the video is watched.
class Rewarded : public AdsWorld {
protected:
    void SetUp() override {
        AdsWorld::SetUp();
        // Set before the scene loads, so the very first request already runs with this delay. The
        // delay also leaves some frames after each close in which no video is loaded.
        ads().setLoadFrames("admob", 3);
        load("splash");
        manager = AdsManager::Instance();
        ASSERT_NE(manager, nullptr);
        // stepUntil gives up after 120 frames by default, so a load that never comes fails here
        // instead of hanging the test.
        ASSERT_TRUE(stepUntil([&] { return video().isLoaded(); }));
        // Drops the lines of the first load; the tests below compare whole lists of lines and
        // exact counts.
        Log::clear();
    }
    RewardBasedVideoAd& video() { return ads().rewardBasedVideo(); }
    // Plays the loaded video to its end as the player would; returns once it is closed.
    void watch(bool toTheEnd) {
        manager->ShowRewardBasedVideo();
        // A failed assertion leaves only this helper, not the test that called it.
        ASSERT_TRUE(video().isShowing());
        step();
        // The frame above runs before the video ends, so it is not part of the frames counted from
        // the grant to the scene load.
        ASSERT_TRUE(toTheEnd ? ads().finishVideo() : ads().skipVideo());
    }

    AdsManager* manager = nullptr;
};

TEST_F(Rewarded, SetUpRequestsTheVideoWithItsUnitAndAttachesEachHandlerOnce) {
    EXPECT_EQ(manager->rewardBasedVideo, &video());
    EXPECT_EQ(manager->rewardedVideoID, "rewarded-unit");
    EXPECT_EQ(video().adUnitId(), "rewarded-unit");
    EXPECT_EQ(video().requests(), 1);

    // A second request with handlers already in place: if each request attached them again, the
    // counts would be 2 and one watched video would be handled twice.
    manager->RequestRewardBasedVideo("rewarded-unit");
    for (int count : {video().onAdLoaded.handlerCount(), video().onAdFailedToLoad.handlerCount(),
                      video().onAdOpening.handlerCount(), video().onAdStarted.handlerCount(),
                      video().onAdRewarded.handlerCount(), video().onAdClosed.handlerCount()})
        EXPECT_EQ(count, 1);
}

TEST_F(Rewarded, AWatchedVideoLogsEachEventInOrderAndRequestsTheNext) {
    watch(true);
    // The reward comes before the close. No line for a loaded video is in the list, because the
    // request made by the close still needs its three frames.
    EXPECT_EQ(infoLines(), (std::vector<std::string>{
                               "HandleRewardBasedVideoOpened event received",
                               "HandleRewardBasedVideoStarted event received",
                               "HandleRewardBasedVideoRewarded event received for 1 coins",
                               "HandleRewardBasedVideoClosed event received",
                           }));
    // One request from the set-up and one from the close.
    EXPECT_EQ(video().requests(), 2);
    ASSERT_TRUE(stepUntil([&] { return video().isLoaded(); }));
    // This line ends in a full stop, unlike the lines above, and countLine compares whole lines.
    EXPECT_EQ(countLine("HandleRewardBasedVideoLoaded event received."), 1);
}

TEST_F(Rewarded, ASkippedVideoGrantsNothingAndStillRequestsTheNext) {
    // levelselect lies above levels, so a grant made by mistake would raise levels to 4 and be
    // seen.
    prefs().setInt("levelselect", 4);
    prefs().setInt("levels", 3);
    watch(false);
    EXPECT_EQ(countLine("HandleRewardBasedVideoClosed event received"), 1);
    EXPECT_EQ(video().requests(), 2);
    EXPECT_FALSE(prefs().hasKey("GetReward"));
    EXPECT_EQ(prefs().getInt("levels"), 3);
    EXPECT_FALSE(prefs().hasKey("nextlvl"));
    // More frames than the 27 a grant needs to switch scenes, so a load started by the skip would
    // have shown by now.
    step(40);
    EXPECT_EQ(world.sceneName(), "splash");
}

TEST_F(Rewarded, ShowWithNothingLoadedRequestsOneAndLogsNotReady) {
    watch(true);
    Log::clear();
    manager->ShowRewardBasedVideo();  // the re-request of the close has not loaded yet
    EXPECT_FALSE(video().isShowing());
    // One request from the set-up, one from the close and one from the show that found nothing
    // loaded.
    EXPECT_EQ(video().requests(), 3);
    EXPECT_EQ(infoLines(), std::vector<std::string>{"Reward based video ad is not ready yet."});
}

TEST_F(Rewarded, AFailedLoadLogsTheMessageAndIsNotRetried) {
    watch(false);
    // The close in watch has already asked for the next video, so it is this pending request that
    // finds no fill.
    ads().setFill("admob", false);
    ASSERT_TRUE(stepUntil([&] { return countLine("HandleRewardBasedVideoFailedToLoad event received with message: No fill") == 1; }));
    const int requests = video().requests();
    // Far longer than the three frames of a load, so a retry would have been counted.
    step(20);
    EXPECT_EQ(video().requests(), requests);
    EXPECT_FALSE(video().isLoaded());
}

TEST_F(Rewarded, ThreeVideosInOneProcessEachGrantOnceAndEachCloseRequestsOne) {
    prefs().setInt("levelselect", 2);
    for (int watched = 1; watched <= 3; ++watched) {
        SCOPED_TRACE(watched);
        watch(true);
        // The log is not cleared between rounds, so the counts grow with each video.
        EXPECT_EQ(countLine("HandleRewardBasedVideoRewarded event received for 1 coins"), watched);
        EXPECT_EQ(countLine("HandleRewardBasedVideoClosed event received"), watched);
        // The set-up's request plus one for each close: 2, 3, then 4.
        EXPECT_EQ(video().requests(), 1 + watched);
        EXPECT_EQ(video().shows(), watched);
        ASSERT_TRUE(stepUntil([&] { return video().isLoaded(); }, 60));
        step(30);  // each grant's scene load is done before the next video
        EXPECT_EQ(world.sceneName(), "MAINMENU");
    }
    // The scene has been loaded three times by now, and still there is a single manager.
    EXPECT_EQ(managerCount(), 1);
}

// Start values and the expected levels, which is the larger of the two: 3 and 5 leave 5, while 7
// and 6 give 7.
struct GrantCase {
    int levelselect;
    int levels;
    int levelsAfter;
};

// GoogleTest prints the parameter with this operator, so a failure names its values.
std::ostream& operator<<(std::ostream& out, const GrantCase& c) {
    return out << "levelselect " << c.levelselect << ", levels " << c.levels;
}

class RewardGrant : public Rewarded, public ::testing::WithParamInterface<GrantCase> {};

TEST_P(RewardGrant, PassesTheLevelWithoutLoweringAndLoadsSceneOneAfter26Frames) {
    const GrantCase& c = GetParam();
    prefs().setInt("levelselect", c.levelselect);
    prefs().setInt("levels", c.levels);
    // A value that a grant must leave alone; the check after the video looks for the same 15.
    prefs().setInt("Completedscore", 15);
    Time::setTimeScale(0);  // a failed level is frozen; the load counts frames all the same

    watch(true);
    EXPECT_EQ(prefs().getString("GetReward"), "true");
    EXPECT_EQ(prefs().getInt("levels"), c.levelsAfter);
    // The same value for all the cases, so it does not follow levelselect.
    EXPECT_EQ(prefs().getInt("nextlvl"), 10);
    EXPECT_EQ(prefs().getInt("Completedscore"), 15) << "a skipped level earns no score";

    // Counted from the end of the video: after 25 frames nothing is pending, the 26th asks for the
    // load, and the 27th makes the switch.
    step(25);
    EXPECT_FALSE(world.sceneSwitchPending());
    step();
    EXPECT_TRUE(world.sceneSwitchPending()) << "the 26th frame loads scene \"1\" at once";
    EXPECT_EQ(world.sceneName(), "splash");
    step();
    EXPECT_EQ(world.sceneName(), "MAINMENU");
    EXPECT_EQ(label(), "menu");
    // The same object as before the switch, so the manager outlives the scene it came from.
    EXPECT_EQ(AdsManager::Instance(), manager);
    EXPECT_EQ(managerCount(), 1);
}

// levelselect below, above and equal to levels, and levels still at zero.
INSTANTIATE_TEST_SUITE_P(AdsManager, RewardGrant,
                         ::testing::Values(GrantCase{3, 5, 5}, GrantCase{7, 6, 7}, GrantCase{5, 5, 5},
                                           GrantCase{1, 0, 1}),
                         [](const ::testing::TestParamInfo<GrantCase>& info) {
                             // Gives names such as levelselect3_levels5; GoogleTest needs them
                             // unique and made of letters, digits and underscores.
                             return "levelselect" + std::to_string(info.param.levelselect) + "_levels" +
                                    std::to_string(info.param.levels);
                         });

TEST_F(Rewarded, TheRewardGoesToTheLogInTheAmountsShortestText) {
    prefs().setInt("levelselect", 1);
    // Calls the handler directly to choose amounts that a watched video does not give; the log
    // must show 2.5 and 10 without trailing zeros.
    manager->HandleRewardBasedVideoRewarded("gems", 2.5);
    manager->HandleRewardBasedVideoRewarded("coins", 10);
    EXPECT_EQ(infoLines(), (std::vector<std::string>{"HandleRewardBasedVideoRewarded event received for 2.5 gems",
                                                     "HandleRewardBasedVideoRewarded event received for 10 coins"}));
}

TEST_F(Rewarded, ShowBeforeAnyRequestDoesNothing) {
    AdsManager& fresh = makeManager("Other");  // a copy: it destroys itself, but is still callable this frame
    fresh.ShowRewardBasedVideo();
    EXPECT_FALSE(video().isShowing());
    // The one request is that of the set-up. The copy neither shows the video that is loaded nor
    // asks for one, unlike a manager that has requested before.
    EXPECT_EQ(video().requests(), 1);
    EXPECT_TRUE(infoLines().empty());
}

}  // namespace
