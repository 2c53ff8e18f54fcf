/*
 * Checks the timing of ad loads, counted in pumps from the loadAd() call. The same steps run over
 * a table of loadable ads or over the interstitial, rewarded video and banner directly, with new
 * AdNetworks objects so that no loaded ad carries over. Besides the plain wait, the tests cover a
 * load repeated while pending, repeated when loaded, started from a handler, and started after the
 * frame setting changed.
 */
#include "AdTestSupport.h"

#include <functional>
#include <utility>

using namespace kestravel;

namespace {
// Sets both networks alike, so one loop can test ads of either with the same frame count.
AdNetworks::Settings withLoadFrames(int frames) {
    return {.admobLoadFrames = frames, .videoNetLoadFrames = frames};
}
}  // namespace

using AdLoad = AdsTest;

TEST_F(AdLoad, CompletesOnTheNthPumpAndNotBefore) {
    for (const LoadableAd& ad : loadableAds()) {
        for (int frames : {1, 2, 30}) {
            SCOPED_TRACE(std::string(ad.name) + ", " + std::to_string(frames) + " frames");
            AdNetworks ads(withLoadFrames(frames));
            ad.load(ads);
            EXPECT_FALSE(ad.isLoaded(ads)) << "a load never completes inside the call";
            // Stops one pump short: for 30 frames, 29 pumps leave the ad unloaded and the next
            // completes it. For 1 frame this pumps zero times.
            pumpFrames(ads, frames - 1);
            EXPECT_FALSE(ad.isLoaded(ads));
            ads.pump();
            EXPECT_TRUE(ad.isLoaded(ads));
        }
    }
}

TEST_F(AdLoad, ZeroFramesStillWaitsForTheNextPump) {
    for (const LoadableAd& ad : loadableAds()) {
        SCOPED_TRACE(ad.name);
        // Zero behaves like one frame, since a load can't complete inside its own call.
        AdNetworks ads(withLoadFrames(0));
        ad.load(ads);
        EXPECT_FALSE(ad.isLoaded(ads));
        ads.pump();
        EXPECT_TRUE(ad.isLoaded(ads));
    }
}

TEST_F(AdLoad, LoadedAdStaysLoadedUntilShown) {
    for (const LoadableAd& ad : loadableAds()) {
        SCOPED_TRACE(ad.name);
        AdNetworks ads(withLoadFrames(2));
        ad.load(ads);
        pumpFrames(ads, 2);
        // A loaded ad doesn't expire, however many frames pass before it is shown.
        pumpFrames(ads, 500);
        EXPECT_TRUE(ad.isLoaded(ads));
    }
}

TEST_F(AdLoad, LoadWhilePendingRestartsTheWait) {
    AdNetworks ads(withLoadFrames(5));
    InterstitialAd* interstitial = ads.newInterstitial("unit");
    RewardBasedVideoAd& video = ads.rewardBasedVideo();
    BannerView* banner = ads.newBannerView("unit", AdSize::Banner, AdPosition::Bottom);
    int loadedEvents = 0;
    interstitial->onAdLoaded.attach([&] { ++loadedEvents; });
    video.onAdLoaded.attach([&] { ++loadedEvents; });

    interstitial->loadAd(AdRequest{});
    video.loadAd(AdRequest{}, "unit");
    banner->loadAd(AdRequest{});
    // Four of five frames pass, then the loads are repeated. After four more pumps, eight in all,
    // the first loads would long be done, yet nothing is loaded; the fifth pump after the repeat
    // completes them.
    pumpFrames(ads, 4);
    interstitial->loadAd(AdRequest{});
    video.loadAd(AdRequest{}, "unit");
    banner->loadAd(AdRequest{});
    pumpFrames(ads, 4);

    EXPECT_FALSE(interstitial->isLoaded());
    EXPECT_FALSE(video.isLoaded());
    EXPECT_FALSE(banner->isLoaded());
    ads.pump();
    EXPECT_TRUE(interstitial->isLoaded());
    EXPECT_TRUE(video.isLoaded());
    EXPECT_TRUE(banner->isLoaded());
    // Only the interstitial and the rewarded video are counted, so 2 means one event each.
    EXPECT_EQ(loadedEvents, 2) << "the restarted load delivers once";
    // Each loadAd() call counts as a request, including the one whose wait was cut off.
    EXPECT_EQ(interstitial->requests(), 2);
    EXPECT_EQ(video.requests(), 2);
}

