// The Controls panel of the level's pause menu: the aiming sensitivity and invert-Y are stored
// under our own keys, applied to the aiming at once and again when a scene starts.
#include "tests/level/LevelWorld.h"

#include <glm/gtc/quaternion.hpp>

#include "platform/input/Input.h"
#include "player/ControlSettings.h"

using namespace kestravel;

namespace {

class Controls : public LevelWorld {
protected:
    void SetUp() override {
        // The base fixture must be set up before a level can be started; the steps then let the
        // scene run before a test touches its panels.
        LevelWorld::SetUp();
        startLevel(1, false);
        game.step(2);
    }
    Input& input() const { return game.world.service<Input>(); }
    std::string shown(const char* label) const { return game.component<Text>(std::string("/Canvas/ControlsPanel/") + label).text; }
};

TEST_F(Controls, ThePausePanelOpensThemAndEachPressIsStoredAndApplied) {
    // The Controls button is on the pause panel, so the game is paused first to bring that panel
    // up.
    gui().OnPause();
    ASSERT_TRUE(press("/Canvas/PausePanel/Controls").pressed);
    game.step();
    ASSERT_TRUE(active("/Canvas/ControlsPanel"));
    EXPECT_EQ(shown("Sensitivity"), "100%");
    EXPECT_EQ(shown("InvertY"), "Off");

    // Two presses take the setting from 100 to 150, so one press is worth 25. The preferences hold
    // whole percent, while the input takes a factor: 150 becomes 1.5.
    ASSERT_TRUE(press("/Canvas/ControlsPanel/Faster").pressed);
    ASSERT_TRUE(press("/Canvas/ControlsPanel/Faster").pressed);
    ASSERT_TRUE(press("/Canvas/ControlsPanel/Invert").pressed);
    EXPECT_EQ(game.prefs().getInt(ControlSettings::kSensitivityKey), 150);
    EXPECT_EQ(game.prefs().getInt(ControlSettings::kInvertKey), 1);
    EXPECT_FLOAT_EQ(input().aimSensitivity, 1.5f);
    EXPECT_TRUE(input().invertY);
    EXPECT_EQ(shown("Sensitivity"), "150%");
    EXPECT_EQ(shown("InvertY"), "On");

    // Twenty presses are more than the range needs, so the value must stop at its limit and stay
    // there; the same goes for the way down.
    for (int i = 0; i < 20; ++i) press("/Canvas/ControlsPanel/Faster");
    EXPECT_EQ(game.prefs().getInt(ControlSettings::kSensitivityKey), ControlSettings::kMost);
    for (int i = 0; i < 20; ++i) press("/Canvas/ControlsPanel/Slower");
    EXPECT_EQ(game.prefs().getInt(ControlSettings::kSensitivityKey), ControlSettings::kLeast);
    ASSERT_TRUE(press("/Canvas/ControlsPanel/Back").pressed);
    EXPECT_FALSE(active("/Canvas/ControlsPanel"));
    EXPECT_TRUE(active("/Canvas/PausePanel"));
}

TEST_F(Controls, StoredSettingsApplyAsTheSceneStartsAndSteerTheAim) {
    // The preferences are written directly, without the panel. SetUp has already started the level
    // with the defaults, so it has to start again for these values to be applied.
    game.prefs().setInt(ControlSettings::kSensitivityKey, 200);
    game.prefs().setInt(ControlSettings::kInvertKey, 1);
    startLevel(1, false);
    game.step(2);
    EXPECT_FLOAT_EQ(input().aimSensitivity, 2.0f);
    EXPECT_TRUE(input().invertY);

    ASSERT_TRUE(press("/Canvas/ChangeButton").pressed);  // on foot
    Transform& rifle = game.object("/Car/GunPlayer").transform();
    const glm::vec3 before = rifle.forward();
    input().queueKey("UpArrow", Input::Action::Down);
    // The key is held for half a second, long enough for the aim to move clearly more than the 0.1
    // margin checked below.
    game.step(30);
    input().queueKey("UpArrow", Input::Action::Up);
    game.step();
    EXPECT_LT(rifle.forward().y, before.y - 0.1f) << "inverted: up tilts the aim down";
}

// Click an action, press a key: the keys card binds it, stores it and shows it; Escape or the
// card closing keeps the old key; a stored key is bound as the next scene starts.
TEST_F(Controls, TheKeysCardBindsAnActionToTheNextKeyPressed) {
    gui().OnPause();
    ASSERT_TRUE(press("/Canvas/PausePanel/Controls").pressed);
    ASSERT_TRUE(press("/Canvas/ControlsPanel/Keys").pressed);
    game.step();
    ASSERT_TRUE(active("/Canvas/KeysPanel"));
    // Reads the button's label anew at each call, since binding changes it.
    auto label = [&](const char* action) { return game.component<Button>(std::string("/Canvas/KeysPanel/") + action).label; };
    EXPECT_EQ(label("run"), "Run: Left Shift");
    EXPECT_EQ(label("walkForward"), "Walk forward: W");

    // Presses the action's button, checks that it asks for a key, then sends the control. A failed
    // ASSERT in here leaves only the lambda, and the test goes on.
    auto bindNext = [&](const char* action, void (Input::*queue)(const std::string&, Input::Action), const char* control) {
        ASSERT_TRUE(press(std::string("/Canvas/KeysPanel/") + action).pressed);
        EXPECT_EQ(label(action).substr(label(action).find(':')), ": press a key");
        (input().*queue)(control, Input::Action::Tap);
        // One step for the tap's press and one for its release, so that no key is still held when
        // the next binding starts.
        game.step(2);
    };
    bindNext("run", &Input::queueControl, "Left Ctrl");
    EXPECT_EQ(label("run"), "Run: Left Ctrl");
    EXPECT_EQ(game.prefs().getString("controls.key.run"), "Left Ctrl");
    bindNext("fire", &Input::queueKey, "Mouse1");
    EXPECT_EQ(label("fire"), "Fire: Right mouse button") << "a mouse button binds as a key does";
    // The binding keeps the control's plain name; only the label shows it in words.
    EXPECT_EQ(input().bindings.find("fire")->control, "Mouse1");

    bindNext("walkForward", &Input::queueKey, "Escape");
    EXPECT_EQ(label("walkForward"), "Walk forward: W") << "Escape keeps the old key";
    // The card closes while zoom is waiting, so the Q that follows must not be taken. Zoom keeps
    // Mouse1, which fire now uses as well: two actions may share a control.
    ASSERT_TRUE(press("/Canvas/KeysPanel/zoom").pressed);
    ASSERT_TRUE(press("/Canvas/KeysPanel/Back").pressed);
    input().queueKey("Q", Input::Action::Tap);
    game.step(2);
    EXPECT_EQ(input().bindings.find("zoom")->control, "Mouse1") << "the card closed: no key was waited for";
    // An empty name means that no action is waiting for a key.
    EXPECT_EQ(game.component<ControlSettings>("/Canvas/Controls").waitingFor(), "");

    startLevel(1, false);
    game.step(2);
    input().queueControl("Left Ctrl", Input::Action::Down);
    game.step();
    EXPECT_TRUE(Input::action("run")) << "the stored key, in the next scene";
}

}  // namespace
