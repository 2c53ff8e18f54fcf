// A full-screen ad covers the game: through the driver every frame runs as it always does, but
// the back key never reaches the game while the ad shows.
#include <gtest/gtest.h>

#include "tests/e2e/DriverProcess.h"

using namespace kestravel;

namespace {

using Json = nlohmann::json;

Json cmd(const char* name, Json fields = Json::object()) {
    fields["cmd"] = name;
    return fields;
}

TEST(AdCover, TheBackKeyDoesNothingUnderAFullScreenAdAndWorksOnceItCloses) {
    DriverSession d({"--data-dir", makeTempDir()});
    const int toMenu = d.stepUntil(cmd("scene"), [](const Json& a) { return a["name"] == "MAINMENU"; }, 400);
    ASSERT_GE(toMenu, 0);
    d.send(cmd("press", {{"path", "/Canvas/MainMenu/Play"}}));
    d.send(cmd("step"));  // the level panel makes its buttons pressable
    ASSERT_EQ(d.send(cmd("press", {{"path", "/Canvas/LevelPanel/Levels/Level1"}}))["pressed"], true);
    const int toAd = d.stepUntil(cmd("ads.state"), [](const Json& a) { return a["ads"]["interstitial"]["showing"] == true; }, 40);
    ASSERT_GE(toAd, 0) << "the level button's full-screen ad never showed";
    const Json counter = d.get("/Canvas", "scripttt", "onetime");

    d.send(cmd("key", {{"key", "Escape"}}));
    d.send(cmd("step", {{"frames", 2}}));
    EXPECT_EQ(d.get("/Canvas", "scripttt", "onetime"), counter) << "the back key went under the ad";
    EXPECT_FALSE(d.active("/Canvas/Quit"));

    d.send(cmd("ads.close"));
    d.send(cmd("key", {{"key", "Escape"}}));
    d.send(cmd("step"));
    EXPECT_EQ(d.get("/Canvas", "scripttt", "onetime"), counter.get<int>() + 1);
    EXPECT_TRUE(d.active("/Canvas/Quit"));
}

}  // namespace