TEST_F(AdLoad, LoadOnALoadedAdCountsARequestAndChangesNothing) {
    // The functions take the AdNetworks as an argument because each case runs on an object of its
    // own. For the interstitial, `record` also creates the ad, so it has to run before the others,
    // which use interstitials().front().
    struct Case {
        const char* name;
        std::function<void(AdNetworks&, std::vector<std::string>&)> record;
        std::function<void(AdNetworks&)> load;
        std::function<bool(AdNetworks&)> isLoaded;
        std::function<int(AdNetworks&)> requests;
    };
    const std::vector<Case> cases{
        {"interstitial",
         [](AdNetworks& ads, std::vector<std::string>& events) { recordEvents(*ads.newInterstitial("unit"), events); },
         [](AdNetworks& ads) { ads.interstitials().front()->loadAd(AdRequest{}); },
         [](AdNetworks& ads) { return ads.interstitials().front()->isLoaded(); },
         [](AdNetworks& ads) { return ads.interstitials().front()->requests(); }},
        {"rewarded",
         [](AdNetworks& ads, std::vector<std::string>& events) { recordEvents(ads.rewardBasedVideo(), events); },
         [](AdNetworks& ads) { ads.rewardBasedVideo().loadAd(AdRequest{}, "unit"); },
         [](AdNetworks& ads) { return ads.rewardBasedVideo().isLoaded(); },
         [](AdNetworks& ads) { return ads.rewardBasedVideo().requests(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AdNetworks ads(withLoadFrames(1));
        std::vector<std::string> events;
        c.record(ads, events);
        c.load(ads);
        ads.pump();

        // The second load finds the ad loaded: the request count rises to 2, but no second
        // "loaded" follows in the next three pumps.
        c.load(ads);
        pumpFrames(ads, 3);

        EXPECT_TRUE(c.isLoaded(ads));
        EXPECT_EQ(c.requests(ads), 2);
        EXPECT_EQ(events, (std::vector<std::string>{"loaded"}));
    }
}

TEST_F(AdLoad, LoadStartedFromAHandlerInsidePumpWaitsItsFullFrames) {
    // The game retries a failed rewarded load from its failed handler; each retry must wait the full
    // load time counted from the pump that raised the failure.
    AdNetworks ads({.admobFill = 0.0, .admobLoadFrames = 3});
    RewardBasedVideoAd& video = ads.rewardBasedVideo();
    std::vector<int> failedOnFrame;
    int frame = 0;
    // The retry is made inside the pump that raised the failure, and that pump must not count
    // towards its wait. The load fails on frame 3, its retry on 6 and the next on 9. The first
    // call plus three retries make four requests.
    video.onAdFailedToLoad.attach([&](const std::string&) {
        failedOnFrame.push_back(frame);
        video.loadAd(AdRequest{}, "unit");
    });

    video.loadAd(AdRequest{}, "unit");
    // The loop runs on the captured variable itself, so the handler records the number of the pump
    // that is running.
    for (frame = 1; frame <= 9; ++frame) ads.pump();

    EXPECT_EQ(failedOnFrame, (std::vector<int>{3, 6, 9}));
    EXPECT_EQ(video.requests(), 4);
}

TEST_F(AdLoad, NewLoadFramesApplyToLoadsStartedAfterwards) {
    AdNetworks ads(withLoadFrames(2));
    RewardBasedVideoAd& video = ads.rewardBasedVideo();
    InterstitialAd* interstitial = ads.newInterstitial("unit");
    video.loadAd(AdRequest{}, "unit");

    // Changed while the video's load is in flight, which still completes after its 2 frames. The
    // interstitial starts afterwards and needs 2 + 8 = 10 pumps.
    ASSERT_TRUE(ads.setLoadFrames("admob", 10));
    interstitial->loadAd(AdRequest{});
    pumpFrames(ads, 2);
    EXPECT_TRUE(video.isLoaded()) << "the load in flight keeps its frames";
    EXPECT_FALSE(interstitial->isLoaded());
    pumpFrames(ads, 8);
    EXPECT_TRUE(interstitial->isLoaded());
}
