// The interstitial: created once, shown when loaded, and its show-when-loaded flag.
#include "AdsWorld.h"

using namespace kestravel;

namespace {

// Loads take five frames, which leaves a span where the ad is requested but not ready. Most of the
// behaviour tested here, such as arming and cancelling a show, happens in that span.
class Interstitial : public AdsWorld {
protected:
    void SetUp() override {
        AdsWorld::SetUp();
        ads().setLoadFrames("admob", 5);
    }
    // Takes the first interstitial, so one must have been created before this is called.
    InterstitialAd& ad() { return *ads().interstitials().front(); }
    // Waits for either state, because an armed ad goes on to showing when it loads and a wait for
    // "loaded" alone could miss it. The tests then check which of the two it was.
    bool stepUntilLoadedOrShown() {
        return stepUntil([&] { return ad().isLoaded() || ad().isShowing(); });
    }
    // Brings the ad to loaded and not showing, the starting point for tests of an immediate show.
    // It must run before a show is armed.
    void loadFirst() {
        manager.initAdmobInterstitial("interstitial-unit");
        ASSERT_TRUE(stepUntilLoadedOrShown());
        ASSERT_TRUE(ad().isLoaded());
    }

    AdsManager& manager = makeManager();
};

TEST_F(Interstitial, CreateMakesOneInterstitialAndRequestsIt) {
    manager.initAdmobInterstitial("interstitial-unit");
    ASSERT_EQ(ads().interstitials().size(), 1u);
    EXPECT_EQ(manager.interstitial, &ad());
    EXPECT_EQ(ad().adUnitId(), "interstitial-unit");
    EXPECT_EQ(ad().requests(), 1);
    EXPECT_EQ(ad().onAdLoaded.handlerCount(), 1);
    EXPECT_EQ(ad().onAdClosed.handlerCount(), 1);

    manager.initAdmobInterstitial("other-unit");
    EXPECT_EQ(ads().interstitials().size(), 1u) << "one interstitial per process, reloaded in place";
    // A second handler would run the loaded and closed reactions twice for each event.
    EXPECT_EQ(ad().onAdLoaded.handlerCount(), 1);
}

TEST_F(Interstitial, ShowInterstitailTwiceWhileLoadingShowsOneWhenItLoads) {
    manager.initAdmobInterstitial("interstitial-unit");
    manager.ShowInterstitail();
    manager.ShowInterstitail();
    EXPECT_TRUE(manager.showAdmobInsterstitial);
    // One request from the create and one from each show. However many requests were made, the
    // flag is a single yes or no, so one show follows and clears it.
    EXPECT_EQ(ad().requests(), 3);

    ASSERT_TRUE(stepUntilLoadedOrShown());
    EXPECT_TRUE(ad().isShowing());
    EXPECT_EQ(ad().shows(), 1);
    EXPECT_FALSE(manager.showAdmobInsterstitial);
}

TEST_F(Interstitial, HideBeforeTheLoadCompletesCancelsThePendingShow) {
    manager.initAdmobInterstitial("interstitial-unit");
    manager.ShowInterstitail();
    // Clears the flag but leaves the request running: the ad still loads and then waits.
    manager.HideAdmobInterstitial();
    EXPECT_FALSE(manager.showAdmobInsterstitial);

    ASSERT_TRUE(stepUntilLoadedOrShown());
    EXPECT_TRUE(ad().isLoaded());
    EXPECT_FALSE(ad().isShowing());
    EXPECT_EQ(ad().shows(), 0);
}

TEST_F(Interstitial, ClosedLogsAndReloadsButDoesNotShowAgain) {
    loadFirst();
    manager.ShowInterstitail();
    ASSERT_TRUE(ad().isShowing());
    EXPECT_FALSE(manager.showAdmobInsterstitial) << "a loaded ad shows at once, no flag";

    ASSERT_TRUE(ads().closeFullScreen());
    EXPECT_EQ(countLine("interstitial closed."), 1);
    // The create made the first request and the close the second. The reload doesn't arm the flag,
    // so the ad stays loaded until someone asks for it.
    EXPECT_EQ(ad().requests(), 2);
    ASSERT_TRUE(stepUntilLoadedOrShown());
    EXPECT_TRUE(ad().isLoaded());
    EXPECT_FALSE(ad().isShowing());
    EXPECT_EQ(ad().shows(), 1);

    manager.ShowInterstitail();
    EXPECT_EQ(ad().shows(), 2) << "the reloaded ad waits for the next show";
}

// Runs each test below for two operations that must behave alike: they show a loaded ad, and
// otherwise request one without arming a later show.
class InterstitialPlainShow : public Interstitial, public ::testing::WithParamInterface<const char*> {};

TEST_P(InterstitialPlainShow, ShowsALoadedAdAtOnce) {
    loadFirst();
    ASSERT_FALSE(callOperation(manager, GetParam(), nullptr));
    EXPECT_TRUE(ad().isShowing());
}

TEST_P(InterstitialPlainShow, OnlyRequestsWhenNothingIsLoaded) {
    manager.initAdmobInterstitial("interstitial-unit");
    ASSERT_FALSE(callOperation(manager, GetParam(), nullptr));
    EXPECT_FALSE(manager.showAdmobInsterstitial);
    // One request from the create and one from the operation under test.
    EXPECT_EQ(ad().requests(), 2);
    ASSERT_TRUE(stepUntilLoadedOrShown());
    EXPECT_FALSE(ad().isShowing()) << "that moment passes without a full-screen ad";
}

// The flag belongs to the manager and not to one request. A plain show doesn't set it but doesn't
// clear it either, so the earlier ShowInterstitail still takes effect at the next load.
TEST_P(InterstitialPlainShow, ALoadItTriggersHonoursAFlagLeftByShowInterstitail) {
    manager.initAdmobInterstitial("interstitial-unit");
    manager.ShowInterstitail();
    ASSERT_FALSE(callOperation(manager, GetParam(), nullptr));
    ASSERT_TRUE(stepUntilLoadedOrShown());
    EXPECT_TRUE(ad().isShowing());
    EXPECT_FALSE(manager.showAdmobInsterstitial);
}

INSTANTIATE_TEST_SUITE_P(AdsManager, InterstitialPlainShow, ::testing::Values("showAdmob", "ShowAdmobVideoNet"));

TEST_F(Interstitial, ShowsBeforeCreationDoNothing) {
    for (const char* op : {"ShowInterstitail", "showAdmob", "ShowAdmobVideoNet", "HideAdmobInterstitial"})
        ASSERT_FALSE(callOperation(manager, op, nullptr)) << op;
    EXPECT_FALSE(manager.showAdmobInsterstitial) << "no show is armed for an ad that does not exist";
    EXPECT_TRUE(ads().interstitials().empty());
    // Four operations were called, yet the warnings come to three in total.
    EXPECT_EQ(warningCount(), 3);

    // Creating and loading the ad now would bring out a show that had been armed too early.
    manager.initAdmobInterstitial("interstitial-unit");
    ASSERT_TRUE(stepUntilLoadedOrShown());
    EXPECT_FALSE(ad().isShowing());
}

// When VideoNet can't show, this operation falls back to the arming kind of show, so the
// interstitial appears once loaded, unlike with the plain shows above.
TEST_F(Interstitial, VideoNetThenAdmobFallsBackToTheArmedInterstitial) {
    manager.initAdmobInterstitial("interstitial-unit");
    manager.showVideoNetAdmob();  // VideoNet not initialised, so never ready
    EXPECT_TRUE(manager.showAdmobInsterstitial);
    ASSERT_TRUE(stepUntilLoadedOrShown());
    EXPECT_TRUE(ad().isShowing());
}

}  // namespace
