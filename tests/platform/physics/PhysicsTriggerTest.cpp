/*
 * Steps a physics world holding trigger boxes and checks the events each step leaves behind. A
 * test places bodies, steps, and compares triggerEvents() with events built by stay() and leave();
 * a change made between steps is expected to show in the next one. An overlapping pair gives Stay
 * on every step, then a single Leave when it ends, unless the trigger itself was removed.
 * ElementsAre compares order as well as content, so the tests also pin the order of events.
 */
#include <cmath>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "tests/platform/physics/PhysicsTestSupport.h"

using namespace kestravel;

using Event = PhysicsWorld::TriggerEvent;

void PrintTo(const Event& e, std::ostream* os) {
    *os << "{trigger " << e.trigger << ", other " << e.other << ", "
        << (e.kind == Event::Stay ? "Stay" : "Leave") << ", data " << e.otherUserData << "}";
}

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// glm's quaternion constructor takes w first, so this is no rotation.
const glm::quat kIdentity(1.0f, 0.0f, 0.0f, 0.0f);

// The data defaults to 0, which is what the tests expect for a body that was given none.
Event stay(BodyId trigger, BodyId other, uint64_t data = 0) { return {trigger, other, Event::Stay, data}; }
Event leave(BodyId trigger, BodyId other, uint64_t data = 0) { return {trigger, other, Event::Leave, data}; }

// Takes the description by value, so it can wrap a helper's result inside the call to add().
BodyDesc withData(BodyDesc desc, uint64_t data) {
    desc.userData = data;
    return desc;
}

class PhysicsTrigger : public PhysicsWorldTest {};

// The two boxes coincide, so an empty list shows that overlaps are worked out by a step and not by
// add().
TEST_F(PhysicsTrigger, NothingBeforeTheFirstStep) {
    world.add(triggerBox({0, 0, 0}));
    world.add(staticBox({0, 0, 0}));
    EXPECT_THAT(world.triggerEvents(), IsEmpty());
}

TEST_F(PhysicsTrigger, StaysOnEveryStepThenLeavesOnce) {
    BodyId zone = world.add(triggerBox({0, 0, 0}, glm::vec3(2.0f)));
    BodyId deer = world.add(withData(staticBox({10, 0, 0}), 77));
    world.step(kStep);
    EXPECT_THAT(world.triggerEvents(), IsEmpty());

    // The box now spans 0.5 to 1.5 along x, inside the zone's reach of 2; at 10 it was far
    // outside.
    world.setPose(deer, {1, 0, 0}, kIdentity);
    for (int i = 0; i < 3; ++i) {
        world.step(kStep);
        EXPECT_THAT(world.triggerEvents(), ElementsAre(stay(zone, deer, 77))) << "step " << i;
    }

    world.setPose(deer, {10, 0, 0}, kIdentity);
    world.step(kStep);
    EXPECT_THAT(world.triggerEvents(), ElementsAre(leave(zone, deer, 77)));
    world.step(kStep);
    EXPECT_THAT(world.triggerEvents(), IsEmpty());
}

// The third box starts at 4.5, past the zone's edge at 2. Gravity is off so that the dynamic box
// stays put, and the events are expected in the order the bodies were added.
TEST_F(PhysicsTrigger, ReportsEveryOverlappingBodyAndOnlyThose) {
    BodyId zone = world.add(triggerBox({0, 0, 0}, glm::vec3(2.0f)));
    BodyId a = world.add(staticBox({1, 0, 0}));
    world.add(staticBox({5, 0, 0}));
    BodyId b = world.add(dynamicBox({-1, 0, 0}));
    world.setGravity({0, 0, 0});
    world.step(kStep);
    EXPECT_THAT(world.triggerEvents(), ElementsAre(stay(zone, a), stay(zone, b)));
}

