/*
 * Pins down when the simulated ad networks speak: loading, showing and initializing raise nothing
 * themselves, and pump() delivers the outcome. Work started inside a handler waits for a later
 * pump, and a pump started there is refused. The tests alternate calls with pumps and compare the
 * recorded strings, so both the order and the number of events count.
 */
#include "AdTestSupport.h"

using namespace kestravel;

// Every event and callback of both networks lands in one journal, so that a test can see exactly
// which call raised what.
class AdDelivery : public AdsTest {
protected:
    // With zero load frames a load finishes on the next pump. The member must stay above
    // `interstitial`, whose initializer uses it.
    AdNetworks ads{{.admobLoadFrames = 0, .videoNetLoadFrames = 0}};
    InterstitialAd* interstitial = ads.newInterstitial("unit");
    std::vector<std::string> journal;

    void SetUp() override {
        AdsTest::SetUp();
        recordEvents(*interstitial, journal);
        recordEvents(ads.rewardBasedVideo(), journal);
    }

    // The callback holds `this`, so it may only run while the fixture lives.
    ShowOptions recordedResult(const std::string& who) {
        return {[this, who](ShowResult result) { journal.push_back(who + " " + showResultName(result)); }};
    }
};

TEST_F(AdDelivery, LoadAndShowCallsRaiseNothingThemselves) {
    RewardBasedVideoAd& video = ads.rewardBasedVideo();
    interstitial->loadAd(AdRequest{});
    video.loadAd(AdRequest{}, "unit");
    ads.videoNet().show(recordedResult("early"));  // not initialized: fails, but later
    ads.videoNet().initialize("game", true);
    EXPECT_TRUE(journal.empty());

    ads.pump();
    EXPECT_EQ(journal, (std::vector<std::string>{"loaded", "loaded", "early Failed"}));

    journal.clear();
    video.show();
    ads.videoNet().show(recordedResult("busy"));  // the video holds the screen
    EXPECT_TRUE(journal.empty());
    ads.pump();
    EXPECT_EQ(journal, (std::vector<std::string>{"opening", "started", "busy Failed"}));
}

TEST_F(AdDelivery, CallsFromInsideAHandlerAreDeliveredOnALaterPump) {
    RewardBasedVideoAd& video = ads.rewardBasedVideo();
    // Attached after the journal's own handler, so "loaded" is written before these two shows are
    // called.
    video.onAdLoaded.attach([&] {
        video.show();
        ads.videoNet().show(recordedResult("videonet"));  // VideoNet is pumped later in this same frame
    });
    video.loadAd(AdRequest{}, "unit");

    ads.pump();
    EXPECT_EQ(journal, (std::vector<std::string>{"loaded"}));
    ads.pump();
    EXPECT_EQ(journal, (std::vector<std::string>{"loaded", "opening", "started", "videonet Failed"}));
}

TEST_F(AdDelivery, OpeningAndStartedAreRaisedOnce) {
    RewardBasedVideoAd& video = ads.rewardBasedVideo();
    video.loadAd(AdRequest{}, "unit");
    ads.pump();
    video.show();
    // The extra pumps before and after the finish would expose an event that repeats on each
    // frame.
    pumpFrames(ads, 5);
    ads.finishVideo();
    pumpFrames(ads, 5);

    EXPECT_EQ(journal, (std::vector<std::string>{"loaded", "opening", "started", "rewarded coins 1", "closed"}));
}

TEST_F(AdDelivery, PumpFromInsideAnEventIsIgnored) {
    int loads = 0;
    interstitial->onAdLoaded.attach([&] {
        // The load is on an ad that is already loaded and the nested pump only logs a warning, so
        // the handler runs once.
        ++loads;
        interstitial->loadAd(AdRequest{});
        ads.pump();
    });
    interstitial->loadAd(AdRequest{});
    ads.pump();

    EXPECT_EQ(loads, 1);
    EXPECT_TRUE(Log::contains("warning: ads: pump() called from inside an ad event; ignored"));
}
