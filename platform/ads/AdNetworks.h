// The two simulated ad networks, AdMob (banners, interstitials, the rewarded video) and VideoNet, with
// the call surface of the real SDKs. One object owns everything; as a system of the world it pumps
// once per frame, at the start of the input step.
//
// Single-threaded, and never re-entrant: events and result callbacks are raised only inside pump() or
// inside the player's actions (finishVideo, skipVideo, closeFullScreen), never inside a load or show
// call, just as a real SDK delivers on a later main-thread tick.
#pragma once
#include "platform/ads/AdPosition.h"
#include "platform/ads/AdRequest.h"
#include "platform/ads/AdRuntime.h"
#include "platform/ads/AdSettings.h"
#include "platform/ads/AdSize.h"
#include "platform/ads/BannerView.h"
#include "platform/ads/InterstitialAd.h"
#include "platform/ads/RewardBasedVideoAd.h"
#include "platform/ads/VideoNet.h"
#include "platform/core/System.h"

#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace kestravel {

class AdNetworks : public System {
public:
    using Settings = AdSettings;

    explicit AdNetworks(Settings settings = {});
    AdNetworks(const AdNetworks&) = delete;
    AdNetworks& operator=(const AdNetworks&) = delete;

    BannerView* newBannerView(const std::string& adUnitId, AdSize size, AdPosition position);
    InterstitialAd* newInterstitial(const std::string& adUnitId);
    RewardBasedVideoAd& rewardBasedVideo() { return rewarded_; }
    VideoNet& videoNet() { return videoNet_; }

    // One frame: finishes due loads and delivers what a show queued on the previous frame.
    void pump();
    void beginFrame() override { pump(); }

    // The player's actions on the ad on screen. Each returns false, with a warning, when there is
    // nothing for it to end: finish and skip end a video only, close ends any full-screen ad
    // (closing a video skips it).
    bool finishVideo();
    bool skipVideo();
    bool closeFullScreen();
    bool fullScreenShowing() const { return runtime_.screen() != nullptr; }

    // The slot names state() reports, given by the game; declaring them again changes nothing.
    void declareBannerSlots(const std::vector<std::string>& slots);
    // Names a banner's slot for state(); a later banner tagged with the same slot replaces it.
    // False for an undeclared slot or a banner these networks did not make.
    bool tagBanner(BannerView* banner, std::string slot);

    // The driver's controls; network is "admob" or "videonet", anything else gives false. They apply
    // to loads that finish (fill) or start (frames) from now on; negative frames give false.
    bool setFill(const std::string& network, bool fill);
    bool setLoadFrames(const std::string& network, int frames);
    const Settings& settings() const { return runtime_.settings; }

    // For the driver: banners by slot (an untagged slot reads created:false), the interstitials taken
    // together (any loaded or showing, requests and shows summed), the rewarded video, VideoNet and
    // the settings.
    nlohmann::json state() const;

    std::vector<BannerView*> banners() const;
    std::vector<InterstitialAd*> interstitials() const;

private:
    bool endVideo(bool watched, const char* action);

    AdRuntime runtime_;
    std::vector<std::unique_ptr<BannerView>> banners_;
    std::vector<std::unique_ptr<InterstitialAd>> interstitials_;
    RewardBasedVideoAd rewarded_;
    VideoNet videoNet_;
    std::map<std::string, BannerView*> slots_;  // every declared slot, null until tagged
    bool pumping_ = false;
};

}  // namespace kestravel
