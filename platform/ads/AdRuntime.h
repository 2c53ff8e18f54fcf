// What every simulated ad shares: the settings, the count of pump calls, each network's seeded fill
// draw and the one full-screen slot. AdNetworks owns it; each ad object holds a reference to it.
#pragma once
#include "platform/ads/AdSettings.h"

#include <cstdint>
#include <random>

namespace kestravel {

class AdRuntime {
public:
    explicit AdRuntime(const AdSettings& settings);

    AdSettings settings;

    int64_t frame() const { return frame_; }
    void advanceFrame() { ++frame_; }
    int64_t nextFrame() const { return frame_ + 1; }
    // The pump call on which a load started now delivers: never the current one, so a load begun
    // from an event handler inside pump() still waits its frames.
    int64_t loadDue(AdNetwork network) const;
    // One draw per finished load, from the network's own stream, so one network's traffic never
    // shifts the other's fill sequence.
    bool drawFill(AdNetwork network);

    // Only one full-screen ad is on screen at a time; each ad asks whether the slot holds itself.
    const void* screen() const { return screen_; }
    void claimScreen(const void* ad) { screen_ = ad; }
    void releaseScreen() { screen_ = nullptr; }

private:
    int64_t frame_ = 0;
    std::mt19937 admobDraw_;
    std::mt19937 videoNetDraw_;
    const void* screen_ = nullptr;
};

}  // namespace kestravel
