/*
 * Feeds made-up frame times to a FrameBudget and checks when it reports running over a sixtieth of
 * a second. Each overAfter call adds one interval to a sliding window, and the median of a full
 * window decides, so lone spikes pass. The report comes at most once per object, so every case
 * builds its own.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/render/FrameBudget.h"

using namespace kestravel;

namespace {
constexpr double kBudget = 1.0 / 60.0;
}

TEST(FrameBudget, TellsOnceWhenAFullWindowsMedianRunsOver) {
    struct Case {
        const char* name;
        std::vector<double> intervals;
        int toldAt;  // index of the frame that tells, -1 for never
    };
    const Case cases[] = {
        {"on budget", std::vector<double>(20, kBudget), -1},
        {"paced jitter stays within the slack", {0.016, 0.018, 0.017, 0.018, 0.016, 0.018, 0.019, 0.017}, -1},
        {"slow from the start: told when the window is full", std::vector<double>(8, 0.030), 3},
        {"a few slow frames do not move the median", {0.016, 0.05, 0.016, 0.016, 0.016, 0.05, 0.016, 0.016}, -1},
        {"pauses are no frames", std::vector<double>(10, 0.5), -1},
        {"slows down later", {0.016, 0.016, 0.016, 0.016, 0.03, 0.03, 0.03, 0.03}, 5},
    };
    for (const Case& c : cases) {
        // With a window of four, the last case tells at index 5, when two of the four frames are
        // slow.
        FrameBudget budget(kBudget, 4);
        int told = -1, times = 0;
        for (size_t i = 0; i < c.intervals.size(); ++i)
            if (budget.overAfter(c.intervals[i])) {
                if (told < 0) told = int(i);
                ++times;
            }
        EXPECT_EQ(told, c.toldAt) << c.name;
        EXPECT_LE(times, 1) << c.name;
    }
}

TEST(FrameBudget, MedianOfTheWindow) {
    FrameBudget budget(kBudget, 3);
    EXPECT_EQ(budget.median(), 0);
    // Four values go into a window of three, so 0.010 drops out.
    for (double t : {0.010, 0.018, 0.012, 0.015}) budget.overAfter(t);
    EXPECT_DOUBLE_EQ(budget.median(), 0.015);  // of 0.018, 0.012, 0.015
}
