// The game's one ad manager: a persistent singleton that holds the seven banner slots, the
// interstitial, the rewarded video and drives the second network's videos.
#pragma once
#include <string>

#include "platform/ads/AdNetworks.h"
#include "platform/core/World.h"

class AdsManager : public Component {
public:
    // The surviving manager, or the one found among the loaded objects (then kept alive); none
    // when no scene holds one.
    static AdsManager* Instance();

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

    static void describe(ClassInfo<AdsManager>& c);
};
