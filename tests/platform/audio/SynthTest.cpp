// The menu theme rendered in code: audible, within range, and a clean loop.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/audio/Synth.h"

using namespace kestravel;

namespace {

// Renders the theme and measures its samples: root mean square and peak for loudness, the bar and
// tempo constants for length, the two ends for the loop seam, and a second render for
// repeatability.
TEST(MenuTheme, IsAudibleAndWithinRange) {
    const Pcm pcm = Synth::menuTheme(48000);
    ASSERT_FALSE(pcm.samples.empty());
    double energy = 0;
    float peak = 0;
    for (float s : pcm.samples) {
        ASSERT_TRUE(std::isfinite(s));
        energy += double(s) * s;
        peak = std::max(peak, std::abs(s));
    }
    const double rms = std::sqrt(energy / pcm.samples.size());
    EXPECT_GT(rms, 0.05);
    EXPECT_LE(peak, 1.0f);
    EXPECT_GT(peak, 0.5f);
}

TEST(MenuTheme, LastsItsBarsAtAnyRateAndLoopsWithoutAClick) {
    // Four beats a bar at 60 / tempo seconds a beat.
    const double seconds = Synth::kMenuThemeBars * 4 * 60.0 / Synth::kMenuThemeTempo;
    for (int rate : {22050, 44100, 48000}) {
        SCOPED_TRACE(rate);
        const Pcm pcm = Synth::menuTheme(rate);
        EXPECT_EQ(pcm.sampleRate, rate);
        // Rounding to whole samples may cost up to one sample period.
        EXPECT_NEAR(pcm.seconds(), seconds, 1.0 / rate);
        // With both ends under 0.001, the jump at the seam stays under 0.002.
        EXPECT_LT(std::abs(pcm.samples.front()), 1e-3f);
        EXPECT_LT(std::abs(pcm.samples.back()), 1e-3f);
    }
}

TEST(MenuTheme, RendersTheSameEveryTime) {
    EXPECT_EQ(Synth::menuTheme(22050).samples, Synth::menuTheme(22050).samples);
}

}  // namespace