// One body leaving as another arrives in the same step: the leave comes first, so a receiver that
// shows something on stay and hides it on leave ends the step showing it.
TEST_F(PhysicsTrigger, AnArrivalInTheStepOfALeaveComesAfterIt) {
    BodyId zone = world.add(triggerBox({0, 0, 0}, glm::vec3(2.0f)));
    BodyId seat = world.add(staticBox({0, 0, 0}));
    BodyId walker = world.add(staticBox({10, 0, 0}));
    world.step(kStep);
    world.setPose(seat, {10, 5, 0}, kIdentity);
    world.setPose(walker, {1, 0, 0}, kIdentity);
    world.step(kStep);
    EXPECT_THAT(world.triggerEvents(), ElementsAre(leave(zone, seat), stay(zone, walker)));
}

// One way for a body to stop overlapping. The friend PrintTo is found through its argument's type,
// so a failing case is printed by name.
struct Departure {
    std::string name;
    std::function<void(PhysicsWorld&, BodyId)> apply;
    friend void PrintTo(const Departure& c, std::ostream* os) { *os << c.name; }
};

class PhysicsTriggerDeparture : public PhysicsWorldTest, public ::testing::WithParamInterface<Departure> {};

// The Leave has to carry 42 even when the body has been removed and can no longer be asked for it.
TEST_P(PhysicsTriggerDeparture, LeavesOnceWithTheBodysData) {
    BodyId zone = world.add(triggerBox({0, 0, 0}, glm::vec3(2.0f)));
    BodyId wolf = world.add(withData(dynamicBox({0, 0, 0}), 42));
    world.setGravity({0, 0, 0});
    world.step(kStep);
    ASSERT_THAT(world.triggerEvents(), ElementsAre(stay(zone, wolf, 42)));

    GetParam().apply(world, wolf);
    world.step(kStep);
    EXPECT_THAT(world.triggerEvents(), ElementsAre(leave(zone, wolf, 42)));
    world.step(kStep);
    EXPECT_THAT(world.triggerEvents(), IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PhysicsTriggerDeparture,
    ::testing::Values(
        Departure{"MovedAway", [](PhysicsWorld& w, BodyId id) { w.setPose(id, {0, 10, 0}, kIdentity); }},
        Departure{"Disabled", [](PhysicsWorld& w, BodyId id) { w.setEnabled(id, false); }},
        Departure{"Removed", [](PhysicsWorld& w, BodyId id) { w.remove(id); }},
        Departure{"Shrunk", [](PhysicsWorld& w, BodyId id) {
                      // At 2.4 with half size 0.5 the bottom is at 1.9, still under the zone's top
                      // at 2. Only the shrink to 0.2 lifts it to 2.2 and clear, so this case
                      // depends on the new size being used.
                      w.setPose(id, {0, 2.4f, 0}, kIdentity);
                      w.setHalfExtents(id, glm::vec3(0.2f));
                  }}),
    [](const auto& info) { return info.param.name; });

TEST_F(PhysicsTrigger, DisabledBodyInsideStaysSilentUntilEnabled) {
    BodyId zone = world.add(triggerBox({0, 0, 0}, glm::vec3(2.0f)));
    BodyId box = world.add(staticBox({0, 0, 0}));
    world.setEnabled(box, false);
    world.step(kStep);
    EXPECT_THAT(world.triggerEvents(), IsEmpty());
    world.setEnabled(box, true);
    world.step(kStep);
    EXPECT_THAT(world.triggerEvents(), ElementsAre(stay(zone, box)));
}

// Disabling the trigger ends its overlaps just as disabling the body does, and enabling it again
// finds the box that never moved.
TEST_F(PhysicsTrigger, DisabledTriggerLeavesOnceAndReportsNothingMore) {
    BodyId zone = world.add(triggerBox({0, 0, 0}, glm::vec3(2.0f)));
    BodyId box = world.add(staticBox({0, 0, 0}));
    world.step(kStep);
    world.setEnabled(zone, false);
    world.step(kStep);
    EXPECT_THAT(world.triggerEvents(), ElementsAre(leave(zone, box)));
    world.step(kStep);
    EXPECT_THAT(world.triggerEvents(), IsEmpty());

    world.setEnabled(zone, true);
    world.step(kStep);
    EXPECT_THAT(world.triggerEvents(), ElementsAre(stay(zone, box)));
}

// Unlike a disabled trigger, a removed one gives no Leave, so a receiver gets no event for an id
// that is gone. The second zone spans 3 to 7, clear of the first, and shows that the remaining
// triggers go on working.
TEST_F(PhysicsTrigger, RemovedTriggerReportsNothingMore) {
    BodyId zone = world.add(triggerBox({0, 0, 0}, glm::vec3(2.0f)));
    BodyId other = world.add(triggerBox({5, 0, 0}, glm::vec3(2.0f)));
    BodyId box = world.add(staticBox({0, 0, 0}));
    world.step(kStep);
    world.remove(zone);
    world.step(kStep);
    EXPECT_THAT(world.triggerEvents(), IsEmpty());
    world.setPose(box, {5, 0, 0}, kIdentity);
    world.step(kStep);
    EXPECT_THAT(world.triggerEvents(), ElementsAre(stay(other, box)));
}

struct Placement {
    std::string name;
    glm::vec3 position;
    glm::quat rotation;
    glm::vec3 halfExtents;
    bool overlaps;
    friend void PrintTo(const Placement& c, std::ostream* os) { *os << c.name; }
};

class PhysicsTriggerOverlap : public PhysicsWorldTest, public ::testing::WithParamInterface<Placement> {};

// The zone is a cube of half size 1 turned 45° about z: its corners, and so its bounds, reach
// 1.414 along x and y; its faces are 1 away along the diagonals.
TEST_P(PhysicsTriggerOverlap, FollowsTheShapesNotTheirBounds) {
    const Placement& p = GetParam();
    BodyId zone = world.add([] {
        BodyDesc desc = triggerBox({0, 0, 0}, glm::vec3(1.0f));
        desc.rotation = glm::angleAxis(glm::radians(45.0f), glm::vec3(0, 0, 1));
        return desc;
    }());
    BodyId box = world.add(staticBox({20, 0, 0}, p.halfExtents));
    // staticBox() takes no rotation, so the box is made far away and then put in its tested place,
    // before the first step.
    world.setPose(box, p.position, p.rotation);
    world.step(kStep);
    if (p.overlaps)
        EXPECT_THAT(world.triggerEvents(), ElementsAre(stay(zone, box)));
    else
        EXPECT_THAT(world.triggerEvents(), IsEmpty());
}

// The rod reaches 0.6 along x and 0.05 along y; kUpright swaps the two.
const glm::vec3 kSmall(0.1f);
const glm::vec3 kRod(0.6f, 0.05f, 0.05f);
const glm::quat kUpright = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 0, 1));

