// The engine's random numbers: one seeded generator per world, so a run with the same seed and
// the same inputs repeats exactly. A new world starts from seed 0 until it is given another.
#pragma once
#include <cstdint>
#include <random>

#include "platform/core/System.h"

namespace kestravel {

class Random : public System {
public:
    // A uniform integer in [min, maxExclusive); min itself when the range is empty.
    static int Range(int min, int maxExclusive);
    static void InitState(uint32_t seed);
    static uint32_t seed();

    // The generator itself, a system of the world made by its platform.
    Random() { reseed(0); }
    int range(int min, int maxExclusive);
    void reseed(uint32_t seed);
    uint32_t currentSeed() const { return seed_; }

private:
    std::mt19937 engine_;
    uint32_t seed_ = 0;
};

}  // namespace kestravel
