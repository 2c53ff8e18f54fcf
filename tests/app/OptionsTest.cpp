// The window's size and full screen on the command line.
#include <gtest/gtest.h>

#include "app/Options.h"

using namespace kestravel;

namespace {

// Parses command lines and checks the window size and the full-screen flag. A good size fills
// width and height and leaves the error empty; a bad one is known by its error text.
TEST(Options, WindowSizeIsWidthByHeightWithinSaneBounds) {
    struct Case {
        const char* value;
        bool ok;
        int width = 0, height = 0;
    };
    // 320x160 is accepted while 100x100 and 99999x720 are well formed but out of bounds. The
    // others break the form: a missing part, a capital X, a third number, a trailing space or a
    // sign.
    const Case cases[] = {
        {"1920x1080", true, 1920, 1080}, {"800x600", true, 800, 600}, {"320x160", true, 320, 160},
        {"1280", false}, {"1280x", false}, {"x720", false}, {"1280X720", false}, {"1280x720x2", false},
        {"1280x720 ", false}, {"-1280x720", false}, {"100x100", false}, {"99999x720", false}, {"wide", false},
    };
    for (const Case& c : cases) {
        const Options o = parseOptions({"--window", c.value});
        EXPECT_EQ(o.error.empty(), c.ok) << c.value << ": " << o.error;
        // For a refused value only the error counts, so the size is not looked at.
        if (c.ok) {
            EXPECT_EQ(std::make_pair(o.windowWidth, o.windowHeight), std::make_pair(c.width, c.height)) << c.value;
        }
    }
    // The flag as the last word, with no value after it.
    EXPECT_FALSE(parseOptions({"--window"}).error.empty()) << "a size is needed";
}

TEST(Options, DefaultsToA720pWindowAndFullScreenOnlyWhenAsked) {
    const Options plain = parseOptions({});
    EXPECT_EQ(std::make_pair(plain.windowWidth, plain.windowHeight), std::make_pair(1280, 720));
    EXPECT_FALSE(plain.fullscreen);
    EXPECT_TRUE(parseOptions({"--fullscreen"}).fullscreen);
}

}  // namespace
