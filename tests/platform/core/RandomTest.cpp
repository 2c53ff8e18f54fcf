// The engine's random numbers: one seeded generator per world.
#include <gtest/gtest.h>

#include <vector>

#include "platform/core/Random.h"
#include "platform/core/World.h"

using namespace kestravel;

namespace {

// Reseeding must replay the same 200 draws, and another seed must give a different run. The bounds
// are then checked on that run and on a range of two values.
TEST(RandomNumbers, RepeatForOneSeedAndStayInTheirHalfOpenRange) {
    World world;
    auto draw = [] {
        std::vector<int> out;
        for (int i = 0; i < 200; ++i) out.push_back(Random::Range(-200, 200));
        return out;
    };
    Random::InitState(7);
    const auto first = draw();
    Random::InitState(7);
    EXPECT_EQ(draw(), first);
    Random::InitState(8);
    EXPECT_NE(draw(), first);
    for (int v : first) {
        EXPECT_GE(v, -200);
        EXPECT_LT(v, 200);
    }
    bool sawZero = false, sawOne = false;
    // The conditional picks which flag the assignment sets, so both turn true once 0 and 1 have
    // come up.
    for (int i = 0; i < 100; ++i) (Random::Range(0, 2) == 0 ? sawZero : sawOne) = true;
    EXPECT_TRUE(sawZero && sawOne);
    EXPECT_EQ(Random::Range(5, 5), 5) << "an empty range gives its minimum";
}

}  // namespace
