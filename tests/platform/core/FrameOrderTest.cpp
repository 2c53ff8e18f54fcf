// The lifecycle and the fixed frame order, pinned down with components that record each call.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/EngineComponents.h"
#include "platform/core/World.h"

using namespace kestravel;

namespace {

// Components append "id.call" strings to this one list, and the tests compare it with the exact
// sequence they expect. A test sets up objects, empties the list with take, steps the world and
// takes again, so a list covers just the calls since the previous take. The list outlives a test
// and is cleared in SetUp. World time moves by a fixed 0.02 s a step unless step is given a time,
// which makes the number of fixed steps predictable.
std::vector<std::string> g_calls;

class Recorder : public Component {
public:
    std::string id = "r";
    void awake() override { g_calls.push_back(id + ".awake"); }
    void onEnable() override { g_calls.push_back(id + ".onEnable"); }
    void onDisable() override { g_calls.push_back(id + ".onDisable"); }
    void start() override { g_calls.push_back(id + ".start"); }
    void fixedUpdate() override { g_calls.push_back(id + ".fixedUpdate"); }
    void update() override { g_calls.push_back(id + ".update"); }
    void lateUpdate() override { g_calls.push_back(id + ".lateUpdate"); }
    void onGUI() override { g_calls.push_back(id + ".onGUI"); }
    void onDestroy() override { g_calls.push_back(id + ".onDestroy"); }
    void delayed() { g_calls.push_back(id + ".delayed"); }
    // The part before co_await runs inside startCoroutine itself. The rest runs in the next step,
    // after update and delayed calls and before lateUpdate.
    Routine routine() {
        g_calls.push_back(id + ".routine-begin");
        co_await nextFrame();
        g_calls.push_back(id + ".routine-resumed");
    }
    // The names given here are what invoke and startCoroutine look up in the tests.
    static void describe(ClassInfo<Recorder>& c) {
        c.field("id", &Recorder::id).op("delayed", &Recorder::delayed).routine("routine", &Recorder::routine);
    }
};

// Activates another object from inside its update, as game code does mid-frame.
class Activator : public Component {
public:
    Ref<GameObject> target;
    void update() override {
        g_calls.push_back("activator.update");
        setActive(target, true);
    }
    static void describe(ClassInfo<Activator>& c) { c.field("target", &Activator::target); }
};

class FrameOrder : public ::testing::Test {
protected:
    void SetUp() override {
        registerEngineComponents();
        // The registry is one instance shared by the tests of the process, while SetUp runs for
        // each of them, so the two classes are added just once.
        if (!Registry::instance().find("Recorder")) {
            Registry::instance().add<Recorder>("Recorder");
            Registry::instance().add<Activator>("Activator");
        }
        g_calls.clear();
        Log::setEcho(false);
    }
    // Adds the recorder while the object is inactive, so that it wakes under its own id.
    Recorder& addRecorder(GameObject& o, const std::string& id) {
        const bool active = o.activeSelf();
        // On an active object addComponent wakes the recorder at once, and it would log "r.awake"
        // before its id is set.
        o.setActive(false);
        auto* r = o.addComponent<Recorder>();
        r->id = id;
        // Puts back the state found on entry, so a recorder added to a sleeping object goes on
        // sleeping.
        o.setActive(active);
        return *r;
    }
    // Calls since the last take, as one list.
    std::vector<std::string> take() { return std::exchange(g_calls, {}); }
    World world{[] {
        WorldOptions o;
        o.frameTime = 0.02;  // exactly one fixed step per frame
        return o;
    }()};
};

TEST_F(FrameOrder, OneFrameRunsEveryPhaseInOrder) {
    GameObject& o = world.createObject("a");
    Recorder& r = addRecorder(o, "a");
    EXPECT_EQ(take(), (std::vector<std::string>{"a.awake", "a.onEnable"}));
    // A delay of 0 does not run the call here; it waits for the delayed phase of the next step.
    r.invoke("delayed", 0);
    r.startCoroutine("routine");
    EXPECT_EQ(take(), (std::vector<std::string>{"a.routine-begin"}));

    world.step();
    EXPECT_EQ(take(), (std::vector<std::string>{"a.start", "a.fixedUpdate", "a.update", "a.delayed",
                                                "a.routine-resumed", "a.lateUpdate", "a.onGUI"}));
    // start, the delayed call and the rest of the routine have had their one run and must not come
    // back.
    world.step();
    EXPECT_EQ(take(), (std::vector<std::string>{"a.fixedUpdate", "a.update", "a.lateUpdate", "a.onGUI"}));
}

TEST_F(FrameOrder, ComponentActivatedMidFrameWakesAtOnceAndStartsNextFrame) {
    GameObject& sleeper = world.createObject("sleeper");
    sleeper.setActive(false);
    addRecorder(sleeper, "s");
    GameObject& a = world.createObject("activator");
    a.addComponent<Activator>()->target = &sleeper;
    EXPECT_TRUE(take().empty()) << "an inactive object does not wake";

    world.step();
    // Activated during the update phase, the sleeper gets awake and onEnable within the setActive
    // call, but no start, update or lateUpdate for the rest of this frame.
    EXPECT_EQ(take(), (std::vector<std::string>{"activator.update", "s.awake", "s.onEnable"}));
    world.step();
    EXPECT_EQ(take(), (std::vector<std::string>{"s.start", "s.fixedUpdate", "s.update", "activator.update",
                                                "s.lateUpdate", "s.onGUI"}));
}

TEST_F(FrameOrder, DeactivationAndDestroyLeaveTheFrame) {
    GameObject& parent = world.createObject("parent");
    GameObject& child = world.createObject("child", &parent);
    addRecorder(child, "c");
    world.step();
    // Drops the calls of waking and of the first frame, so that the next take shows what
    // deactivation alone causes.
    take();
    parent.setActive(false);
    EXPECT_FALSE(child.activeInHierarchy());
    // A child keeps its own flag when a parent is switched off; just its state in the hierarchy
    // changes. That is how it comes back with the parent below.
    EXPECT_TRUE(child.activeSelf());
    EXPECT_EQ(take(), (std::vector<std::string>{"c.onDisable"}));
    world.step();
    EXPECT_TRUE(take().empty());

    parent.setActive(true);
    Ref<GameObject> handle = &child;
    world.destroy(parent);
    EXPECT_TRUE(handle) << "destroying is deferred to the end of the frame";
    world.step();
    EXPECT_FALSE(handle);
    auto calls = take();
    // Reactivation has logged calls of its own before this, so only the last entry is compared.
    EXPECT_EQ(calls.back(), "c.onDestroy");
    EXPECT_EQ(world.find("/parent"), nullptr);
}

TEST_F(FrameOrder, DestroyAfterDelayUsesScaledTime) {
    GameObject& o = world.createObject("doomed");
    Ref<GameObject> handle = &o;
    world.destroy(o, 0.1f);
    Time::setTimeScale(0);
    // 20 frames would be 0.4 s of unscaled time, well past the delay of 0.1 s.
    world.stepFrames(20);
    EXPECT_TRUE(handle);
    Time::setTimeScale(1);
    // Four frames make 0.08 s of scaled time, still short of 0.1; the fifth step reaches it.
    world.stepFrames(4);
    EXPECT_TRUE(handle);
    world.step();
    EXPECT_FALSE(handle);
}

TEST_F(FrameOrder, EmptyHandleCallIsSkippedWithWarning) {
    Ref<GameObject> handle;
    {
        // The reference goes out of scope together with the object it names, and just the handle
        // is left to ask.
        GameObject& o = world.createObject("gone");
        handle = &o;
        world.destroy(o);
        world.step();
    }
    // Removes earlier lines, so the two counted below are one for each skipped call.
    Log::clear();
    setActive(handle, true);
    bool ran = handle.with("test call", [](GameObject&) {});
    EXPECT_FALSE(ran);
    ASSERT_EQ(Log::lines().size(), 2u);
    EXPECT_EQ(Log::lines()[0], "warning: empty handle: setActive skipped");
}

TEST_F(FrameOrder, FixedStepsFollowScaledTime) {
    GameObject& o = world.createObject("a");
    addRecorder(o, "a");
    auto fixedCount = [&] {
        auto calls = take();
        return std::count(calls.begin(), calls.end(), "a.fixedUpdate");
    };
    world.step(0.05);
    EXPECT_EQ(fixedCount(), 2);  // 0.05 s holds two 0.02 s steps, 0.01 s carried over
    world.step(0.03);
    // The 0.01 s carried over and the new 0.03 s make 0.04 s, two steps with nothing left.
    EXPECT_EQ(fixedCount(), 2);
    Time::setTimeScale(0);
    world.step(0.05);
    EXPECT_EQ(fixedCount(), 0);
    world.step(1.0);  // capped at 1/3 s
    Time::setTimeScale(1);
    world.step(1.0);
    // 1/3 s holds 16 steps of 0.02 s, with about 0.013 s over. The count also spans the step taken
    // at time scale 0, which adds none.
    EXPECT_EQ(fixedCount(), 16);
}

}  // namespace
