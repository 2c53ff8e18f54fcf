// Shared by the ad network tests: a fixture with a quiet, empty log, frame stepping, and recorders
// that turn events into readable lines.
#pragma once
#include "platform/ads/AdNetworks.h"
#include "platform/app/Log.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace kestravel {

// The log is shared by all tests in the process, so without the clear a warning from an earlier
// test could satisfy a later Log::contains(). A fixture that overrides SetUp() has to call this
// one first.
class AdsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::setEcho(false);
        Log::clear();
    }
};

// One pump is one frame; a count of zero or less does nothing.
inline void pumpFrames(AdNetworks& ads, int frames) {
    for (int i = 0; i < frames; ++i) ads.pump();
}

// The handlers keep a reference to lines, so the vector must outlive every event the video can
// still raise.
inline void recordEvents(RewardBasedVideoAd& video, std::vector<std::string>& lines) {
    video.onAdLoaded.attach([&lines] { lines.push_back("loaded"); });
    video.onAdFailedToLoad.attach([&lines](const std::string& message) { lines.push_back("failed " + message); });
    video.onAdOpening.attach([&lines] { lines.push_back("opening"); });
    video.onAdStarted.attach([&lines] { lines.push_back("started"); });
    video.onAdRewarded.attach([&lines](const std::string& type, double amount) {
        // The cast drops any fraction, so an amount of 1.0 reads "rewarded coins 1" and 2.5 would
        // read as 2.
        lines.push_back("rewarded " + type + " " + std::to_string(static_cast<int>(amount)));
    });
    video.onAdClosed.attach([&lines] { lines.push_back("closed"); });
}

// Records loads and closes only: a failed load or the opening of the ad leaves no line, and an
// exact comparison of the lines says nothing about them.
inline void recordEvents(InterstitialAd& interstitial, std::vector<std::string>& lines) {
    interstitial.onAdLoaded.attach([&lines] { lines.push_back("loaded"); });
    interstitial.onAdClosed.attach([&lines] { lines.push_back("closed"); });
}

// Each kind of ad the networks load, so that the timing and fill rules can be checked once for all.
struct LoadableAd {
    const char* name;
    // May be called again on the same networks: the banner and interstitial versions make their ad
    // on the first call and ask that same ad again afterwards.
    std::function<void(AdNetworks&)> load;
    // Also valid before the first load, when no banner or interstitial exists yet; it then answers
    // false.
    std::function<bool(AdNetworks&)> isLoaded;
};

// The video network has no separate load call, so initialize() stands in for load and isReady()
// for isLoaded.
inline std::vector<LoadableAd> loadableAds() {
    return {
        {"banner",
         [](AdNetworks& ads) {
             if (ads.banners().empty()) ads.newBannerView("banner-unit", AdSize::Banner, AdPosition::Top);
             ads.banners().front()->loadAd(AdRequestBuilder().build());
         },
         [](AdNetworks& ads) { return !ads.banners().empty() && ads.banners().front()->isLoaded(); }},
        {"interstitial",
         [](AdNetworks& ads) {
             if (ads.interstitials().empty()) ads.newInterstitial("interstitial-unit");
             ads.interstitials().front()->loadAd(AdRequestBuilder().build());
         },
         [](AdNetworks& ads) { return !ads.interstitials().empty() && ads.interstitials().front()->isLoaded(); }},
        {"rewarded",
         [](AdNetworks& ads) { ads.rewardBasedVideo().loadAd(AdRequestBuilder().build(), "rewarded-unit"); },
         [](AdNetworks& ads) { return ads.rewardBasedVideo().isLoaded(); }},
        {"videonet",
         [](AdNetworks& ads) { ads.videoNet().initialize("game-id", true); },
         [](AdNetworks& ads) { return ads.videoNet().isReady(); }},
    };
}

}  // namespace kestravel
