// What a headless run prints: a line per scene start, and on a terminal a status line redrawn
// in place once a second, wiped before log lines and scene lines.
#include <gtest/gtest.h>

#include <sstream>

#include "app/StatusLine.h"
#include "platform/app/Log.h"

using namespace kestravel;

namespace {
using namespace std::chrono_literals;

const StatusLine::Instant t0{};

FrameStatus at(const std::string& scene, int index, int64_t frame, float timeScale = 1) {
    return {scene, index, frame, frame / 60.0, frame / 60.0 * timeScale, timeScale};
}

TEST(StatusLine, SceneLineNamesSceneIndexFrameAndTime) {
    EXPECT_EQ(StatusLine::sceneLine(at("MAINMENU", 1, 183)), "scene MAINMENU (index 1) at frame 183, 3.05 s");
    EXPECT_EQ(StatusLine::statusText({"Level1", 2, 4000, 66.67, 12.5, 0}),
              "Level1 | frame 4000 | game time 12.50 s | time scale 0");
}

TEST(StatusLine, OffATerminalOnlySceneStartsArePrinted) {
    std::ostringstream out;
    {
        StatusLine status(out, false);
        status.afterFrame(at("splash", 0, 1), t0);
        for (int64_t f = 2; f < 183; ++f) status.afterFrame(at("splash", 0, f), t0 + f * 20ms);
        status.afterFrame(at("MAINMENU", 1, 183), t0 + 4s);
        status.afterFrame(at("MAINMENU", 1, 184), t0 + 5s);
        status.afterFrame(at("test-scene", -1, 185), t0 + 6s);  // a scene file outside the build list
    }
    EXPECT_EQ(out.str(),
              "scene splash (index 0) at frame 1, 0.02 s\n"
              "scene MAINMENU (index 1) at frame 183, 3.05 s\n"
              "scene test-scene (index -1) at frame 185, 3.08 s\n");
}

TEST(StatusLine, OnATerminalTheStatusIsRedrawnOnceASecondAndClearedAtTheEnd) {
    std::ostringstream out;
    {
        StatusLine status(out, true);
        status.afterFrame(at("splash", 0, 1), t0);
        status.afterFrame(at("splash", 0, 2), t0 + 999ms);  // not yet a second: no redraw
        status.afterFrame(at("splash", 0, 3), t0 + 1s);
        status.afterFrame(at("MAINMENU", 1, 4, 0), t0 + 1100ms);  // a new scene: its line, then the status at once
    }
    EXPECT_EQ(out.str(),
              "scene splash (index 0) at frame 1, 0.02 s\n"
              "\r\x1b[Ksplash | frame 1 | game time 0.02 s | time scale 1"
              "\r\x1b[Ksplash | frame 3 | game time 0.05 s | time scale 1"
              "\r\x1b[K"
              "scene MAINMENU (index 1) at frame 4, 0.07 s\n"
              "\r\x1b[KMAINMENU | frame 4 | game time 0.00 s | time scale 0"
              "\r\x1b[K");
}

TEST(StatusLine, ALogLineWipesTheStatusWhichComesBackOnTheNextFrame) {
    Log::setEcho(true);  // the wipe comes with the echo
    std::ostringstream out;
    StatusLine status(out, true);
    status.afterFrame(at("splash", 0, 1), t0);
    out.str("");
    Log::info("HandleRewardBasedVideoLoaded event received.");  // echoed to stderr after the wipe
    EXPECT_EQ(out.str(), "\r\x1b[K");
    status.afterFrame(at("splash", 0, 2), t0 + 100ms);
    EXPECT_EQ(out.str(), "\r\x1b[K\r\x1b[Ksplash | frame 2 | game time 0.03 s | time scale 1");
}

}  // namespace