INSTANTIATE_TEST_SUITE_P(
    Cases, PhysicsTriggerOverlap,
    ::testing::Values(
        Placement{"Inside", {0, 0, 0}, kIdentity, kSmall, true},
        Placement{"PokingInAtTheCorner", {1.45f, 0, 0}, kIdentity, kSmall, true},
        Placement{"JustPastTheCorner", {1.53f, 0, 0}, kIdentity, kSmall, false},
        Placement{"JustOffTheFace", {0.82f, 0.82f, 0}, kIdentity, kSmall, false},
        Placement{"InTheBoundsOnly", {1.2f, 1.2f, 0}, kIdentity, kSmall, false},
        Placement{"RodLyingAboveTheCorner", {0, 1.9f, 0}, kIdentity, kRod, false},
        Placement{"RodStoodOnTheCorner", {0, 1.9f, 0}, kUpright, kRod, true},
        Placement{"FarAway", {20, 0, 0}, kIdentity, kSmall, false}),
    [](const auto& info) { return info.param.name; });

// A solid slab would hold the rock at y = 1. Two seconds of free fall take it nearly 20 down, far
// beyond the -5 asked for, so it passes through and out, giving both kinds of event.
TEST_F(PhysicsTrigger, DoesNotStopAFallingBody) {
    BodyId slab = world.add(triggerBox({0, 0, 0}, {5, 0.5f, 5}));
    BodyId rock = world.add(dynamicBox({0, 2, 0}));
    bool stayed = false;
    bool left = false;
    for (int i = 0; i < 100; ++i) {
        world.step(kStep);
        for (const Event& e : world.triggerEvents()) {
            EXPECT_EQ(e.trigger, slab);
            EXPECT_EQ(e.other, rock);
            stayed |= e.kind == Event::Stay;
            left |= e.kind == Event::Leave;
        }
    }
    EXPECT_LT(position(rock).y, -5.0f);
    EXPECT_TRUE(stayed);
    EXPECT_TRUE(left);
}

