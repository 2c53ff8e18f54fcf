/*
 * Sets the time scale to 1 whenever one of these components wakes, and on the first wake creates
 * the ads through AdsManager and schedules the menu layout. The other methods each pass one call
 * to the manager through withInstance, which logs a warning and skips when there is no manager.
 * The static initializeOnce is the only state that instances share.
 */
#include "ads/adInitialize.h"

#include "ads/AdsManager.h"

namespace kestravel {

void adInitialize::awake() {
    // Comes before the once-only test, so each scene with this component starts with time running,
    // even if the scene before left the scale at 0.
    Time::setTimeScale(1);
    if (!initializeOnce) return;
    // Cleared even with no manager loaded, so that no later scene repeats the set-up.
    initializeOnce = false;
    AdsManager::withInstance("adInitialize set-up", [this](AdsManager& ads) {
        // All seven banners use the one BannerId and differ in slot, size and position.
        ads.initAdmobBannerMedium(BannerId);
        ads.initAdmobBannerTopLeft(BannerId);
        ads.initAdmobBannerTopRight(BannerId);
        ads.initAdmobBannerBottomLeft(BannerId);
        ads.initAdmobBannerBottomRight(BannerId);
        ads.initAdmobBannerBottomCentre(BannerId);
        ads.initAdmobBannerTopCentre(BannerId);
        ads.initAdmobInterstitial(InterstitialId);
        ads.InitVideoNetadd(videoNetId);
        ads.RequestRewardBasedVideo(admobRewardedVideo);
    });
    prefs().setInt("completNext", 20);
    // Scheduled by name, which has to match the operation in describe. It is outside the lambda,
    // so with no manager loaded the delayed call still runs and may find one by then.
    invoke("showAdmobBanner", 0.5f);
}

void adInitialize::showAdmobBanner() {
    AdsManager::withInstance("adInitialize.showAdmobBanner", [](AdsManager& ads) { ads.menuLayout(); });
}

void adInitialize::hideAdmobBanner() {
    AdsManager::withInstance("adInitialize.hideAdmobBanner", [](AdsManager& ads) { ads.hideBanner(); });
}

// Cancels an interstitial still waited for; one already on screen stays.
void adInitialize::hideInterstitial() {
    AdsManager::withInstance("adInitialize.hideInterstitial", [](AdsManager& ads) { ads.HideAdmobInterstitial(); });
}

void adInitialize::requestAdmobRewarded() {
    AdsManager::withInstance("adInitialize.requestAdmobRewarded",
                             [this](AdsManager& ads) { ads.RequestRewardBasedVideo(admobRewardedVideo); });
}

void adInitialize::showAdmobRewarded() {
    AdsManager::withInstance("adInitialize.showAdmobRewarded", [](AdsManager& ads) { ads.ShowRewardBasedVideo(); });
}

void adInitialize::showAdmobInterstitial() {
    AdsManager::withInstance("adInitialize.showAdmobInterstitial", [](AdsManager& ads) { ads.ShowInterstitail(); });
}

void adInitialize::showVideoNetAD() {
    AdsManager::withInstance("adInitialize.showVideoNetAD", [](AdsManager& ads) { ads.ShowVideoNetADS(); });
}

// The statics entry raises initializeOnce again, so the next wake after it repeats the whole
// set-up.
void adInitialize::describe(ClassInfo<adInitialize>& c) {
    c.field("BannerId", &adInitialize::BannerId)
        .field("InterstitialId", &adInitialize::InterstitialId)
        .field("videoNetId", &adInitialize::videoNetId)
        .field("admobRewardedVideo", &adInitialize::admobRewardedVideo)
        .op("showAdmobBanner", &adInitialize::showAdmobBanner)
        .op("hideAdmobBanner", &adInitialize::hideAdmobBanner)
        .op("hideInterstitial", &adInitialize::hideInterstitial)
        .op("requestAdmobRewarded", &adInitialize::requestAdmobRewarded)
        .op("showAdmobRewarded", &adInitialize::showAdmobRewarded)
        .op("showAdmobInterstitial", &adInitialize::showAdmobInterstitial)
        .op("showVideoNetAD", &adInitialize::showVideoNetAD)
        .statics([] { initializeOnce = true; });
}

}  // namespace kestravel
