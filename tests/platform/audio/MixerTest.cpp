// The mixer behind the SDL audio device: volumes, pause and resume, loops, clip ends, resampling.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/app/Log.h"
#include "platform/audio/Mixer.h"

using namespace kestravel;

namespace {

// Clips are registered by name on a Mixer made at kRate, started for a source, and judged by the
// frames that mixLeft pulls out. Clips of constant value show gain, because position cannot change
// them; ramp clips show position, because their value grows by 0.001 a sample. Playback moves on
// as frames are mixed, not with real time, so the number of frames pulled before a call decides
// where the clip stands when the next check reads it.
constexpr int kRate = 48000;
const int kA = 0, kB = 0;  // two distinct source identities
// The two objects hold the same 0; it is their addresses that differ, and the address is what the
// mixer is given.
const void* const kSourceA = &kA;
const void* const kSourceB = &kB;

Pcm constant(float value, size_t length, int rate = kRate) { return {rate, std::vector<float>(length, value)}; }
// Sample i holds i / 1000, so a mixed value tells where in the clip the mixer was.
Pcm ramp(size_t length, int rate = kRate) {
    Pcm pcm{rate, {}};
    for (size_t i = 0; i < length; ++i) pcm.samples.push_back(float(i) / 1000);
    return pcm;
}

// Left channel of the next `frames` frames; checks that both channels match.
std::vector<float> mixLeft(Mixer& mixer, int frames) {
    // A frame takes two floats, so 10 frames need 20. The fill of -9 lies outside the clipped
    // range, so a frame that mix leaves unwritten fails even where silence is expected.
    std::vector<float> stereo(2 * frames, -9.0f);
    mixer.mix(stereo.data(), frames);
    std::vector<float> left;
    for (int f = 0; f < frames; ++f) {
        EXPECT_FLOAT_EQ(stereo[2 * f], stereo[2 * f + 1]) << "frame " << f;
        left.push_back(stereo[2 * f]);
    }
    return left;
}

struct Level {
    const char* name;
    // Runs on a new mixer that already holds the clips, before a frame is mixed.
    std::function<void(Mixer&)> setup;
    float expected;
};

TEST(Mixer, ScalesBySourceAndMasterVolumeAndClips) {
    const Level cases[] = {
        {"one source", [](Mixer& m) { m.play(kSourceA, "half", true, 1.0f); }, 0.5f},
        {"source volume", [](Mixer& m) { m.play(kSourceA, "half", true, 0.5f); }, 0.25f},
        {"master volume",
         [](Mixer& m) {
             m.play(kSourceA, "half", true, 1.0f);
             m.setMasterVolume(0.5f);
         },
         0.25f},
        {"master volume 0 mutes",
         [](Mixer& m) {
             m.play(kSourceA, "half", true, 1.0f);
             m.setMasterVolume(0);
         },
         0.0f},
        {"paused source is silent",
         [](Mixer& m) {
             m.play(kSourceA, "half", true, 1.0f);
             m.pause(kSourceA);
         },
         0.0f},
        {"stopped source is silent",
         [](Mixer& m) {
             m.play(kSourceA, "half", true, 1.0f);
             m.stop(kSourceA);
         },
         0.0f},
        {"two sources add",
         [](Mixer& m) {
             m.play(kSourceA, "half", true, 1.0f);
             m.play(kSourceB, "quarter", true, 1.0f);
         },
         0.75f},
        {"the sum is clipped",
         [](Mixer& m) {
             // 0.5 + 0.9 = 1.4, which must come out as 1.0.
             m.play(kSourceA, "half", true, 1.0f);
             m.play(kSourceB, "loud", true, 1.0f);
         },
         1.0f},
        {"nothing playing", [](Mixer&) {}, 0.0f},
    };
    for (const Level& c : cases) {
        SCOPED_TRACE(c.name);
        // A mixer for each case keeps master volume and playing sources from leaking into the next
        // one.
        Mixer mixer(kRate);
        mixer.addClip("half", constant(0.5f, 64));
        mixer.addClip("quarter", constant(0.25f, 64));
        mixer.addClip("loud", constant(0.9f, 64));
        c.setup(mixer);
        // The clips are 64 samples long, so 200 frames cross the loop seam three times (at 64, 128
        // and 192) and a gap there would show.
        for (float v : mixLeft(mixer, 200)) ASSERT_FLOAT_EQ(v, c.expected);
    }
}

TEST(Mixer, PausedSourceResumesWhereItStopped) {
    Mixer mixer(kRate);
    mixer.addClip("ramp", ramp(1000));
    mixer.play(kSourceA, "ramp", false, 1.0f);
    mixLeft(mixer, 10);
    mixer.pause(kSourceA);
    EXPECT_FALSE(mixer.playing(kSourceA));
    // Had the paused clip moved on during these 50 frames, the resumed value would be 0.060 and
    // not 0.010.
    mixLeft(mixer, 50);
    mixer.play(kSourceA, "ramp", false, 1.0f);
    EXPECT_FLOAT_EQ(mixLeft(mixer, 1)[0], 0.010f);
}

TEST(Mixer, PlayOnAPlayingSourceGoesOn) {
    Mixer mixer(kRate);
    mixer.addClip("ramp", ramp(1000));
    mixer.play(kSourceA, "ramp", true, 1.0f);
    // Samples 0 to 19 are used up here; a second play that restarted the clip would give 0 below.
    mixLeft(mixer, 20);
    mixer.play(kSourceA, "ramp", true, 1.0f);
    EXPECT_FLOAT_EQ(mixLeft(mixer, 1)[0], 0.020f);
}

TEST(Mixer, StopThenPlayStartsOver) {
    Mixer mixer(kRate);
    mixer.addClip("ramp", ramp(1000));
    mixer.play(kSourceA, "ramp", true, 1.0f);
    mixLeft(mixer, 20);
    mixer.stop(kSourceA);
    mixer.play(kSourceA, "ramp", true, 1.0f);
    EXPECT_FLOAT_EQ(mixLeft(mixer, 1)[0], 0.0f);
    // Sample 0 of the ramp equals silence, so the frame before cannot prove that the clip runs.
    // This second frame does.
    EXPECT_FLOAT_EQ(mixLeft(mixer, 1)[0], 0.001f);
}

TEST(Mixer, LoopingClipWrapsAndOneShotEnds) {
    Mixer mixer(kRate);
    mixer.addClip("ramp", ramp(100));
    mixer.play(kSourceA, "ramp", true, 1.0f);
    mixer.play(kSourceB, "ramp", false, 0.0f);  // silent, only its end is watched
    // 250 frames are two and a half passes of the looping clip: frame 100 is sample 0 again and
    // frame 201 is sample 1 of the third pass. The one-shot is over after its first 100.
    const std::vector<float> out = mixLeft(mixer, 250);
    EXPECT_FLOAT_EQ(out[99], 0.099f);
    EXPECT_FLOAT_EQ(out[100], 0.0f);
    EXPECT_FLOAT_EQ(out[201], 0.001f);
    EXPECT_TRUE(mixer.playing(kSourceA));
    EXPECT_FALSE(mixer.playing(kSourceB));
}

TEST(Mixer, ClipAtAnotherRateKeepsItsDuration) {
    Mixer mixer(kRate);
    mixer.addClip("slow", ramp(100, kRate / 2));
    mixer.play(kSourceA, "slow", false, 1.0f);
    // 100 samples at half the mixer's rate last 200 frames, half a sample a frame: frame 198 is
    // sample 99, the last, and frame 200 is past the end.
    const std::vector<float> out = mixLeft(mixer, 300);
    EXPECT_FLOAT_EQ(out[1], 0.0005f);  // halfway between the first two samples
    EXPECT_FLOAT_EQ(out[198], 0.099f);
    EXPECT_FLOAT_EQ(out[200], 0.0f);
    EXPECT_FALSE(mixer.playing(kSourceA));
}

TEST(Mixer, UnknownClipPlaysNothingAndWarns) {
    Log::setEcho(false);
    Mixer mixer(kRate);
    // The log is reached through static calls and may already hold lines, so the count is taken as
    // a difference.
    const size_t logged = Log::lines().size();
    EXPECT_FALSE(mixer.play(kSourceA, "missing", true, 1.0f));
    EXPECT_FALSE(mixer.playing(kSourceA));
    for (float v : mixLeft(mixer, 64)) ASSERT_FLOAT_EQ(v, 0.0f);
    ASSERT_EQ(Log::lines().size(), logged + 1);
    EXPECT_EQ(Log::lines().back(), "warning: audio: no clip \"missing\" to play");
}

}  // namespace

namespace {

// Pitch is playback speed: the ramp's value tells how far through the clip the mixer went.
TEST(Mixer, PitchSetsHowFastAClipPlaysAndCanChangeWhilePlaying) {
    Mixer mixer(kRate);
    mixer.addClip("ramp", ramp(10000));
    ASSERT_TRUE(mixer.play(kSourceA, "ramp", false, 1.0f, 0, 2.0f));
    EXPECT_FLOAT_EQ(mixLeft(mixer, 101).back(), 0.2f);  // frame 100 is clip sample 200
    // The 101 frames at two samples each leave the clip at 202, and the new pitch carries on from
    // there. The last of the next 100 frames is 99 half steps further: 202 + 49.5 = 251.5, so
    // 0.2515.
    mixer.setPitch(kSourceA, 0.5f);
    EXPECT_FLOAT_EQ(mixLeft(mixer, 100).back(), 0.2515f);  // from 202, half a sample a frame
    mixer.setPitch(kSourceB, 3.0f);  // an unknown source: nothing
    EXPECT_FALSE(mixer.playing(kSourceB));
}

}  // namespace
