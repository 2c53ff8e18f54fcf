// The simulated AdMob rewarded video, one per AdNetworks. A load delivers onAdLoaded or
// onAdFailedToLoad after the AdMob load frames. A show raises onAdOpening and onAdStarted on the next
// pump; the player then watches to the end (onAdRewarded, onAdClosed) or skips (onAdClosed only),
// through AdNetworks::finishVideo and skipVideo.
#pragma once
#include "platform/ads/AdEvent.h"
#include "platform/ads/AdRequest.h"
#include "platform/ads/FrameTimer.h"

#include <string>

namespace kestravel {

class AdRuntime;

class RewardBasedVideoAd {
public:
    RewardBasedVideoAd(const RewardBasedVideoAd&) = delete;
    RewardBasedVideoAd& operator=(const RewardBasedVideoAd&) = delete;

    // Counts a request. Restarts a load in flight; on a loaded video it does nothing more, the video
    // stays loaded until shown.
    void loadAd(const AdRequest& request, const std::string& adUnitId);
    bool isLoaded() const { return loaded_; }
    // Only a loaded video shows, and only while no other full-screen ad is up; otherwise a warning.
    void show();
    bool isShowing() const;

    AdEvent<> onAdLoaded;
    AdEvent<const std::string&> onAdFailedToLoad;  // the message, such as "No fill"
    AdEvent<> onAdOpening;
    AdEvent<> onAdStarted;
    AdEvent<const std::string&, double> onAdRewarded;  // reward type and amount
    AdEvent<> onAdClosed;

    int requests() const { return requests_; }
    int shows() const { return shows_; }
    const std::string& adUnitId() const { return adUnitId_; }

private:
    friend class AdNetworks;
    explicit RewardBasedVideoAd(AdRuntime& runtime);
    void pump();
    void end(bool watched);
    void raiseStart();

    AdRuntime& runtime_;
    std::string adUnitId_;
    FrameTimer load_;
    FrameTimer start_;
    bool loaded_ = false;
    int requests_ = 0;
    int shows_ = 0;
};

}  // namespace kestravel
