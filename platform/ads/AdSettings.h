// Tuning of the simulated ad networks: how often a load fills, how many pump calls it takes, the seed of
// the fill draw, and what a watched rewarded video pays.
#pragma once
#include <cstdint>
#include <string>

namespace kestravel {

enum class AdNetwork { AdMob, VideoNet };

struct AdSettings {
    double admobFill = 1.0;    // chance that a load fills, 0 to 1
    int admobLoadFrames = 30;  // pump calls from loadAd to its result; below 1 counts as 1
    double videoNetFill = 1.0;
    int videoNetLoadFrames = 30;
    uint32_t seed = 1;
    std::string rewardType = "coins";
    double rewardAmount = 1.0;
};

}  // namespace kestravel
