// The synthesized sound effects: heard at once, never clipped, and ending in silence so that a
// retriggered effect starts clean.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/audio/SoundEffects.h"

using namespace kestravel;

namespace {

// Effects are rendered through a table of function pointers that take a sample rate and return a
// Pcm, and the samples are then measured directly, with no mixer involved. One-shots are held to a
// length range, a peak, an early loud part and a quiet last sample. Loops are held to a minimum
// length, an average loudness and a small step across the seam.
TEST(SoundEffects, StartAtOnceStayInRangeAndEndInSilence) {
    struct Case {
        const char* name;
        Pcm (*make)(int);
        double minSeconds, maxSeconds;
    };
    const Case cases[] = {{"rifle shot", SoundEffects::rifleShot, 0.4, 1.5}, {"hit", SoundEffects::hit, 0.1, 0.5},
                          {"footstep", SoundEffects::footstep, 0.05, 0.3}};
    for (const Case& c : cases) {
        for (int rate : {22050, 48000}) {
            const Pcm pcm = c.make(rate);
            EXPECT_EQ(pcm.sampleRate, rate) << c.name;
            EXPECT_GE(pcm.seconds(), c.minSeconds) << c.name;
            EXPECT_LE(pcm.seconds(), c.maxSeconds) << c.name;
            float peak = 0, early = 0;
            for (size_t i = 0; i < pcm.samples.size(); ++i) {
                // This comes before the peak is updated because std::max keeps the old peak when
                // compared with a NaN, which would then go unnoticed.
                ASSERT_TRUE(std::isfinite(pcm.samples[i])) << c.name;
                peak = std::max(peak, std::abs(pcm.samples[i]));
                // A fiftieth of a second: the first 441 samples at 22050 and the first 960 at
                // 48000.
                if (i < size_t(rate / 50)) early = std::max(early, std::abs(pcm.samples[i]));
            }
            EXPECT_LE(peak, 1.0f) << c.name;
            EXPECT_GT(peak, 0.5f) << c.name;
            EXPECT_GT(early, 0.5f * peak) << c.name << " is loud within its first 20 ms";
            const float tail = std::abs(pcm.samples.back());
            EXPECT_LT(tail, 0.01f) << c.name << " ends in silence";
        }
    }
    // Compares whole sample vectors exactly, so any noise in the shot has to be repeatable from
    // call to call.
    EXPECT_EQ(SoundEffects::rifleShot(48000).samples, SoundEffects::rifleShot(48000).samples) << "the same every time";
}

TEST(SoundEffects, LoopsAreHeardAndJoinWithoutAClick) {
    struct Case {
        const char* name;
        Pcm (*make)(int);
        double minSeconds;
    };
    const Case cases[] = {{"engine", SoundEffects::engine, 0.5}, {"wind", SoundEffects::wind, 3.0},
                          {"birds", SoundEffects::birds, 3.0}};
    for (const Case& c : cases) {
        const Pcm pcm = c.make(48000);
        ASSERT_GE(pcm.seconds(), c.minSeconds) << c.name;
        float peak = 0, steepest = 0;
        double energy = 0;
        for (size_t i = 0; i < pcm.samples.size(); ++i) {
            ASSERT_TRUE(std::isfinite(pcm.samples[i])) << c.name;
            peak = std::max(peak, std::abs(pcm.samples[i]));
            energy += double(pcm.samples[i]) * pcm.samples[i];
            // The largest step between neighbours is the yardstick for the seam; i starts at 1
            // here because sample 0 has none before it.
            if (i > 0) steepest = std::max(steepest, std::abs(pcm.samples[i] - pcm.samples[i - 1]));
        }
        EXPECT_LE(peak, 1.0f) << c.name;
        // Root mean square and not peak, so that a lone spike in a silent clip does not count as
        // heard.
        EXPECT_GT(std::sqrt(energy / double(pcm.samples.size())), 0.02) << c.name << " is heard";
        // From the last sample back to the first is no bigger a step than any inside the clip.
        EXPECT_LE(std::abs(pcm.samples.front() - pcm.samples.back()), steepest) << c.name;
    }
}

}  // namespace