// The box sits off centre, so a push out of the zone would have a clear direction to show in, and
// without gravity any movement at all would have to come from the trigger.
TEST_F(PhysicsTrigger, DoesNotPushOverlappingBodies) {
    world.add(triggerBox({0, 0, 0}, glm::vec3(2.0f)));
    BodyId box = world.add(dynamicBox({0.5f, 0, 0}));
    world.setGravity({0, 0, 0});
    steps(20);
    EXPECT_NEAR(glm::distance(position(box), glm::vec3(0.5f, 0, 0)), 0.0f, 1e-5f);
}

// One overlapping pair gives two events, one from each trigger's side.
TEST_F(PhysicsTrigger, OverlappingTriggersReportEachOther) {
    BodyId a = world.add(triggerBox({0, 0, 0}));
    BodyId b = world.add(triggerBox({0.5f, 0, 0}));
    world.step(kStep);
    EXPECT_THAT(world.triggerEvents(), ElementsAre(stay(a, b), stay(b, a)));
}

// The box's near face is at 2.5, out of reach of 0.5 but within 3. Neither body moves, so the new
// size alone must bring the pair to notice in the very next step.
TEST_F(PhysicsTrigger, GrownTriggerReachesABodyWithoutAStepBetween) {
    BodyId zone = world.add(triggerBox({0, 0, 0}));
    BodyId box = world.add(staticBox({3, 0, 0}));
    world.step(kStep);
    ASSERT_THAT(world.triggerEvents(), IsEmpty());
    world.setHalfExtents(zone, glm::vec3(3.0f));
    world.step(kStep);
    EXPECT_THAT(world.triggerEvents(), ElementsAre(stay(zone, box)));
}

// The rock touches the zone while its centre is within 1 + 0.1 of the middle. Its position is read
// after the step, so events must match where the step left it and not where it began. It falls
// about 0.4 a step by then, so it is inside for five or six steps; a late answer would fail at
// either edge.
TEST_F(PhysicsTrigger, StaysExactlyWhileAFallingBodyIsInside) {
    BodyId zone = world.add(triggerBox({0, 0, 0}, {5, 1, 5}));
    BodyId rock = world.add(dynamicBox({0, 20, 0}, glm::vec3(0.1f)));
    int stepsInside = 0;
    for (int i = 0; i < 150; ++i) {
        world.step(kStep);
        const float y = position(rock).y;
        const bool inside = std::abs(y) < 1.1f;
        const std::vector<Event> events = world.triggerEvents();
        // On the step after it gets out, the first event is a Leave, which differs from stay() and
        // so counts as outside.
        EXPECT_EQ(!events.empty() && events[0] == stay(zone, rock), inside) << "step " << i << ", y " << y;
        stepsInside += inside;
    }
    EXPECT_GT(stepsInside, 1);
}

// The zone ends at x = -0.6 and the box begins at -0.5, so they start apart. The static box
// overlaps it from the right and pushes it left during the step. Once its centre is past -0.1 it
// is in the zone, and the Stay in that same step shows that overlaps are taken after contacts have
// moved bodies.
TEST_F(PhysicsTrigger, SeesABodyPushedIntoItByAContact) {
    world.setGravity({0, 0, 0});
    BodyId zone = world.add(triggerBox({-1.6f, 0, 0}, {1, 1, 1}));
    BodyId box = world.add(dynamicBox({0, 0, 0}));
    world.add(staticBox({0.2f, 0, 0}));
    world.step(kStep);
    ASSERT_LT(position(box).x, -0.1f);
    EXPECT_THAT(world.triggerEvents(), ElementsAre(stay(zone, box)));
}

}  // namespace
