// Named actions read through their bindings: held by the player's control or a fixed one, never
// by a key a pad only stands in for; a new control is stored and comes back from the stored
// preferences; the look motion lasts one frame; a shortcut presses its button only while it
// shows and play runs.
#include <gtest/gtest.h>

#include "platform/core/EngineComponents.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/time/Clock.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Shortcut.h"

using namespace kestravel;

namespace {

class Actions : public ::testing::Test {
protected:
    void SetUp() override {
        registerEngineComponents();
        Log::setEcho(false);
    }
    // Events are queued on this world's Input, while actions are read through static calls.
    Input& input() { return world.service<Input>(); }
    World world;
};

TEST_F(Actions, AnActionIsHeldByItsControlsAndNotByAStandInKey) {
    struct Case {
        const char* what;
        void (Input::*queue)(const std::string&, Input::Action);
        const char* name;
        bool fires;
    };
    // The rows rely on the default bindings of "fire" in a fresh world.
    const Case cases[] = {
        {"the player's key", &Input::queueKey, "Space", true},
        {"a fixed mouse button", &Input::queueKey, "Mouse0", true},
        {"a fixed pad button", &Input::queueControl, "Pad A", true},
        {"a pad standing in for Space", &Input::queueStandIn, "Space", false},
        {"another key", &Input::queueKey, "Q", false},
    };
    for (const Case& c : cases) {
        (input().*c.queue)(c.name, Input::Action::Down);
        // A queued event takes effect at the next step. The second step keeps the control held to
        // show that the down edge has gone, and the third takes in the release, so the next row
        // starts with nothing held.
        world.step();
        EXPECT_EQ(Input::actionDown("fire"), c.fires) << c.what;
        EXPECT_EQ(Input::action("fire"), c.fires) << c.what;
        world.step();
        EXPECT_FALSE(Input::actionDown("fire")) << c.what << ": down for one frame only";
        (input().*c.queue)(c.name, Input::Action::Up);
        world.step();
        EXPECT_FALSE(Input::action("fire")) << c.what;
    }
    input().queueStandIn("Space", Input::Action::Down);
    world.step();
    EXPECT_TRUE(input().keyHeld("Space")) << "the game still sees the key a pad stands in for";
    EXPECT_FALSE(Input::action("nosuchaction"));
}

TEST_F(Actions, ANewControlIsStoredAndComesBackFromThePreferences) {
    Bindings& bindings = input().bindings;
    ASSERT_TRUE(bindings.rebind("run", "Left Ctrl", world.prefs()));
    // The stored name sits under "controls.key." followed by the action's name, which is also
    // where load looks for it.
    EXPECT_EQ(world.prefs().getString("controls.key.run"), "Left Ctrl");
    // An unknown action or an empty control name is refused, and "run" keeps the control it was
    // just given, as the next step shows.
    EXPECT_FALSE(bindings.rebind("nosuchaction", "X", world.prefs()));
    EXPECT_FALSE(bindings.rebind("run", "", world.prefs()));

    input().queueControl("Left Ctrl", Input::Action::Down);
    world.step();
    EXPECT_TRUE(Input::action("run"));
    EXPECT_EQ(input().controlsDown(), std::vector<std::string>{"Left Ctrl"});

    // A new Bindings holds the defaults until load is called, so the change made above can reach
    // it only through the preferences.
    Bindings fresh;
    EXPECT_EQ(fresh.find("run")->control, "Left Shift");
    world.prefs().setString("controls.key.walkForward", "");
    fresh.load(world.prefs());
    EXPECT_EQ(fresh.find("run")->control, "Left Ctrl");
    EXPECT_EQ(fresh.find("walkForward")->control, "W") << "an empty stored name keeps the default";
    EXPECT_EQ(fresh.find("run")->fixed, bindings.find("run")->fixed) << "the fixed controls stay";
}

TEST_F(Actions, TheLookMotionOfTheQueueLastsOneFrame) {
    // Motions queued before one step add up: 3 + 1 = 4 and -2 + 0 = -2. Nothing is queued for the
    // second step, so it reads zero.
    input().queueLook(3, -2);
    input().queueLook(1, 0);
    world.step();
    EXPECT_EQ(input().lookDelta(), glm::vec2(4, -2));
    world.step();
    EXPECT_EQ(input().lookDelta(), glm::vec2(0, 0));
}

class Presses : public Component {
public:
    int count = 0;
    void bump() { ++count; }
    static void describe(ClassInfo<Presses>& c) { c.op("bump", &Presses::bump); }
};

TEST_F(Actions, AShortcutPressesItsButtonOnlyWhileItShowsAndPlayRuns) {
    if (!Registry::instance().find("Presses")) Registry::instance().add<Presses>("Presses");
    // The group is on the parent and the button on its child, so hiding the group must reach the
    // button through the hierarchy.
    GameObject& canvas = world.createObject("Canvas");
    CanvasGroup* group = canvas.addComponent<CanvasGroup>();
    GameObject& object = world.createObject("Change", &canvas);
    Presses* presses = object.addComponent<Presses>();
    Button* button = object.addComponent<Button>();
    // A binding names the target object, its component, the operation and the argument. The names
    // are looked up as text, so they must match the registered class and its described operation;
    // nullptr goes with an operation that takes no argument.
    button->onClick = {{&object, "Presses", "bump", nullptr}};
    object.addComponent<Shortcut>()->action = "changeMode";
    struct Case {
        bool shown;
        float timeScale;
        bool interactable;
        int presses;
    };
    // The first row meets every condition and each other row takes away exactly one, so a failure
    // points to the condition that was ignored.
    for (const Case& c : {Case{true, 1, true, 1}, Case{false, 1, true, 0}, Case{true, 0, true, 0}, Case{true, 1, false, 0}}) {
        group->shown = c.shown;
        button->interactable = c.interactable;
        world.clock().timeScale = c.timeScale;
        presses->count = 0;
        input().queueKey("E", Input::Action::Tap);
        world.step();
        // The tap goes down in the first step and comes up in this one. That leaves E released for
        // the next row, and also shows that one tap gives no second press.
        world.step();
        EXPECT_EQ(presses->count, c.presses)
            << "shown " << c.shown << ", time scale " << c.timeScale << ", interactable " << c.interactable;
    }
}

}  // namespace
