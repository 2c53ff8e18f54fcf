// Buttons run their bound operations only while active and interactable; input fields keep
// their character limit; keys are this frame's; the GUI records what onGUI drew.
#include <gtest/gtest.h>

#include "platform/core/EngineComponents.h"
#include "platform/core/World.h"
#include "platform/gui/Gui.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/InputField.h"

using namespace kestravel;

namespace {

class Counter : public Component {
public:
    int presses = 0;
    int lastLevel = 0;
    // Entries follow the order of the checks in update: Escape before Q and, for one key, down
    // before up. The expected lists in the tests depend on this order.
    std::vector<std::string> keysSeen;
    void bump() { ++presses; }
    void level(int n) { lastLevel = n; }
    void update() override {
        for (const char* key : {"Escape", "Q"}) {
            if (Input::getKeyDown(key)) keysSeen.push_back(std::string(key) + " down");
            if (Input::getKeyUp(key)) keysSeen.push_back(std::string(key) + " up");
        }
    }
    // Each begin needs its matching end, innermost first, because the nesting becomes the recorded
    // tree: the area holds the vertical group, which holds the title and a horizontal group with
    // two labels.
    void onGUI() override {
        Gui& gui = Gui::current();
        gui.beginArea({10, 20, 300, 200});
        gui.beginVertical();
        gui.label("Best players", {32, {1, 0.5f, 0, 1}});
        gui.beginHorizontal();
        gui.label("bob");
        gui.label("15");
        gui.endHorizontal();
        gui.endVertical();
        gui.endArea();
    }
    static void describe(ClassInfo<Counter>& c) { c.op("bump", &Counter::bump).op("level", &Counter::level); }
};

class UiInput : public ::testing::Test {
protected:
    void SetUp() override {
        registerEngineComponents();
        if (!Registry::instance().find("Counter")) Registry::instance().add<Counter>("Counter");
        Log::setEcho(false);
        counter = world.createObject("counter").addComponent<Counter>();
        // The button sits under a panel so that a test can make it inactive through its parent
        // while its own active flag stays set.
        GameObject& panel = world.createObject("panel");
        button = world.createObject("button", &panel).addComponent<Button>();
        // Two bindings, one without an argument and one that passes 7, so a press shows both that
        // all bindings run and that the argument arrives.
        button->onClick = {{&counter->gameObject(), "Counter", "bump", nullptr},
                           {&counter->gameObject(), "Counter", "level", 7}};
    }
    World world;
    Counter* counter = nullptr;
    Button* button = nullptr;
};

TEST_F(UiInput, ButtonRunsItsBindingsOnlyWhileActiveAndInteractable) {
    struct Case {
        bool panelActive, interactable, pressed;
        const char* reason;
    };
    // In the last row both conditions fail and the reason is "inactive", so the active check comes
    // before the interactable one.
    for (const Case& c : {Case{true, true, true, ""}, Case{false, true, false, "inactive"},
                          Case{true, false, false, "not interactable"}, Case{false, false, false, "inactive"}}) {
        counter->presses = 0;
        counter->lastLevel = 0;
        button->gameObject().parent()->setActive(c.panelActive);
        button->interactable = c.interactable;
        PressResult r = button->press();
        EXPECT_EQ(r.pressed, c.pressed);
        EXPECT_EQ(r.reason, c.reason);
        EXPECT_EQ(counter->presses, c.pressed ? 1 : 0);
        EXPECT_EQ(counter->lastLevel, c.pressed ? 7 : 0) << "a binding passes its argument";
    }
}

// Bindings set at run time escape the scene check; a press that comes back to its button stops
// there, once, with a warning, and every other binding still runs.
TEST_F(UiInput, APressThatComesBackToItsButtonStopsWithAWarning) {
    // The press goes from button to counter, then to other, and from there back to button, where
    // it is stopped. The counter therefore rises by one, and the outer press still reports
    // success.
    Button* other = world.createObject("other").addComponent<Button>();
    other->onClick = {{&button->gameObject(), "Button", "press", nullptr}};
    button->onClick.push_back({&other->gameObject(), "Button", "press", nullptr});
    // Counting from here makes the check exact: the whole round trip adds a single line.
    const size_t logged = Log::lines().size();
    EXPECT_TRUE(button->press().pressed);
    EXPECT_EQ(counter->presses, 1);
    ASSERT_EQ(Log::lines().size(), logged + 1);
    EXPECT_EQ(Log::lines().back(), "warning: button /panel/button: pressed again from its own press; stopped");
    EXPECT_TRUE(button->press().pressed) << "the guard is released after the press";
    EXPECT_EQ(counter->presses, 2);
}

TEST_F(UiInput, AnIntegerArgumentBeyond32BitsIsRefused) {
    // One past each end of the 32-bit range, then the largest unsigned 64-bit value, which would
    // become -1 if it were simply cut down to 32 bits.
    for (const nlohmann::json& arg : {nlohmann::json(2147483648LL), nlohmann::json(-2147483649LL),
                                     nlohmann::json(18446744073709551615ULL)}) {
        const auto error = callOperation(*counter, "level", arg);
        ASSERT_TRUE(error) << arg;
        EXPECT_EQ(*error, "Counter.level takes a 32-bit integer, got an integer");
    }
    // The field still has its first value, so a refused argument never reached the method. The
    // largest 32-bit value is then accepted.
    EXPECT_EQ(counter->lastLevel, 0);
    EXPECT_EQ(callOperation(*counter, "level", 2147483647), std::nullopt);
    EXPECT_EQ(counter->lastLevel, 2147483647);
}

TEST_F(UiInput, ButtonCanShowOrHideAnObject) {
    GameObject& dialog = world.createObject("dialog");
    dialog.setActive(false);
    // The component name "GameObject" addresses the object itself. The dialog is inactive at this
    // point, so a binding must also work on an inactive target.
    button->onClick = {{&dialog, "GameObject", "SetActive", true}};
    EXPECT_TRUE(button->press().pressed);
    EXPECT_TRUE(dialog.activeSelf());
    button->onClick = {{&dialog, "GameObject", "SetActive", false}};
    button->press();
    EXPECT_FALSE(dialog.activeSelf());
}

TEST_F(UiInput, InputFieldKeepsItsCharacterLimit) {
    InputField* field = world.createObject("field").addComponent<InputField>();
    field->characterLimit = 4;
    EXPECT_EQ(field->type("hunter"), "hunt");
    // Typing replaces the earlier text, or "hunt" would already fill the limit. The four letters
    // kept take 8 bytes in UTF-8; a limit of 4 bytes would leave only two of them.
    EXPECT_EQ(field->type("äöüßx"), "äöüß") << "the limit counts characters, not bytes";
    // Zero means no limit, not an empty field.
    field->characterLimit = 0;
    EXPECT_EQ(field->type("no limit at all"), "no limit at all");
}

TEST_F(UiInput, KeysBelongToTheFrameAfterTheyAreQueued) {
    world.step();
    world.service<Input>().queueKey("Escape", Input::Action::Tap);
    world.service<Input>().queueKey("Q", Input::Action::Down);
    // Queued events stay unseen until the next step.
    EXPECT_TRUE(counter->keysSeen.empty());
    world.step();
    EXPECT_EQ(counter->keysSeen, (std::vector<std::string>{"Escape down", "Q down"}));
    counter->keysSeen.clear();
    world.step();
    EXPECT_EQ(counter->keysSeen, (std::vector<std::string>{"Escape up"})) << "a tap releases on the next frame; Q stays held";
    EXPECT_TRUE(Input::getKey("Q"));
    counter->keysSeen.clear();
    // Q is still held, but holding gives no further down or up.
    world.step();
    EXPECT_TRUE(counter->keysSeen.empty());
}

TEST_F(UiInput, UnderACoverTheBackKeyNeverGoesDownButOtherKeysAndReleasesDo) {
    bool covered = false;
    Input& input = world.service<Input>();
    // The cover is a callback that reads the local by reference, so changing `covered` takes
    // effect without setting it again. The local must outlive every step made with this cover.
    input.setCover([&] { return covered; });
    world.step();
    // Escape goes down before the cover appears, so that there is a held key to release under it.
    input.queueKey("Escape", Input::Action::Down);
    world.step();
    counter->keysSeen.clear();

    covered = true;
    input.queueKey("Escape", Input::Action::Up);
    // In one frame the release gets through, this tap's press is held back, and Q passes as usual.
    input.queueKey("Escape", Input::Action::Tap);
    input.queueKey("Q", Input::Action::Tap);
    world.step();
    EXPECT_EQ(counter->keysSeen, (std::vector<std::string>{"Escape up", "Q down"})) << "a held back key still comes up";
    input.queueKey("Escape", Input::Action::Down);
    world.step();
    EXPECT_FALSE(Input::getKey("Escape"));

    covered = false;
    // Also drops the "Q up" that the last step recorded when Q's tap ended, leaving only Escape to
    // be seen.
    counter->keysSeen.clear();
    input.queueKey("Escape", Input::Action::Tap);
    world.step();
    EXPECT_EQ(counter->keysSeen, (std::vector<std::string>{"Escape down"})) << "uncovered, the back key works again";
}

TEST_F(UiInput, GuiRecordsAreasGroupsAndStyledLabels) {
    world.step();
    const auto& frame = world.service<Gui>().lastFrame();
    ASSERT_EQ(frame.size(), 1u);
    EXPECT_EQ(frame[0]["kind"], "area");
    // JSON numbers compare by value, so these integers match coordinates recorded as floating
    // point.
    EXPECT_EQ(frame[0]["rect"], nlohmann::json::array({10, 20, 300, 200}));
    const auto& vertical = frame[0]["children"][0];
    EXPECT_EQ(vertical["kind"], "vertical");
    EXPECT_EQ(vertical["children"][0]["text"], "Best players");
    EXPECT_EQ(vertical["children"][0]["fontSize"], 32);
    EXPECT_EQ(vertical["children"][0]["color"], nlohmann::json::array({1, 0.5, 0, 1}));
    EXPECT_EQ(vertical["children"][1]["kind"], "horizontal");
    // The labels come as one flat list in drawing order, whatever group they are in.
    EXPECT_EQ(world.service<Gui>().lastLabels(), (std::vector<std::string>{"Best players", "bob", "15"}));
}

}  // namespace
