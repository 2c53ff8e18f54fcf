// The whole game through the built binary and its driver, from launch: the hunt in a level,
// the road from the menu to the next level, the rewarded skip after a failure, and quitting.
#include <gtest/gtest.h>

#include "tests/e2e/DriverProcess.h"

using namespace kestravel;

namespace {

using Json = nlohmann::json;

// Takes the fields by value and adds the command name, so the caller's object stays as it was.
// cmd("step", {{"frames", 2}}) gives {"cmd": "step", "frames": 2}.
Json cmd(const char* name, Json fields = Json::object()) {
    fields["cmd"] = name;
    return fields;
}

// Adds requests and shows together, so one more call is noticed whichever of the two it counts as.
// The total means little alone; tests take it before and after a number of frames and compare.
int fullScreenCalls(DriverSession& d) {
    const Json ads = d.send(cmd("ads.state"))["ads"]["interstitial"];
    return ads["requests"].get<int>() + ads["shows"].get<int>();
}

bool bannerVisible(DriverSession& d, const char* slot) {
    return d.send(cmd("ads.state"))["ads"]["banners"][slot]["visible"].get<bool>();
}

std::string sceneName(DriverSession& d) { return d.send(cmd("scene"))["name"]; }

// Steps until the named scene runs; fails the test after maxFrames.
void stepToScene(DriverSession& d, const std::string& name, int maxFrames) {
    // A failed ASSERT leaves only this helper, not the test that called it. Callers wrap the call
    // in ASSERT_NO_FATAL_FAILURE so that the test stops too.
    const int frames = d.stepUntil(cmd("scene"), [&](const Json& a) { return a["name"] == name; }, maxFrames);
    ASSERT_GE(frames, 0) << "scene " << name << " never came";
}

void stepUntilActive(DriverSession& d, const std::string& path, int maxFrames) {
    // An answer without the key counts as not active, so the wait can begin before the object
    // exists.
    const int frames = d.stepUntil(cmd("object", {{"path", path}}), [](const Json& a) { return a.value("activeInHierarchy", false); }, maxFrames);
    ASSERT_GE(frames, 0) << path << " never showed";
}

// Gets out of the car where the level starts (inside the mode-change trigger) and shoots every
// target of the level's group, waiting for each hit to count.
void huntEveryTarget(DriverSession& d, int level) {
    // The change button is not expected at once; two frames are run before it is looked for.
    d.send(cmd("step", {{"frames", 2}}));
    ASSERT_TRUE(d.active("/Canvas/ChangeButton")) << "the car starts inside the mode-change trigger";
    ASSERT_EQ(d.send(cmd("press", {{"path", "/Canvas/ChangeButton"}}))["pressed"], true);
    ASSERT_TRUE(d.active("/Car/GunPlayer"));
    // On foot the car's body is kinematic, so physics forces no longer move it.
    EXPECT_EQ(d.get("/Car", "Rigidbody", "isKinematic"), true);
    const std::string group = "/Levels/Level" + std::to_string(level) + "Objects/";
    // The number on the display decides how many targets to shoot, and it has to be read before
    // the first hit lowers it.
    const int targets = std::stoi(d.get("/Canvas/HUD/Target", "Text", "text").get<std::string>());
    int shot = 0;
    // The search returns tagged objects from the whole scene, so the loop has to pick out those of
    // this level.
    const Json found = d.send(cmd("find", {{"tag", "wolf"}}));
    for (const auto& path : found["paths"]) {
        const std::string p = path;
        // rfind with position 0 tests whether the path starts with the group. The second test
        // drops anything deeper: for level 1, /Levels/Level1Objects/A is kept and
        // /Levels/Level1Objects/A/B is skipped.
        if (p.rfind(group, 0) != 0 || p.find('/', group.size()) != std::string::npos) continue;
        if (shot == targets) break;
        ASSERT_TRUE(d.send(cmd("shoot", {{"path", p}}))["ok"]) << p;
        // The next shot waits until this hit is marked, for at most 60 frames.
        const int frames = d.stepUntil(cmd("get", {{"path", p}, {"component", "Movementpoints"}, {"field", "hitdone"}}),
                                       [](const Json& a) { return a["value"] == true; }, 60);
        ASSERT_GE(frames, 0) << p << " was not hit";
        ++shot;
    }
    // Fails when the group holds fewer targets than the display promised.
    EXPECT_EQ(shot, targets);
    EXPECT_EQ(d.get("/Canvas/HUD/Target", "Text", "text"), "0");
}

TEST(GameRoad, HuntLevelThreeOnFootToTheCompletePanelAndItsAd) {
    DriverSession d({"--data-dir", makeTempDir()});
    // The scene named Level1 serves other levels too: the stored levelselect chooses which one
    // runs, so it must be set before the load.
    d.send(cmd("prefs.set", {{"key", "levelselect"}, {"int", 3}}));
    d.send(cmd("step", {{"frames", 40}}));  // the splash creates the ads, which load meanwhile
    d.send(cmd("load", {{"scene", "Level1"}}));
    d.send(cmd("step"));
    EXPECT_EQ(d.get("/Canvas/HUD/Time", "Text", "text"), "04:59");
    huntEveryTarget(d, 3);
    ASSERT_NO_FATAL_FAILURE(stepUntilActive(d, "/Canvas/LevelCompletePanel", 400));
    EXPECT_EQ(d.pref("levels"), 3);
    EXPECT_EQ(d.pref("Completedscore"), 5);
    // The game is frozen from here on, yet frames still run, so the ad below has to be counted in
    // frames and not in game time.
    EXPECT_EQ(d.send(cmd("scene"))["timeScale"], 0.0);
    const int before = fullScreenCalls(d);
    d.send(cmd("step", {{"frames", 15}}));
    // Checking after 15 frames and again after one more pins the ad to exactly the 16th; a single
    // check after 16 would also pass if it came early.
    EXPECT_EQ(fullScreenCalls(d), before);
    d.send(cmd("step"));
    EXPECT_EQ(fullScreenCalls(d), before + 1) << "the full-screen ad comes on the 16th frame after the panel";
    EXPECT_TRUE(bannerVisible(d, "medium"));
}

TEST(GameRoad, FromLaunchThroughLevelOneToLevelTwoUnlocked) {
    const std::string data = makeTempDir();
    DriverSession d({"--data-dir", data});
    ASSERT_NO_FATAL_FAILURE(stepToScene(d, "MAINMENU", 400));
    EXPECT_EQ(d.pref("soundpre"), 10);
    EXPECT_TRUE(d.active("/Canvas/MainMenu"));
    EXPECT_FALSE(d.active("/Canvas/LevelPanel"));
    d.send(cmd("step", {{"frames", 2}}));
    EXPECT_TRUE(bannerVisible(d, "medium"));
    EXPECT_FALSE(bannerVisible(d, "bottomLeft"));

    d.send(cmd("press", {{"path", "/Canvas/MainMenu/Play"}}));
    // A press acts before it is answered, so the panel and the banners have changed without a
    // step. The level buttons are different: they are read only after the next frame.
    EXPECT_TRUE(d.active("/Canvas/LevelPanel"));
    EXPECT_FALSE(bannerVisible(d, "medium"));
    EXPECT_TRUE(bannerVisible(d, "bottomLeft"));
    d.send(cmd("step"));
    EXPECT_EQ(d.get("/Canvas/LevelPanel/Levels/Level1", "Button", "interactable"), true);
    EXPECT_EQ(d.get("/Canvas/LevelPanel/Levels/Level2", "Button", "interactable"), false);
    // Level 2 is still locked, and the press is refused without failing the request.
    EXPECT_EQ(d.send(cmd("press", {{"path", "/Canvas/LevelPanel/Levels/Level2"}}))["pressed"], false);

    ASSERT_EQ(d.send(cmd("press", {{"path", "/Canvas/LevelPanel/Levels/Level1"}}))["pressed"], true);
    EXPECT_EQ(d.pref("levelselect"), 1);
    // The count is taken after the press, so whatever the press itself does to the ads is left
    // out.
    const int before = fullScreenCalls(d);
    d.send(cmd("step", {{"frames", 25}}));
    EXPECT_EQ(fullScreenCalls(d), before);
    d.send(cmd("step"));
    EXPECT_EQ(fullScreenCalls(d), before + 1) << "the full-screen ad on the 26th frame";
    // 25 + 1 + 126 makes 152 frames since the press. The old scene is still there on the 152nd and
    // gone on the 153rd.
    d.send(cmd("step", {{"frames", 126}}));  // frame 152: the load began on the 151st
    EXPECT_EQ(sceneName(d), "MAINMENU") << "a background load replaces the scene on the second frame";
    d.send(cmd("step"));
    EXPECT_EQ(sceneName(d), "Level1");

    huntEveryTarget(d, 1);
    ASSERT_NO_FATAL_FAILURE(stepUntilActive(d, "/Canvas/LevelCompletePanel", 400));
    EXPECT_EQ(d.pref("levels"), 1);
    ASSERT_EQ(d.send(cmd("press", {{"path", "/Canvas/LevelCompletePanel/NextLevel"}}))["pressed"], true);
    // NextLevel stores 10, and the menu has put it back to 1 by the time it is open on level
    // selection.
    EXPECT_EQ(d.pref("nextlvl"), 10);
    ASSERT_NO_FATAL_FAILURE(stepToScene(d, "MAINMENU", 5));
    EXPECT_TRUE(d.active("/Canvas/LevelPanel")) << "the menu opens on level selection";
    EXPECT_FALSE(d.active("/Canvas/MainMenu"));
    EXPECT_EQ(d.pref("nextlvl"), 1);
    d.send(cmd("step"));
    // Having finished level 1 opens level 2 and no further.
    EXPECT_EQ(d.get("/Canvas/LevelPanel/Levels/Level2", "Button", "interactable"), true);
    EXPECT_EQ(d.get("/Canvas/LevelPanel/Levels/Level3", "Button", "interactable"), false);
}

TEST(GameRoad, FailedLevelSkippedByARewardedVideoOpensLevelSelection) {
    DriverSession d({"--data-dir", makeTempDir()});
    ASSERT_NO_FATAL_FAILURE(stepToScene(d, "MAINMENU", 400));
    d.send(cmd("press", {{"path", "/Canvas/MainMenu/Play"}}));
    d.send(cmd("step"));
    d.send(cmd("press", {{"path", "/Canvas/LevelPanel/Levels/Level1"}}));
    ASSERT_NO_FATAL_FAILURE(stepToScene(d, "Level1", 200));
    d.send(cmd("step"));
    // Cuts the countdown to half a second so that the test need not run through minutes of game
    // time.
    d.send(cmd("set", {{"path", "/Canvas/GUI"}, {"component", "GUIManager"}, {"field", "timermain"}, {"value", 0.5}}));
    // The target count falling to 0 marks the frame in which time ran out. Nothing steps between
    // this wait and the two display checks, so they look at that same frame.
    ASSERT_GE(d.stepUntil(cmd("get", {{"path", "/Canvas/GUI"}, {"component", "GUIManager"}, {"field", "target"}}),
                          [](const Json& a) { return a["value"] == 0; }, 60),
              0);
    EXPECT_EQ(d.get("/Canvas/HUD/Target", "Text", "text"), "0") << "both displays drop to zero in the frame the time runs out";
    EXPECT_EQ(d.get("/Canvas/HUD/Time", "Text", "text"), "00:00");
    ASSERT_NO_FATAL_FAILURE(stepUntilActive(d, "/Canvas/LevelFailedPanel", 300));
    EXPECT_EQ(d.get("/Canvas/HUD/Time", "Text", "text"), "00:00");
    // A preference that was never written reads as null, which tells it apart from a stored 0.
    EXPECT_EQ(d.pref("levels"), nullptr) << "failing writes nothing";

    // The full-screen ad of the level choice is still up: the player closes it first.
    ASSERT_TRUE(d.send(cmd("ads.close"))["ok"]);
    ASSERT_EQ(d.send(cmd("press", {{"path", "/Canvas/LevelFailedPanel/Skip"}}))["pressed"], true);
    d.send(cmd("step", {{"frames", 2}}));
    ASSERT_EQ(d.send(cmd("ads.state"))["ads"]["rewarded"]["showing"], true);
    ASSERT_TRUE(d.send(cmd("ads.finish"))["ok"]);
    // The reward is granted while the video's end is handled, so the preferences are read without
    // a step in between.
    EXPECT_EQ(d.pref("levels"), 1);
    EXPECT_EQ(d.pref("nextlvl"), 10);
    EXPECT_EQ(d.pref("GetReward"), "true");
    EXPECT_EQ(d.pref("Completedscore"), nullptr) << "a skipped level earns no score";
    // The level stays for 25 more frames after the reward, and two frames later the menu has
    // replaced it.
    d.send(cmd("step", {{"frames", 25}}));
    EXPECT_EQ(sceneName(d), "Level1");
    d.send(cmd("step", {{"frames", 2}}));
    EXPECT_EQ(sceneName(d), "MAINMENU");
    EXPECT_TRUE(d.active("/Canvas/LevelPanel"));
    EXPECT_EQ(d.send(cmd("scene"))["timeScale"], 1.0) << "the frozen level's time scale does not follow into the menu";
    d.send(cmd("step"));
    EXPECT_EQ(d.get("/Canvas/LevelPanel/Levels/Level2", "Button", "interactable"), true);
    const auto log = d.send(cmd("log"))["lines"];
    EXPECT_NE(std::find(log.begin(), log.end(), "HandleRewardBasedVideoRewarded event received for 1 coins"), log.end());
}

// Fails the level running now by letting its countdown run out.
void failLevel(DriverSession& d) {
    // The panel comes some time after the countdown ends, so the wait allows far more frames than
    // 0.1 s needs.
    d.send(cmd("set", {{"path", "/Canvas/GUI"}, {"component", "GUIManager"}, {"field", "timermain"}, {"value", 0.1}}));
    ASSERT_NO_FATAL_FAILURE(stepUntilActive(d, "/Canvas/LevelFailedPanel", 300));
    EXPECT_EQ(d.send(cmd("scene"))["timeScale"], 0.0);
}

TEST(GameRoad, FailureRestartAndMenuThroughTheSplash) {
    DriverSession d({"--data-dir", makeTempDir()});
    // Level 11 has a longer countdown than level 3: its display starts at 09:59 where that one
    // shows 04:59.
    d.send(cmd("prefs.set", {{"key", "levelselect"}, {"int", 11}}));
    d.send(cmd("step", {{"frames", 40}}));
    d.send(cmd("load", {{"scene", "Level1"}}));
    d.send(cmd("step"));
    ASSERT_NO_FATAL_FAILURE(failLevel(d));
    d.send(cmd("press", {{"path", "/Canvas/LevelFailedPanel/Restart"}}));
    // Restart unfreezes time at once, before the scene is loaded again.
    EXPECT_EQ(d.send(cmd("scene"))["timeScale"], 1.0);
    d.send(cmd("step", {{"frames", 3}}));
    EXPECT_FALSE(d.active("/Canvas/LevelFailedPanel")) << "the same level again, from its start";
    EXPECT_EQ(d.get("/Canvas/HUD/Time", "Text", "text"), "09:59");
    EXPECT_EQ(d.pref("levels"), nullptr);

    // Failing a second time shows that the restarted level counts down and freezes like the first
    // run.
    ASSERT_NO_FATAL_FAILURE(failLevel(d));
    d.send(cmd("press", {{"path", "/Canvas/LevelFailedPanel/Menu"}}));
    // Menu goes back by way of the splash scene, so both scenes are waited for in turn. No level
    // was finished or skipped, so the menu then opens on its main panel.
    ASSERT_NO_FATAL_FAILURE(stepToScene(d, "splash", 3));
    ASSERT_NO_FATAL_FAILURE(stepToScene(d, "MAINMENU", 200));
    EXPECT_TRUE(d.active("/Canvas/MainMenu"));
    EXPECT_FALSE(d.active("/Canvas/LevelPanel"));
}

TEST(GameRoad, BackKeyNoAndYesQuitWithPreferencesSaved) {
    const std::string data = makeTempDir();
    {
        // The inner block ends this session before another one opens the same data directory.
        DriverSession d({"--data-dir", data});
        ASSERT_NO_FATAL_FAILURE(stepToScene(d, "MAINMENU", 400));
        d.send(cmd("press", {{"path", "/Canvas/MainMenu/SoundOn"}}));  // sound off: stores 5
        d.send(cmd("key", {{"key", "Escape"}}));
        d.send(cmd("step"));
        EXPECT_TRUE(d.active("/Canvas/Quit"));
        EXPECT_FALSE(d.active("/Canvas/MainMenu"));
        d.send(cmd("press", {{"path", "/Canvas/Quit/No"}}));
        d.send(cmd("step"));
        EXPECT_FALSE(d.active("/Canvas/Quit"));
        EXPECT_TRUE(d.active("/Canvas/MainMenu"));
        // Three back presses in all: the first opened the quit panel, this one after No brings up
        // only the main panel, and the third opens the quit panel again.
        d.send(cmd("key", {{"key", "Escape"}}));
        d.send(cmd("step"));
        EXPECT_FALSE(d.active("/Canvas/Quit")) << "after No the next back press only shows the main panel";
        d.send(cmd("key", {{"key", "Escape"}}));
        d.send(cmd("step"));
        EXPECT_TRUE(d.active("/Canvas/Quit"));
        d.send(cmd("press", {{"path", "/Canvas/Quit/Yes"}}));
        // exitStatus waits for the process to end, so the preferences are written before the
        // second session reads them.
        EXPECT_EQ(d.exitStatus(), 0) << "Yes quits the process at once";
    }
    DriverSession again({"--data-dir", data});
    // Asked before any frame has run, so the 5 comes from the saved data. A first launch has 10
    // here by the time the menu shows.
    EXPECT_EQ(again.pref("soundpre"), 5);
}

}  // namespace
