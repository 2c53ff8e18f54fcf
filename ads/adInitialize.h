// Per-scene ad set-up: carries the ad-unit settings of the scene data and, the first time one
// wakes in the process, creates every ad through the manager and applies the menu banner layout
// half a second later. Its other operations forward on-screen controls to the manager.
#pragma once
#include <string>

#include "platform/core/World.h"

namespace kestravel {

class adInitialize : public Component {
public:
    // Filled in the scene data; nothing in the code assigns them.
    std::string BannerId;
    std::string InterstitialId;
    std::string videoNetId;
    std::string admobRewardedVideo;

    static inline bool initializeOnce = true;

    void awake() override;

    void showAdmobBanner();
    void hideAdmobBanner();
    void hideInterstitial();
    void requestAdmobRewarded();
    void showAdmobRewarded();
    void showAdmobInterstitial();
    void showVideoNetAD();

    static void describe(ClassInfo<adInitialize>& c);
};

}  // namespace kestravel
