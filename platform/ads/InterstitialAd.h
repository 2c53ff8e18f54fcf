// A simulated AdMob interstitial: loads after the AdMob load frames with the AdMob fill, then waits
// loaded until shown. It stays on screen until the player closes it (AdNetworks::closeFullScreen).
// Made and owned by AdNetworks; the pointer stays valid for the networks' life.
#pragma once
#include "platform/ads/AdEvent.h"
#include "platform/ads/AdRequest.h"
#include "platform/ads/FrameTimer.h"

#include <string>

namespace kestravel {

class AdRuntime;

class InterstitialAd {
public:
    InterstitialAd(const InterstitialAd&) = delete;
    InterstitialAd& operator=(const InterstitialAd&) = delete;

    // Counts a request. Restarts a load in flight; on a loaded ad it does nothing more, the ad stays
    // loaded until shown.
    void loadAd(const AdRequest& request);
    bool isLoaded() const { return loaded_; }
    // Only a loaded ad shows, and only while no other full-screen ad is up; otherwise a warning.
    void show();
    bool isShowing() const;

    AdEvent<> onAdLoaded;
    AdEvent<> onAdClosed;

    int requests() const { return requests_; }
    int shows() const { return shows_; }
    const std::string& adUnitId() const { return adUnitId_; }

private:
    friend class AdNetworks;
    InterstitialAd(AdRuntime& runtime, std::string adUnitId);
    void pump();
    void close();

    AdRuntime& runtime_;
    std::string adUnitId_;
    FrameTimer load_;
    bool loaded_ = false;
    int requests_ = 0;
    int shows_ = 0;
};

}  // namespace kestravel
