#include "platform/ads/AdRuntime.h"

#include <algorithm>

namespace kestravel {

namespace {
std::mt19937 seeded(uint32_t seed, uint32_t stream) {
    std::seed_seq sequence{seed, stream};
    return std::mt19937(sequence);
}
}  // namespace

AdRuntime::AdRuntime(const AdSettings& settings)
    : settings(settings), admobDraw_(seeded(settings.seed, 0)), videoNetDraw_(seeded(settings.seed, 1)) {}

int64_t AdRuntime::loadDue(AdNetwork network) const {
    int frames = network == AdNetwork::AdMob ? settings.admobLoadFrames : settings.videoNetLoadFrames;
    return frame_ + std::max(frames, 1);
}

bool AdRuntime::drawFill(AdNetwork network) {
    // Scaled by hand rather than through a std distribution: the engine's output is fixed by the
    // standard, a distribution's is not, and runs must repeat on every standard library.
    std::mt19937& draw = network == AdNetwork::AdMob ? admobDraw_ : videoNetDraw_;
    double fill = network == AdNetwork::AdMob ? settings.admobFill : settings.videoNetFill;
    return static_cast<double>(draw()) / 4294967296.0 < fill;
}

}  // namespace kestravel
