/*
 * The static calls forward to the Random service of World::current(), so a world must be current
 * when they are used.
 */
#include "platform/core/Random.h"

#include "platform/core/World.h"

namespace kestravel {

int Random::Range(int min, int maxExclusive) { return World::current().service<Random>().range(min, maxExclusive); }
void Random::InitState(uint32_t seed) { World::current().service<Random>().reseed(seed); }
uint32_t Random::seed() { return World::current().service<Random>().currentSeed(); }

int Random::range(int min, int maxExclusive) {
    if (maxExclusive <= min) return min;
    // The distribution includes both ends, hence the minus one: range(0, 3) gives 0, 1 or 2. The
    // early return for an empty range leaves the engine's sequence where it was.
    return std::uniform_int_distribution<int>(min, maxExclusive - 1)(engine_);
}

void Random::reseed(uint32_t seed) {
    seed_ = seed;
    engine_.seed(seed);
}

}  // namespace kestravel
