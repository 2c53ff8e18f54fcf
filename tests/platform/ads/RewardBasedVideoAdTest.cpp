/*
 * Follows the rewarded video through load, show and the player's three ways to end it, and checks
 * the events on the way. The order is opening, started, an optional reward, then closed; only
 * finishing the video gives the reward. Each show uses up its load, so loadNow() runs before every
 * show that should succeed. Opening and started come on the next pump or, if the player acts
 * sooner, as part of that action.
 */
#include "AdTestSupport.h"

#include <functional>

using namespace kestravel;

class RewardBasedVideoAdTest : public AdsTest {
protected:
    AdNetworks ads{{.admobLoadFrames = 1}};
    // Refers to the video inside ads, so ads has to be declared first.
    RewardBasedVideoAd& video = ads.rewardBasedVideo();
    std::vector<std::string> events;

    void SetUp() override {
        AdsTest::SetUp();
        recordEvents(video, events);
    }

    void loadNow() {
        video.loadAd(AdRequestBuilder().build(), "ca-rewarded");
        ads.pump();
        ASSERT_TRUE(video.isLoaded());
        // Drops the "loaded" line, so the expected lists can begin with the show itself.
        events.clear();
    }
};

TEST_F(RewardBasedVideoAdTest, PlayerActionsRaiseTheirEventsInOrder) {
    struct Case {
        const char* name;
        std::function<bool(AdNetworks&)> act;
        // Whether a frame passes between the show and the player's action; both ways must give the
        // same events.
        bool pumpFirst;
        std::vector<std::string> expected;
    };
    // The reward text comes from the default settings, "coins" and 1.0.
    const std::vector<std::string> watched{"opening", "started", "rewarded coins 1", "closed"};
    const std::vector<std::string> skipped{"opening", "started", "closed"};
    const std::vector<Case> cases{
        {"finish", &AdNetworks::finishVideo, true, watched},
        {"skip", &AdNetworks::skipVideo, true, skipped},
        {"close", &AdNetworks::closeFullScreen, true, skipped},
        // A player faster than the next frame still sees the video open and start first.
        {"finish at once", &AdNetworks::finishVideo, false, watched},
        {"skip at once", &AdNetworks::skipVideo, false, skipped},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one video, and the one before used up its ad.
        loadNow();
        video.show();
        if (c.pumpFirst) ads.pump();

        EXPECT_TRUE(c.act(ads));
        EXPECT_EQ(events, c.expected);
        EXPECT_FALSE(video.isShowing());
        EXPECT_FALSE(ads.fullScreenShowing());

        pumpFrames(ads, 3);
        EXPECT_EQ(events, c.expected) << "nothing more after the video ends";
    }
    // One show for each case: 5.
    EXPECT_EQ(video.shows(), static_cast<int>(cases.size()));
}

TEST_F(RewardBasedVideoAdTest, RewardComesFromTheSettings) {
    // Separate networks, because the fixture's were built with the default reward.
    AdNetworks paid({.admobLoadFrames = 1, .rewardType = "bullets", .rewardAmount = 5});
    RewardBasedVideoAd& paidVideo = paid.rewardBasedVideo();
    std::string type;
    double amount = 0;
    paidVideo.onAdRewarded.attach([&](const std::string& t, double a) {
        type = t;
        amount = a;
    });
    paidVideo.loadAd(AdRequest{}, "unit");
    paid.pump();
    paidVideo.show();
    paid.finishVideo();

    EXPECT_EQ(type, "bullets");
    EXPECT_EQ(amount, 5);
}

TEST_F(RewardBasedVideoAdTest, ShowTakesTheLoadedVideoOnScreen) {
    loadNow();
    video.show();

    // No pump since show(): the state changes within the call, though the opening event has not
    // been raised yet.
    EXPECT_TRUE(video.isShowing());
    EXPECT_TRUE(ads.fullScreenShowing());
    EXPECT_FALSE(video.isLoaded());
    EXPECT_EQ(video.shows(), 1);
    EXPECT_EQ(video.adUnitId(), "ca-rewarded");
}

TEST_F(RewardBasedVideoAdTest, ShowBeforeLoadedIsIgnoredWithAWarning) {
    video.show();
    // Gives a wrongly queued opening event the chance to appear before events is checked.
    ads.pump();

    EXPECT_FALSE(video.isShowing());
    EXPECT_EQ(video.shows(), 0);
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(Log::contains("warning: ads: rewarded video shown before it loaded; ignored"));
}

TEST_F(RewardBasedVideoAdTest, EndedVideoMustBeLoadedAgain) {
    loadNow();
    video.show();
    ads.finishVideo();
    video.show();

    EXPECT_FALSE(video.isShowing());
    EXPECT_EQ(video.shows(), 1);
}

TEST_F(RewardBasedVideoAdTest, ClosedHandlerMayRequestTheNextVideo) {
    // Added beside the recording handler. It calls loadAd() while skipVideo() is still running, so
    // the new request has to survive the end of the old show.
    video.onAdClosed.attach([&] { video.loadAd(AdRequest{}, "ca-rewarded"); });
    loadNow();
    video.show();
    ads.skipVideo();
    // The request made in the handler waits for its frame like any other.
    EXPECT_FALSE(video.isLoaded());

    ads.pump();
    EXPECT_TRUE(video.isLoaded());
    // One request from loadNow() and one from the handler.
    EXPECT_EQ(video.requests(), 2);
}

TEST_F(RewardBasedVideoAdTest, VideoActionsWithNothingOnScreenAreRefused) {
    EXPECT_FALSE(ads.finishVideo());
    EXPECT_FALSE(ads.skipVideo());
    EXPECT_FALSE(ads.closeFullScreen());
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(Log::contains("warning: ads: finishVideo() with no video on screen; ignored"));
}
