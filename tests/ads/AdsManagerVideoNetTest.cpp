// The second network, VideoNet: initialisation, plain shows and the rewarded show with its result
// handler.
#include <functional>

#include "AdsWorld.h"

using namespace kestravel;

namespace {

// Runs the manager against the simulated VideoNet network: initialise, wait until an ad is ready,
// show it, then look at the log, the preferences and the scene. The plain shows report no result,
// while the rewarded ones pass it to a handler that grants a level only for a finished video. Both
// rewarded forms run through the same three outcomes, whose set-up and ending are small functions
// held in the parameters. No scene is loaded at the start, so the scene name stays empty until a
// grant loads one.
class VideoNetAds : public AdsWorld {
protected:
    void SetUp() override {
        AdsWorld::SetUp();
        ads().setLoadFrames("videonet", 2);
        ads().setLoadFrames("admob", 2);
    }
    VideoNet& net() { return ads().videoNet(); }
    void initAndWaitReady() {
        manager.InitVideoNetadd("videonet-game");
        // The ad becomes ready some frames after the initialisation, and a show before that does
        // nothing useful.
        ASSERT_TRUE(stepUntil([&] { return net().isReady(); }));
        Log::clear();
    }

    // Made while the fixture is constructed: the world in the base class exists by then, and SetUp
    // has not run yet.
    AdsManager& manager = makeManager();
};

TEST_F(VideoNetAds, InitialisesOnceWithTestModeOff) {
    manager.InitVideoNetadd("videonet-game");
    // The second call is ignored, so the first game id stays.
    manager.InitVideoNetadd("another-game");
    EXPECT_TRUE(net().isInitialized());
    EXPECT_EQ(net().gameId(), "videonet-game");
    EXPECT_FALSE(net().testMode());
}

TEST_F(VideoNetAds, PlainShowsNeedAReadyAdAndPayNothing) {
    for (const char* op : {"ShowVideoNetADS", "showVideoNet"}) {
        SCOPED_TRACE(op);
        // Called by its registered name, as a button would; a call that goes through gives a false
        // result.
        ASSERT_FALSE(callOperation(manager, op, nullptr));
        EXPECT_FALSE(net().isShowing()) << "nothing is shown before an ad is ready";
    }
    EXPECT_EQ(net().shows(), 0);

    // levels is left unset, so any grant would create the key that is checked below.
    prefs().setInt("levelselect", 4);
    for (const char* op : {"ShowVideoNetADS", "showVideoNet"}) {
        SCOPED_TRACE(op);
        // In the second round the network is already initialised, so this only waits for the ad
        // that follows the one just played.
        initAndWaitReady();
        ASSERT_FALSE(callOperation(manager, op, nullptr));
        EXPECT_TRUE(net().isShowing());
        ASSERT_TRUE(ads().finishVideo());
        EXPECT_TRUE(infoLines().empty()) << "no result callback";
        EXPECT_FALSE(prefs().hasKey("levels"));
    }
}

TEST_F(VideoNetAds, VideoNetThenAdmobShowsAReadyVideoWithoutArmingTheInterstitial) {
    manager.initAdmobInterstitial("interstitial-unit");
    initAndWaitReady();
    manager.showVideoNetAdmob();
    EXPECT_TRUE(net().isShowing());
    // An interstitial was requested too, but with a VideoNet video ready the flag for it stays
    // off.
    EXPECT_FALSE(manager.showAdmobInsterstitial);
}

TEST_F(VideoNetAds, RewardedShowWithNothingReady) {
    manager.showRewardedVideoNet();
    // Looks at all lines, warnings included, where infoLines would hide them.
    EXPECT_TRUE(Log::lines().empty()) << "the guarded form does nothing";
    manager.ShowRewardedVideoNetADS();
    EXPECT_EQ(Log::lines(), std::vector<std::string>{"VideoNetAD Failed to Fetch"});
    // A failed show is reported on the next frame, so three frames are enough for a stray result
    // to appear.
    step(3);
    EXPECT_EQ(net().shows(), 0);
    EXPECT_EQ(Log::lines().size(), 1u) << "no result arrives for a show that never happened";
}

// One outcome of a rewarded show: what to do before and after it, the lines it must log and
// whether it grants the level.
struct ResultCase {
    const char* name;
    std::function<void()> beforeShow;
    std::function<void()> afterShow;
    std::vector<std::string> lines;
    bool granted;
};

std::ostream& operator<<(std::ostream& out, const ResultCase& c) { return out << c.name; }

class VideoNetResult : public VideoNetAds, public ::testing::WithParamInterface<ResultCase> {
protected:
    void startShow(const char* op) {
        // One above levels, so a grant shows as 7 and its absence as 6.
        prefs().setInt("levelselect", 7);
        prefs().setInt("levels", 6);
        initAndWaitReady();
        GetParam().beforeShow();
        // Clears what beforeShow logged, such as the lines of an interstitial.
        Log::clear();
        ASSERT_FALSE(callOperation(manager, op, nullptr));
        GetParam().afterShow();
    }
    void expectOutcome() {
        const ResultCase& c = GetParam();
        EXPECT_EQ(infoLines(), c.lines);
        EXPECT_EQ(prefs().getInt("levels"), c.granted ? 7 : 6);
        EXPECT_EQ(prefs().hasKey("nextlvl"), c.granted);
        EXPECT_FALSE(prefs().hasKey("GetReward")) << "only the AdMob reward writes it";
        // 26 counted frames and one for the switch, as with the AdMob reward.
        step(27);
        EXPECT_EQ(world.sceneName(), c.granted ? "MAINMENU" : "");
    }
};

TEST_P(VideoNetResult, RewardedShowLogsTheResultAndGrantsOnlyWhenFinished) {
    startShow("ShowRewardedVideoNetADS");
    expectOutcome();
}

TEST_P(VideoNetResult, TheGuardedRewardedShowBehavesTheSame) {
    startShow("showRewardedVideoNet");
    expectOutcome();
}

// The parameters are built before any fixture exists, so their functions look up the running
// test's world when they are called.
AdNetworks& networks() { return World::current().service<AdNetworks>(); }
void noAction() {}

INSTANTIATE_TEST_SUITE_P(
    AdsManager, VideoNetResult,
    ::testing::Values(
        ResultCase{"Finished", noAction, [] { ASSERT_TRUE(networks().finishVideo()); }, {"Finished"}, true},
        ResultCase{"Skipped", noAction, [] { ASSERT_TRUE(networks().skipVideo()); },
                   {"Skipped", "No award given. Result was :: Skipped"}, false},
        // The network fails a show while another full-screen ad is up, and reports it on the next frame.
        ResultCase{"Failed",
                   [] {
                       // These functions have no access to the fixture's members, so they reach
                       // its manager through Instance.
                       AdsManager& m = *AdsManager::Instance();
                       m.initAdmobInterstitial("interstitial-unit");
                       World::current().stepUntil([&] { return m.interstitial->isLoaded(); }, 60);
                       // Leaves the interstitial on screen, which is what makes the VideoNet show
                       // fail.
                       m.ShowInterstitail();
                   },
                   [] { World::current().step(); },
                   {"Failed", "No award given. Result was :: Failed"}, false}),
    [](const ::testing::TestParamInfo<ResultCase>& info) { return std::string(info.param.name); });

}  // namespace
