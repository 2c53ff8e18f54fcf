/*
 * Takes a rewarded video from request to reward through two timers, one for the load and one that
 * puts the opening events a pump call after show. The screen slot in the runtime marks it as
 * showing, from show until end.
 */
#include "platform/ads/RewardBasedVideoAd.h"

#include "platform/ads/AdRuntime.h"
#include "platform/app/Log.h"

namespace kestravel {

RewardBasedVideoAd::RewardBasedVideoAd(AdRuntime& runtime) : runtime_(runtime) {}

void RewardBasedVideoAd::loadAd(const AdRequest&, const std::string& adUnitId) {
    ++requests_;
    if (loaded_) return;
    // Changes just when a load is armed, so a request made on a loaded video leaves the id of that
    // video in place.
    adUnitId_ = adUnitId;
    load_.arm(runtime_.loadDue(AdNetwork::AdMob));
}

void RewardBasedVideoAd::show() {
    if (!loaded_) {
        Log::warn("ads: rewarded video shown before it loaded; ignored");
        return;
    }
    if (runtime_.screen()) {
        Log::warn("ads: rewarded video shown while another full-screen ad is up; ignored");
        return;
    }
    loaded_ = false;
    ++shows_;
    runtime_.claimScreen(this);
    // A show on frame 10 raises its opening events on frame 11, not inside this call.
    start_.arm(runtime_.nextFrame());
}

bool RewardBasedVideoAd::isShowing() const { return runtime_.screen() == this; }

void RewardBasedVideoAd::pump() {
    if (start_.fire(runtime_.frame())) raiseStart();
    if (!load_.fire(runtime_.frame())) return;
    if (runtime_.drawFill(AdNetwork::AdMob)) {
        loaded_ = true;
        onAdLoaded.raise();
    } else {
        onAdFailedToLoad.raise("No fill");
    }
}

void RewardBasedVideoAd::end(bool watched) {
    // A player who ends the video before the next pump still sees it open and start first.
    if (start_.armed()) {
        start_.disarm();
        raiseStart();
    }
    // Freed before the events so that their handlers find the slot empty; the reward comes ahead
    // of the close.
    runtime_.releaseScreen();
    if (watched) onAdRewarded.raise(runtime_.settings.rewardType, runtime_.settings.rewardAmount);
    onAdClosed.raise();
}

void RewardBasedVideoAd::raiseStart() {
    onAdOpening.raise();
    onAdStarted.raise();
}

}  // namespace kestravel
