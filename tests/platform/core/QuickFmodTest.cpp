// quickFmod stands in for std::fmod in clip and wheel times, so it must give the same bits for
// every pair of floats, including the quotients whose division rounds up to a whole number.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>

#include "platform/core/QuickFmod.h"

using namespace kestravel;

namespace {

::testing::AssertionResult sameBits(float x, float y) {
    const float want = std::fmod(x, y);
    const float got = quickFmod(x, y);
    if (std::bit_cast<uint32_t>(want) == std::bit_cast<uint32_t>(got) || (std::isnan(want) && std::isnan(got)))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "fmod(" << x << ", " << y << "): std " << want << ", quick " << got;
}

}  // namespace

TEST(QuickFmod, EdgeCasesMatchTheLibrary) {
    constexpr float inf = std::numeric_limits<float>::infinity();
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    constexpr float tiny = std::numeric_limits<float>::denorm_min();
    constexpr float big = std::numeric_limits<float>::max();
    const float cases[][2] = {
        {0.0f, 1.0f},     {-0.0f, 1.0f},     {1.0f, 1.0f},       {-1.0f, 1.0f},     {6.0f, 3.0f},
        {-6.0f, 3.0f},    {5.0f, -3.0f},     {-5.0f, -3.0f},     {2.9999998f, 1.0f}, {0.3f, 0.1f},
        {1.0f, 0.1f},     {100.0f, 0.7f},    {16777215.0f, 1.0f}, {16777216.0f, 1.0f}, {3e7f, 1.3f},
        {big, 1.0f},      {big, big},        {1.0f, big},        {tiny * 7, tiny * 2}, {1.0f, tiny},
        {1.0f, 0.0f},     {0.0f, 0.0f},      {inf, 1.0f},        {1.0f, inf},       {-1.0f, -inf},
        {nan, 1.0f},      {1.0f, nan},       {200.0f, 1.2f},     {6.2831855f * 1000, 6.2831855f},
    };
    for (const auto& [x, y] : cases) EXPECT_TRUE(sameBits(x, y));
}

// Quotients near whole numbers are where the double division can round n the wrong way.
TEST(QuickFmod, NearWholeQuotientsMatchTheLibrary) {
    std::mt19937 random(7);
    std::uniform_real_distribution<float> divisor(0.01f, 10.0f);
    std::uniform_int_distribution<int> whole(1, 1 << 20);
    int ulps[] = {-2, -1, 0, 1, 2};
    for (int i = 0; i < 20000; ++i) {
        const float y = divisor(random);
        const float exact = y * float(whole(random));
        for (int u : ulps) {
            const float x = std::bit_cast<float>(std::bit_cast<uint32_t>(exact) + uint32_t(u));
            ASSERT_TRUE(sameBits(x, y));
            ASSERT_TRUE(sameBits(-x, y));
        }
    }
}

TEST(QuickFmod, RandomBitPatternsMatchTheLibrary) {
    std::mt19937 random(11);
    std::uniform_int_distribution<uint32_t> bits;
    for (int i = 0; i < 200000; ++i) ASSERT_TRUE(sameBits(std::bit_cast<float>(bits(random)), std::bit_cast<float>(bits(random))));
    // Operands of like size, where the quick path runs.
    std::uniform_real_distribution<float> time(0.0f, 1000.0f);
    std::uniform_real_distribution<float> length(0.05f, 5.0f);
    for (int i = 0; i < 200000; ++i) ASSERT_TRUE(sameBits(time(random), length(random)));
}
