/*
 * Follows an interstitial from its request to its close. loadAd() and two pumps make it ready,
 * show() uses up that load and takes the screen, and closeFullScreen() frees the screen and raises
 * the closed event. One full-screen ad can be up at a time, across all interstitials of the same
 * networks.
 */
#include "AdTestSupport.h"

using namespace kestravel;

class InterstitialAdTest : public AdsTest {
protected:
    // Must stay above interstitial: members are initialised in the order they are declared, and
    // the next one is made from this.
    AdNetworks ads{{.admobLoadFrames = 2}};
    InterstitialAd* interstitial = ads.newInterstitial("ca-interstitial");
    std::vector<std::string> events;

    void SetUp() override {
        AdsTest::SetUp();
        recordEvents(*interstitial, events);
    }

    // Two pumps match admobLoadFrames above. Any other interstitial requested before this call
    // loads in the same two frames.
    void loadNow() {
        interstitial->loadAd(AdRequestBuilder().build());
        pumpFrames(ads, 2);
        ASSERT_TRUE(interstitial->isLoaded());
    }
};

TEST_F(InterstitialAdTest, ShowBeforeLoadedIsIgnoredWithAWarning) {
    interstitial->show();
    interstitial->loadAd(AdRequest{});
    // One of the two load frames, so the second show comes while the request is still open.
    ads.pump();
    interstitial->show();  // still loading

    EXPECT_FALSE(interstitial->isShowing());
    EXPECT_FALSE(ads.fullScreenShowing());
    EXPECT_EQ(interstitial->shows(), 0);
    EXPECT_TRUE(Log::contains("warning: ads: interstitial ca-interstitial shown before it loaded; ignored"));
}

TEST_F(InterstitialAdTest, ShowTakesTheLoadedAdOnScreenUntilClosed) {
    loadNow();
    interstitial->show();

    EXPECT_TRUE(interstitial->isShowing());
    EXPECT_TRUE(ads.fullScreenShowing());
    EXPECT_FALSE(interstitial->isLoaded());
    EXPECT_EQ(interstitial->shows(), 1);
    pumpFrames(ads, 100);
    EXPECT_TRUE(interstitial->isShowing()) << "only the player closes it";
    // The recorder has no line for opening, so "loaded" alone means that no close was raised.
    EXPECT_EQ(events, (std::vector<std::string>{"loaded"}));

    EXPECT_TRUE(ads.closeFullScreen());
    EXPECT_EQ(events, (std::vector<std::string>{"loaded", "closed"}));
    EXPECT_FALSE(interstitial->isShowing());
    EXPECT_FALSE(ads.fullScreenShowing());
    EXPECT_FALSE(ads.closeFullScreen()) << "nothing left to close";
    EXPECT_EQ(events.size(), 2u);
}

TEST_F(InterstitialAdTest, ShownAdMustBeLoadedAgainBeforeTheNextShow) {
    loadNow();
    interstitial->show();
    ads.closeFullScreen();
    // The earlier show used up the ad, so this call is ignored and the count stays at 1.
    interstitial->show();
    EXPECT_EQ(interstitial->shows(), 1);

    loadNow();
    interstitial->show();
    EXPECT_EQ(interstitial->shows(), 2);
    EXPECT_EQ(interstitial->requests(), 2);
}

TEST_F(InterstitialAdTest, ClosedHandlerMayShowTheNextAdAtOnce) {
    InterstitialAd* next = ads.newInterstitial("ca-next");
    next->loadAd(AdRequest{});
    loadNow();
    // The handler can only succeed if the screen is already free when closed is raised; otherwise
    // this show would be refused like any second full-screen ad.
    interstitial->onAdClosed.attach([&] { next->show(); });
    interstitial->show();

    ads.closeFullScreen();

    EXPECT_TRUE(next->isShowing());
}

TEST_F(InterstitialAdTest, VideoActionsDoNotEndIt) {
    loadNow();
    interstitial->show();

    // Finish and skip belong to videos. They answer false here and leave the interstitial up,
    // without a closed event.
    EXPECT_FALSE(ads.finishVideo());
    EXPECT_FALSE(ads.skipVideo());
    EXPECT_TRUE(interstitial->isShowing());
    EXPECT_EQ(events, (std::vector<std::string>{"loaded"}));
}

TEST_F(InterstitialAdTest, ShowWhileAnotherFullScreenAdIsUpIsRefused) {
    InterstitialAd* other = ads.newInterstitial("ca-other");
    other->loadAd(AdRequest{});
    loadNow();
    other->show();

    interstitial->show();

    EXPECT_FALSE(interstitial->isShowing());
    // A refused show does not use up the ad, which could still be shown later.
    EXPECT_TRUE(interstitial->isLoaded());
    EXPECT_EQ(interstitial->shows(), 0);
    EXPECT_TRUE(other->isShowing());
}
