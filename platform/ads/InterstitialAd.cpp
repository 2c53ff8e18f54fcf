/*
 * Runs an interstitial through its cycle: loadAd arms a timer, pump turns a filled draw into a
 * loaded ad, show trades that for the shared screen slot, and close gives the slot back.
 */
#include "platform/ads/InterstitialAd.h"

#include "platform/ads/AdRuntime.h"
#include "platform/app/Log.h"

namespace kestravel {

InterstitialAd::InterstitialAd(AdRuntime& runtime, std::string adUnitId)
    : runtime_(runtime), adUnitId_(std::move(adUnitId)) {}

void InterstitialAd::loadAd(const AdRequest&) {
    ++requests_;
    if (loaded_) return;
    load_.arm(runtime_.loadDue(AdNetwork::AdMob));
}

void InterstitialAd::show() {
    if (!loaded_) {
        Log::warn("ads: interstitial " + adUnitId_ + " shown before it loaded; ignored");
        return;
    }
    if (runtime_.screen()) {
        Log::warn("ads: interstitial " + adUnitId_ + " shown while another full-screen ad is up; ignored");
        return;
    }
    // The ad is used up here, so loadAd can already fetch the next one while this one is on
    // screen.
    loaded_ = false;
    ++shows_;
    runtime_.claimScreen(this);
}

bool InterstitialAd::isShowing() const { return runtime_.screen() == this; }

void InterstitialAd::pump() {
    if (!load_.fire(runtime_.frame())) return;
    // A miss raises no event and arms no retry.
    if (!runtime_.drawFill(AdNetwork::AdMob)) return;
    // Set before the event so that a handler may show the ad at once.
    loaded_ = true;
    onAdLoaded.raise();
}

void InterstitialAd::close() {
    // The slot is freed first so that a closed handler may show the next ad at once.
    runtime_.releaseScreen();
    onAdClosed.raise();
}

}  // namespace kestravel
