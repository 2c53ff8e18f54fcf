// The window's frame loop is held while the window is unfocused or minimised; its owner hears
// each change once. The frame clock never hands the held time to the game.
#include <gtest/gtest.h>

#include "platform/render/FramePacer.h"
#include "platform/render/Focus.h"

using namespace kestravel;

namespace {

// Seven setter calls, yet the owner hears two changes: the first call suspends the loop and the
// fifth, which ends the minimised state while the window has focus, resumes it. The calls in
// between and after leave the combined state as it was.
TEST(Focus, HeldWhileUnfocusedOrMinimisedAndEachChangeHeardOnce) {
    std::vector<bool> heard;
    Focus focus([&](bool suspended) { heard.push_back(suspended); });
    EXPECT_FALSE(focus.suspended()) << "a new window runs";

    focus.setFocused(false);
    EXPECT_TRUE(focus.suspended());
    focus.setFocused(false);
    focus.setMinimised(true);
    EXPECT_TRUE(focus.suspended());
    focus.setFocused(true);
    EXPECT_TRUE(focus.suspended()) << "focused but still minimised";
    focus.setMinimised(false);
    EXPECT_FALSE(focus.suspended());
    focus.setMinimised(false);
    focus.setFocused(true);

    EXPECT_EQ(heard, (std::vector<bool>{true, false}));
}

// Being covered and being unfocused are separate reasons to hold. Removing the cover while
// unfocused changes nothing, so the callback still hears one true and one false.
TEST(Focus, ACoverHoldsTheLoopButLeavesTheWindowDrawingIt) {
    std::vector<bool> heard;
    Focus focus([&](bool suspended) { heard.push_back(suspended); });
    focus.setCovered(true);
    EXPECT_TRUE(focus.suspended());
    EXPECT_TRUE(focus.onlyCovered());
    focus.setFocused(false);
    EXPECT_FALSE(focus.onlyCovered()) << "an unfocused window draws nothing, cover or not";
    focus.setCovered(false);
    EXPECT_TRUE(focus.suspended());
    focus.setFocused(true);
    EXPECT_FALSE(focus.suspended());
    EXPECT_EQ(heard, (std::vector<bool>{true, false}));
}

TEST(FramePacer, MeasuresRealTimeButNeverTheTimeSpentHeld) {
    using namespace std::chrono_literals;
    FramePacer pacer(1.0 / 60.0);
    // Time points are handed in, so the test runs on made-up times and does not sleep.
    const auto t0 = FramePacer::Clock::time_point(100s);
    EXPECT_DOUBLE_EQ(pacer.beginFrame(t0), 1.0 / 60.0) << "the first frame takes the nominal time";
    EXPECT_EQ(pacer.nextFrame() - t0, std::chrono::duration_cast<FramePacer::Clock::duration>(std::chrono::duration<double>(1.0 / 60.0)));
    EXPECT_NEAR(pacer.beginFrame(t0 + 20ms), 0.020, 1e-9);
    // Measured from the previous frame, not from the start: 50 ms minus 20 ms gives 30 ms.
    EXPECT_NEAR(pacer.beginFrame(t0 + 50ms), 0.030, 1e-9);

    pacer.restart();  // held for a minute
    // Without the restart this frame would last 59.95 s, from t0 + 50 ms to t0 + 60 s. It counts
    // as a first frame instead, and measuring resumes with the one after.
    EXPECT_DOUBLE_EQ(pacer.beginFrame(t0 + 60s), 1.0 / 60.0);
    EXPECT_NEAR(pacer.beginFrame(t0 + 60s + 16ms), 0.016, 1e-9);
}

}  // namespace
