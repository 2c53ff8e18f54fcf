// The game's one ad manager: a persistent singleton that holds the seven banner slots, the
// interstitial, the rewarded video and drives the second network's videos. The ads behind the
// handles belong to the current world's AdNetworks; every event and result arrives on the main
// thread, inside the frame's ad pump or the player's action on the ad.
#pragma once
#include <string>
#include <vector>

#include "platform/ads/AdNetworks.h"
#include "platform/core/World.h"

namespace kestravel {

class AdsManager : public Component {
public:
    // The surviving manager, or the one found among the loaded objects (then kept alive); none
    // when no scene holds one.
    static AdsManager* Instance();
    // Runs f on the manager, or logs one warning naming `caller` and skips when there is none.
    template <class F>
    static bool withInstance(const char* caller, F&& f);

    // The banner slots the driver's ads state reports, declared to the networks as the manager
    // wakes or first makes a banner.
    static inline const std::vector<std::string> kBannerSlots = {
        "topLeft", "topRight", "topCentre", "bottomLeft", "bottomRight", "bottomCentre", "medium", "generic"};

    RewardBasedVideoAd* rewardBasedVideo = nullptr;
    static inline Ref<AdsManager> _instance;
    InterstitialAd* interstitial = nullptr;
    BannerView* bannerView = nullptr;
    BannerView* bannerViewmedium = nullptr;
    BannerView* bannerViewbottomLeft = nullptr;
    BannerView* bannerViewbottomRight = nullptr;
    BannerView* bannerViewbottomCentre = nullptr;
    BannerView* bannerViewtopLeft = nullptr;
    BannerView* bannerViewtopRight = nullptr;
    BannerView* bannerViewtopCentre = nullptr;
    bool showAdmobInsterstitial = false;
    std::string rewardedVideoID;

    void awake() override;

    void initAdmobBannerTopLeft(std::string admobID);
    void initAdmobBannerTopRight(std::string admobID);
    void initAdmobBannerTopCentre(std::string admobID);
    void initAdmobBannerBottomLeft(std::string admobID);
    void initAdmobBannerBottomRight(std::string admobID);
    void initAdmobBannerBottomCentre(std::string admobID);
    void initAdmobBannerMedium(std::string admobID);

    void showBanner();
    void showBannerTopLeft();
    void showBannerTopRight();
    void showBannerTopCenter();
    void showBannerBottomLeft();
    void showBannerBottomRight();
    void showBannerBottomCenter();
    void showBannerMediums();
    void hideBanner();
    void hideBannertopLeft();
    void hideBannertopRight();
    void hideBannertopCentre();
    void hideBannerbottomLeft();
    void hideBannerbottomRight();
    void hideBannerbottomCentre();
    void hideBannerMedium();

    // The named banner layouts that callers apply, each the same fixed sequence of calls.
    void menuLayout();       // top-left, top-right, medium, bottom-right shown; bottom-centre, bottom-left, top-centre hidden
    void selectionLayout();  // top-left, top-right, bottom-right, bottom-left shown; bottom-centre, top-centre, medium hidden
    void inLevelLayout();    // all hidden but top-right
    void playLayout();       // the bottom-left corner goes to the standard banner
    void backLayout();       // the bottom-left corner goes to the medium rectangle
    void leaderboardLayout();  // top-right, bottom-right shown; bottom-centre, bottom-left, top-centre, medium, top-left hidden

    void initAdmobInterstitial(std::string interstitialID);
    void ShowInterstitail();
    void showAdmob();
    void ShowAdmobVideoNet();
    void HideAdmobInterstitial();

    void InitVideoNetadd(std::string _videoNetId);
    void ShowVideoNetADS();
    void showVideoNet();
    void showVideoNetAdmob();

    void RequestRewardBasedVideo(std::string rewardedID);
    void ShowRewardBasedVideo();
    void showRewardedVideoNet();
    void ShowRewardedVideoNetADS();

    // Handlers of the rewarded video's events, attached by the first RequestRewardBasedVideo.
    void HandleRewardBasedVideoLoaded();
    void HandleRewardBasedVideoFailedToLoad(const std::string& message);
    void HandleRewardBasedVideoOpened();
    void HandleRewardBasedVideoStarted();
    void HandleRewardBasedVideoRewarded(const std::string& type, double amount);
    void HandleRewardBasedVideoClosed();

    static void describe(ClassInfo<AdsManager>& c);

private:
    // The rewarded video is one object per process, so its handlers are attached once per process.
    static inline bool rewardHandlersAttached_ = false;

    void initBanner(BannerView*& slot, const char* slotName, const std::string& admobID, AdSize size,
                    AdPosition position);
    void showSlot(BannerView* slot, const char* op);
    void hideSlot(BannerView* slot, const char* op);

    void admobClosed();
    void interstitialLoaded();
    void requestInterstitial();
    void showLoadedInterstitialOrRequest(const char* op);
    AdRequest createAdRequest();

    void HandleVideoNetResult(ShowResult result);
    void grantLevelPass();
    Routine lvlLoad();
};

template <class F>
bool AdsManager::withInstance(const char* caller, F&& f) {
    if (AdsManager* manager = Instance()) {
        f(*manager);
        return true;
    }
    Log::warn(std::string("no AdsManager in the loaded scenes: ") + caller + " skipped");
    return false;
}

}  // namespace kestravel
