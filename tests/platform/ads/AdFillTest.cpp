/*
 * Checks how the simulated networks decide whether a load gets an ad. Fill rates of 0 and 0.5 are
 * driven through loads and pumps, and the outcome is read from events or isLoaded(). Comparing
 * whole sequences between separate AdNetworks objects shows that the seed fixes the outcome and
 * that VideoNet's draws leave AdMob's alone.
 */
#include "AdTestSupport.h"

#include <algorithm>

using namespace kestravel;

namespace {
// Loads the rewarded video over and over, one frame per load, and returns which loads filled.
std::vector<bool> rewardedFills(AdNetworks& ads, int loads) {
    // The handlers stay attached and refer to the local vector, so pass each AdNetworks object
    // here only once.
    RewardBasedVideoAd& video = ads.rewardBasedVideo();
    std::vector<bool> fills;
    video.onAdLoaded.attach([&] { fills.push_back(true); });
    video.onAdFailedToLoad.attach([&](const std::string&) { fills.push_back(false); });
    for (int i = 0; i < loads; ++i) {
        video.loadAd(AdRequest{}, "unit");
        // One pump per load is enough only while the load time is at most one frame, as in
        // halfFill().
        ads.pump();
        // A loaded ad ignores further loads and raises no event, so it has to be shown and skipped
        // for the next round to yield an entry.
        if (video.isLoaded()) {
            video.show();
            ads.skipVideo();
        }
    }
    return fills;
}

AdNetworks::Settings halfFill(uint32_t seed) {
    return {.admobFill = 0.5, .admobLoadFrames = 1, .videoNetFill = 0.5, .videoNetLoadFrames = 1, .seed = seed};
}
}  // namespace

using AdFill = AdsTest;

TEST_F(AdFill, NoFillFailsTheRewardedVideoOnceWithAMessage) {
    AdNetworks ads({.admobFill = 0.0, .admobLoadFrames = 4});
    RewardBasedVideoAd& video = ads.rewardBasedVideo();
    std::vector<std::string> events;
    recordEvents(video, events);

    video.loadAd(AdRequest{}, "unit");
    pumpFrames(ads, 3);
    EXPECT_TRUE(events.empty());
    ads.pump();
    EXPECT_EQ(events, (std::vector<std::string>{"failed No fill"}));

    // A failed rewarded load isn't retried by the network itself, so the count stays at one.
    pumpFrames(ads, 100);
    EXPECT_EQ(events.size(), 1u);
    EXPECT_FALSE(video.isLoaded());
}

TEST_F(AdFill, NoFillNeverLoadsTheOtherAds) {
    for (const LoadableAd& ad : loadableAds()) {
        SCOPED_TRACE(ad.name);
        // Both networks are set to zero fill because the table's ads don't all come from one of
        // them.
        AdNetworks ads({.admobFill = 0.0, .admobLoadFrames = 2, .videoNetFill = 0.0, .videoNetLoadFrames = 2});
        ad.load(ads);
        pumpFrames(ads, 200);
        EXPECT_FALSE(ad.isLoaded(ads));
    }
}

TEST_F(AdFill, NoFillRaisesNoLoadedEventForTheInterstitial) {
    AdNetworks ads({.admobFill = 0.0, .admobLoadFrames = 2});
    InterstitialAd* interstitial = ads.newInterstitial("unit");
    std::vector<std::string> events;
    recordEvents(*interstitial, events);
    interstitial->loadAd(AdRequest{});
    pumpFrames(ads, 50);
    // Unlike the rewarded video, the interstitial leaves no recorded event when its load gets no
    // ad.
    EXPECT_TRUE(events.empty());
}

TEST_F(AdFill, SameSeedRepeatsTheFillSequence) {
    AdNetworks first(halfFill(7));
    AdNetworks second(halfFill(7));
    AdNetworks otherSeed(halfFill(8));

    std::vector<bool> sequence = rewardedFills(first, 400);
    ASSERT_EQ(sequence.size(), 400u);
    EXPECT_EQ(rewardedFills(second, 400), sequence);
    EXPECT_NE(rewardedFills(otherSeed, 400), sequence);

    long filled = std::count(sequence.begin(), sequence.end(), true);
    // Of 400 loads about 200 should fill, and the bounds leave 50 either way. The seed is fixed,
    // so the result is the same on each run.
    EXPECT_GT(filled, 150) << "half fill fills about half the loads";
    EXPECT_LT(filled, 250);
}

TEST_F(AdFill, VideoNetTrafficDoesNotShiftTheAdMobSequence) {
    AdNetworks quiet(halfFill(3));
    AdNetworks::Settings neverFills = halfFill(3);
    // With no fill VideoNet never becomes ready, so it goes on trying for the whole run.
    neverFills.videoNetFill = 0.0;
    AdNetworks busy(neverFills);
    busy.videoNet().initialize("game", true);  // retries, and so draws, on every frame

    EXPECT_EQ(rewardedFills(busy, 100), rewardedFills(quiet, 100));
}

TEST_F(AdFill, FillIsDecidedWhenTheLoadFinishes) {
    AdNetworks ads({.admobLoadFrames = 5});
    RewardBasedVideoAd& video = ads.rewardBasedVideo();
    std::vector<std::string> events;
    recordEvents(video, events);

    video.loadAd(AdRequest{}, "unit");
    pumpFrames(ads, 2);
    // Switched off after two of the five frames: a decision made at the start of the load would
    // still have filled.
    ASSERT_TRUE(ads.setFill("admob", false));
    pumpFrames(ads, 3);

    EXPECT_EQ(events, (std::vector<std::string>{"failed No fill"}));
}

TEST_F(AdFill, VideoNetKeepsTryingUntilAnAdFills) {
    AdNetworks ads({.videoNetFill = 0.0, .videoNetLoadFrames = 4});
    VideoNet& net = ads.videoNet();
    net.initialize("game", false);
    // Forty pumps are ten tries of four frames each, so the next try starts fresh and needs just
    // four more once the fill is on.
    pumpFrames(ads, 40);
    ASSERT_FALSE(net.isReady());

    ASSERT_TRUE(ads.setFill("videonet", true));
    pumpFrames(ads, 4);
    EXPECT_TRUE(net.isReady());
}
