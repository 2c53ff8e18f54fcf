// Game code doing awkward things inside lifecycle calls: nothing dangles, nothing runs twice,
// nothing of a destroyed or deactivated object keeps running.
#include <gtest/gtest.h>

#include "platform/core/World.h"

using namespace kestravel;

namespace {

// Awkward components count their lifecycle calls in one shared record, and a static mode makes
// them destroy, hide or reparent objects from inside those calls. Tests choose the mode, build
// objects in a World, step it and then compare the counts and what is left of the object tree.
// Mode, target and counts are shared by all instances and outlive a test, so SetUp resets them.
// Two further systems cover services that join a world while it is stepping.
struct Counts {
    int awakes = 0, enables = 0, starts = 0, updates = 0, destroys = 0, delayed = 0;
};
Counts g;

class Awkward : public Component {
public:
    enum Mode { None, DestroySelfInAwake, HideSelfInAwake, ReparentInOnDestroy, DestroyOtherInOnDestroy };
    // Read when a lifecycle call runs, not when the component is made, so a mode for onDestroy has
    // to stay set until the step that destroys the object.
    static inline Mode mode = None;
    static inline GameObject* other = nullptr;

    void awake() override {
        ++g.awakes;
        if (mode == DestroySelfInAwake) gameObject().world().destroy(gameObject());
        if (mode == HideSelfInAwake) gameObject().setActive(false);
    }
    void onEnable() override { ++g.enables; }
    void start() override { ++g.starts; }
    void update() override { ++g.updates; }
    void onDestroy() override {
        ++g.destroys;
        if (mode == ReparentInOnDestroy && other) gameObject().setParent(other);
        if (mode == DestroyOtherInOnDestroy && other) gameObject().world().destroy(*other);
    }
    void delayedCall() { ++g.delayed; }
    static void describe(ClassInfo<Awkward>& c) { c.op("delayedCall", &Awkward::delayedCall); }
};

// A system that, on its first fixed step, brings another system into the frame.
struct LateSystem : System {};
struct EagerSystem : System {
    explicit EagerSystem(World& w) : world(w) {}
    void fixedStep() override {
        // The lookup keeps later fixed steps from adding a second LateSystem, which addSystem
        // would refuse with a logic_error.
        if (!world.findService<LateSystem>()) world.addSystem<LateSystem>();
    }
    World& world;
};

class LifecycleEdges : public ::testing::Test {
protected:
    void SetUp() override {
        if (!Registry::instance().find("Awkward")) Registry::instance().add<Awkward>("Awkward");
        Log::setEcho(false);
        g = {};
        Awkward::mode = Awkward::None;
        // Would otherwise still point at an object of the previous test's world.
        Awkward::other = nullptr;
    }
    // Gives the object two components, so a test also sees what happens to a second one after the
    // first has acted. The mode is set before they are added because awake runs inside
    // addComponent on an active object.
    GameObject& withAwkward(const std::string& name, Awkward::Mode mode, GameObject* parent = nullptr) {
        GameObject& o = world.createObject(name, parent);
        Awkward::mode = mode;
        o.addComponent<Awkward>();
        o.addComponent<Awkward>();
        return o;
    }
    World world;
};

TEST_F(LifecycleEdges, AnObjectDestroyedInAwakeNeverStartsOrUpdates) {
    withAwkward("doomed", Awkward::DestroySelfInAwake);
    world.stepFrames(3);
    EXPECT_EQ(g.starts, 0);
    EXPECT_EQ(g.updates, 0);
    EXPECT_EQ(world.find("/doomed"), nullptr);
}

TEST_F(LifecycleEdges, AnObjectThatHidesItselfInAwakeLeavesNothingRunning) {
    GameObject& o = withAwkward("shy", Awkward::HideSelfInAwake);
    EXPECT_FALSE(o.activeInHierarchy());
    // The first component hides the object from its awake, so it gets no onEnable; the second
    // joins an object that is already inactive and does not wake.
    EXPECT_EQ(g.awakes, 1) << "the pass stops once the object is inactive";
    EXPECT_EQ(g.enables, 0);
    world.stepFrames(2);
    EXPECT_EQ(g.updates, 0);
}

TEST_F(LifecycleEdges, ReparentingADoomedObjectIsRefused) {
    GameObject& keep = world.createObject("keep");
    Awkward::other = &keep;
    withAwkward("doomed", Awkward::ReparentInOnDestroy);
    world.destroy(*world.find("/doomed"));
    world.stepFrames(2);
    EXPECT_TRUE(keep.children().empty());
    // Both components of the doomed object ask to move it under keep. Neither request may rescue
    // it, so keep is the one object left.
    EXPECT_EQ(world.allObjects().size(), 1u);
}

TEST_F(LifecycleEdges, ACycleOfParentsIsRefused) {
    GameObject& a = world.createObject("a");
    GameObject& b = world.createObject("b", &a);
    // b is already a child of a, so this would close a loop; the next line tries the shortest
    // loop, an object under itself. Both calls leave the tree as it was, without throwing.
    a.setParent(&b);
    a.setParent(&a);
    EXPECT_EQ(a.parent(), nullptr);
    EXPECT_EQ(b.parent(), &a);
    EXPECT_EQ(b.path(), "/a/b");
}

TEST_F(LifecycleEdges, OnDestroyRunsOnceWhenOneDestroyedObjectDestroysAnother) {
    GameObject& second = world.createObject("second");
    Awkward::mode = Awkward::None;
    second.addComponent<Awkward>();
    Awkward::other = &second;
    // The mode is shared, so second also asks for its own destruction from its onDestroy. With the
    // two requests from first that makes three, and its onDestroy must still run once.
    GameObject& first = withAwkward("first", Awkward::DestroyOtherInOnDestroy);
    world.destroy(first);
    world.step();
    EXPECT_EQ(g.destroys, 3) << "two on first, one on second";
    EXPECT_TRUE(world.roots().empty());
}

TEST_F(LifecycleEdges, AServiceMadeDuringTheFixedStepJoinsSafely) {
    world.addSystem<EagerSystem>(world);
    world.stepFrames(3);
    EXPECT_NE(world.findService<LateSystem>(), nullptr);
}

// Lookups go by a number per service type shared by every world: a world finds only its own.
TEST_F(LifecycleEdges, AWorldFindsOnlyTheServicesItWasGiven) {
    // Has no System base: addSystem takes a plain type as a service too.
    struct OnlyInOne {};
    World other;
    OnlyInOne& mine = world.addSystem<OnlyInOne>();
    EXPECT_EQ(world.findService<OnlyInOne>(), &mine);
    EXPECT_EQ(other.findService<OnlyInOne>(), nullptr);
    EXPECT_THROW(other.service<OnlyInOne>(), std::logic_error);
    EXPECT_THROW(world.addSystem<OnlyInOne>(), std::logic_error) << "one of a kind per world";
    EXPECT_EQ(other.findService<LateSystem>(), nullptr);
    other.addSystem<LateSystem>();
    // Asked after the other world has gained a LateSystem, so a lookup that leaked between worlds
    // would find it here.
    EXPECT_EQ(world.findService<LateSystem>(), nullptr);
}

TEST_F(LifecycleEdges, AZeroSecondDelayedCallWaitsWhileTimeStandsStill) {
    GameObject& o = withAwkward("o", Awkward::None);
    Time::setTimeScale(0);
    // The object carries two Awkward components, but getComponent returns one, so a single delayed
    // call is expected once time runs again.
    o.getComponent<Awkward>()->invoke("delayedCall", 0);
    world.stepFrames(5);
    EXPECT_EQ(g.delayed, 0);
    Time::setTimeScale(1);
    world.step();
    EXPECT_EQ(g.delayed, 1);
}

}  // namespace
