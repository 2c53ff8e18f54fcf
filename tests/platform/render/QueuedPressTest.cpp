// A click on an on-screen control is applied in the next frame's input step: a button's press
// runs through Button::press() then, so it still checks that the button is active and
// interactable, and a destroyed button is skipped.
#include <gtest/gtest.h>

#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "tests/platform/render/RenderTestWorld.h"

using namespace kestravel;

namespace {

// Writes presses and updates into one list with their frame numbers, so a test can check both the
// order and the frame by comparing strings.
class PressLog : public Component {
public:
    std::vector<std::string> lines;
    void pressed() { lines.push_back("pressed in frame " + std::to_string(gameObject().world().clock().frame)); }
    // Lets a test act late in a frame, after the updates; empty unless set.
    std::function<void()> lateHook;
    void update() override { lines.push_back("update " + std::to_string(gameObject().world().clock().frame)); }
    void lateUpdate() override {
        if (lateHook) lateHook();
    }
    // Publishes pressed() under the name by which the button's onClick entry calls it.
    static void describe(ClassInfo<PressLog>& c) { c.op("pressed", &PressLog::pressed); }
};

class QueuedPress : public ::testing::Test {
protected:
    void SetUp() override {
        // The registry is shared by all tests in the process while SetUp runs before each one, so
        // the class is added only the first time.
        if (!Registry::instance().find("PressLog")) Registry::instance().add<PressLog>("PressLog");
        log = world.createObject("log").addComponent<PressLog>();
        button = world.createObject("button").addComponent<Button>();
        button->onClick = {{&log->gameObject(), "PressLog", "pressed", nullptr}};
        // Uses up frame 1 and drops its log line, which is why the first step in a test is frame
        // 2.
        world.step();
        log->lines.clear();
    }
    Input& input() { return world.service<Input>(); }
    // Owns the objects behind both pointers below; button dangles once a test has had its object
    // destroyed.
    World world{renderWorldOptions()};
    PressLog* log = nullptr;
    Button* button = nullptr;
};

TEST_F(QueuedPress, RunsInTheNextInputStepBeforeUpdates) {
    input().queuePress(*button);
    EXPECT_TRUE(log->lines.empty()) << "nothing happens at the click itself";
    world.step();
    EXPECT_EQ(log->lines, (std::vector<std::string>{"pressed in frame 2", "update 2"}));
    log->lines.clear();
    world.step();
    EXPECT_EQ(log->lines, (std::vector<std::string>{"update 3"})) << "a press is applied once";
}

TEST_F(QueuedPress, StillChecksTheButtonWhenApplied) {
    struct Case {
        const char* what;
        std::function<void()> between;
    };
    const Case cases[] = {
        {"made not interactable", [&] { button->interactable = false; }},
        {"deactivated", [&] { button->gameObject().setActive(false); }},
    };
    for (const Case& c : cases) {
        // Undoes what the previous case changed, so each case starts from a button that could be
        // pressed.
        button->interactable = true;
        button->gameObject().setActive(true);
        input().queuePress(*button);
        c.between();
        log->lines.clear();
        world.step();
        // The one line left is the log's own update; a press would make it two.
        EXPECT_EQ(log->lines.size(), 1u) << "a button " << c.what << " after the click is not pressed";
    }
}

TEST_F(QueuedPress, ButtonDestroyedBeforeTheInputStepIsSkipped) {
    // As the window does: the click is seen while drawing, late in a frame whose end destroys the button.
    log->lateHook = [&] {
        input().queuePress(*button);
        world.destroy(button->gameObject());
        log->lateHook = nullptr;
    };
    // Frame 2 queues the press in its late update and destroys the button at its end, so the press
    // comes due in frame 3 without a target.
    world.step();
    ASSERT_EQ(world.find("/button"), nullptr);
    log->lines.clear();
    world.step();
    EXPECT_EQ(log->lines, (std::vector<std::string>{"update 3"}));
}

TEST_F(QueuedPress, ButtonDestroyedLaterInTheFrameIsStillPressed) {
    input().queuePress(*button);
    world.destroy(button->gameObject());
    world.step();
    EXPECT_EQ(log->lines.front(), "pressed in frame 2") << "destroying waits for the frame's end";
}

TEST_F(QueuedPress, ActionsRunInOrderAndOneQueuedByAnotherWaitsAFrame) {
    std::vector<std::string> order;
    input().queueAction([&] { order.push_back("first"); });
    // The action queued from inside this one must not join the batch being run: the first step
    // yields two entries, the second adds the third.
    input().queueAction([&] {
        order.push_back("second");
        input().queueAction([&] { order.push_back("queued by second"); });
    });
    world.step();
    EXPECT_EQ(order, (std::vector<std::string>{"first", "second"}));
    world.step();
    EXPECT_EQ(order.back(), "queued by second");
}

TEST_F(QueuedPress, KeysOfTheSameFrameAreSeenByThePress) {
    bool escapeSeen = false;
    input().queueKey("Escape", Input::Action::Tap);
    // The tap is queued first, but the press would see it because key states are set before
    // actions run, within the same step.
    input().queueAction([&] { escapeSeen = Input::getKeyDown("Escape"); });
    world.step();
    EXPECT_TRUE(escapeSeen) << "an action runs after the frame's key states are set";
}

}  // namespace
