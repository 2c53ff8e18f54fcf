// A simulated AdMob banner: loads after the AdMob load frames with the AdMob fill, and is shown or
// hidden by the game. Made and owned by AdNetworks; the pointer stays valid for the networks' life.
#pragma once
#include "platform/ads/AdPosition.h"
#include "platform/ads/AdRequest.h"
#include "platform/ads/AdSize.h"
#include "platform/ads/FrameTimer.h"

#include <string>

namespace kestravel {

class AdRuntime;

class BannerView {
public:
    BannerView(const BannerView&) = delete;
    BannerView& operator=(const BannerView&) = delete;

    // Restarts a load in flight; on a loaded banner it does nothing, the banner stays loaded.
    void loadAd(const AdRequest& request);
    // Visibility is the game's choice, loaded or not: the last of show and hide wins.
    void show();
    void hide();

    bool isLoaded() const { return loaded_; }
    bool isVisible() const { return visible_; }
    AdSize size() const { return size_; }
    AdPosition position() const { return position_; }
    const std::string& adUnitId() const { return adUnitId_; }

private:
    friend class AdNetworks;
    BannerView(AdRuntime& runtime, std::string adUnitId, AdSize size, AdPosition position);
    void pump();

    AdRuntime& runtime_;
    std::string adUnitId_;
    AdSize size_;
    AdPosition position_;
    FrameTimer load_;
    bool loaded_ = false;
    bool visible_ = false;
};

}  // namespace kestravel
