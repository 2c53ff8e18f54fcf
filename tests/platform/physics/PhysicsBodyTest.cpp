/*
 * Drives a physics world through steps of known length and compares where its bodies end up with a
 * height worked out beforehand. The tests share one pattern: add bodies to the fixture's world,
 * keep the returned ids, change something through an id, step, then read the pose back by id.
 * Falls are measured against dropAfter, and resting heights against the sum of the support's top
 * and the box's half height. Changes that must not pass silently are checked through the log with
 * warned(). The parameterised suites run one test body over a table of floor changes, unknown ids
 * or spoiled descriptions, each entry carrying a function that does its part.
 */
#include <cmath>
#include <functional>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "tests/platform/physics/PhysicsTestSupport.h"

using namespace kestravel;

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// GLM takes w first here, so this is no rotation.
const glm::quat kIdentity(1.0f, 0.0f, 0.0f, 0.0f);

// Bullet integrates velocity before position, so n steps of dt from rest drop g·dt²·n(n+1)/2.
float dropAfter(int steps, float dt) { return kGravity * dt * dt * float(steps * (steps + 1)) / 2.0f; }

// Gives the plain tests a suite name of their own; googletest builds a new fixture for each test,
// so no bodies carry over between them.
class PhysicsBody : public PhysicsWorldTest {};

TEST_F(PhysicsBody, DynamicBodyFallsUnderGravity) {
    BodyId box = world.add(dynamicBox({0, 50, 0}));
    BodyId wall = world.add(staticBox({5, 50, 0}));
    steps(50);
    // 50 steps add up to 50·51/2 = 1275 g·dt². The continuous formula ½g·t² gives 1250, and with a
    // step of 0.02 s the difference is 0.01·g, which the tolerance would not let through.
    EXPECT_NEAR(position(box).y, 50.0f - dropAfter(50, kStep), 1e-3f);
    EXPECT_NEAR(position(box).x, 0.0f, 1e-6f);
    EXPECT_EQ(position(wall), glm::vec3(5, 50, 0));
}

class PhysicsStepLength : public PhysicsWorldTest, public ::testing::WithParamInterface<float> {};

// One step from rest drops g·dt². Were a step of 0.1 s split into five of 0.02 s, the drop would
// be 15·0.0004·g = 0.006·g instead of 0.01·g, so any hidden substepping shows.
TEST_P(PhysicsStepLength, IsOneStepOfExactlyThatLength) {
    BodyId box = world.add(dynamicBox({0, 0, 0}));
    const float dt = GetParam();
    world.step(dt);
    EXPECT_NEAR(-position(box).y, dropAfter(1, dt), 1e-6f);
}

INSTANTIATE_TEST_SUITE_P(Lengths, PhysicsStepLength, ::testing::Values(0.02f, 1.0f / 60.0f, 0.1f, 0.005f));

TEST_F(PhysicsBody, StepsThatCannotRunMoveNothing) {
    BodyId box = world.add(dynamicBox({0, 0, 0}));
    world.step(0.0f);
    // Checked before the negative and NaN lengths, so that a warning about the zero step can't be
    // mistaken for one of theirs: a zero length is ignored quietly.
    EXPECT_FALSE(warned());
    world.step(-1.0f);
    world.step(NAN);
    EXPECT_TRUE(warned());
    EXPECT_EQ(position(box), glm::vec3(0.0f));
}

TEST_F(PhysicsBody, RestsOnAStaticFloor) {
    world.add(staticBox({0, -0.5f, 0}, {10, 0.5f, 10}));
    BodyId box = world.add(dynamicBox({0, 3, 0}));
    steps(200);
    // The floor's top is at -0.5 + 0.5 = 0 and the box is 0.5 from centre to base. The tolerance
    // leaves room for the solver's small sink or gap.
    EXPECT_NEAR(position(box).y, 0.5f, 0.02f);
}

// The ten steps before the switch give the box a speed of 10·g·dt. From rest the last ten steps
// drop 55 g·dt²; with the old speed kept they would drop 100 g·dt² more, so the velocity must be
// lost on the way.
TEST_F(PhysicsBody, KinematicBodyStaysAndResumesFromRestWhenSwitchedBack) {
    BodyId box = world.add(dynamicBox({0, 10, 0}));
    steps(10);
    world.setKinematic(box, true);
    EXPECT_TRUE(world.kinematic(box));
    const glm::vec3 held = position(box);
    steps(50);
    EXPECT_EQ(position(box), held);

    world.setKinematic(box, false);
    EXPECT_FALSE(world.kinematic(box));
    steps(10);
    EXPECT_NEAR(held.y - position(box).y, dropAfter(10, kStep), 1e-4f) << "falls from rest again";
}

TEST_F(PhysicsBody, KinematicFromTheStartStaysAndFollowsTeleports) {
    BodyDesc desc = dynamicBox({0, 10, 0});
    // Set in the description, so the body is kinematic from its first step instead of being
    // switched by setKinematic.
    desc.kinematic = true;
    BodyId box = world.add(desc);
    steps(20);
    EXPECT_EQ(position(box), glm::vec3(0, 10, 0));
    world.setPose(box, {3, 4, 5}, kIdentity);
    steps(20);
    EXPECT_EQ(position(box), glm::vec3(3, 4, 5));
}

TEST_F(PhysicsBody, KinematicBodyIsASolidSupport) {
    BodyDesc platform = dynamicBox({0, 0, 0}, {3, 0.5f, 3});
    platform.kinematic = true;
    world.add(platform);
    BodyId box = world.add(dynamicBox({0, 2, 0}));
    steps(150);
    // Platform top at 0.5 plus the box's half height of 0.5.
    EXPECT_NEAR(position(box).y, 1.0f, 0.02f);
}

TEST_F(PhysicsBody, TeleportedKinematicPlatformDoesNotFlingItsLoad) {
    // Read as motion, a one-step lift of 0.3 m would be a platform rising at 15 m/s.
    BodyDesc platform = dynamicBox({0, 0, 0}, {3, 0.5f, 3});
    platform.kinematic = true;
    BodyId deck = world.add(platform);
    // Starts exactly at rest on the deck: deck top 0.5 plus half height 0.5.
    BodyId box = world.add(dynamicBox({0, 1, 0}));
    steps(20);
    // The deck's top jumps from 0.5 to 0.8, so the box is suddenly 0.3 deep in it and has to be
    // pushed out to 1.3 without gaining speed from the jump.
    world.setPose(deck, {0, 0.3f, 0}, kIdentity);
    for (int i = 0; i < 30; ++i) {
        world.step(kStep);
        // Checked after every step, because a box thrown upwards could have landed again by the
        // end. The limit is 0.1 above the new resting height.
        EXPECT_LT(position(box).y, 1.4f) << "step " << i;
    }
    EXPECT_NEAR(position(box).y, 1.3f, 0.05f);
}

// With no step between the two switches, the switching itself has to clear the velocity. Had the
// speed of 20 steps survived, the next step would drop 21 g·dt² instead of 1.
TEST_F(PhysicsBody, KinematicRoundTripWithoutAStepStopsTheBody) {
    BodyId box = world.add(dynamicBox({0, 10, 0}));
    steps(20);
    world.setKinematic(box, true);
    world.setKinematic(box, false);
    const float held = position(box).y;
    steps(1);
    EXPECT_NEAR(held - position(box).y, dropAfter(1, kStep), 1e-5f);
}

TEST_F(PhysicsBody, KinematicIsOnlyForDynamicBodies) {
    BodyId wall = world.add(staticBox({0, 0, 0}));
    world.setKinematic(wall, true);
    EXPECT_TRUE(warned());
    EXPECT_FALSE(world.kinematic(wall));
}

TEST_F(PhysicsBody, FreezeAllHoldsPositionAndRotationUntilReleased) {
    BodyId box = world.add(dynamicBox({0, 10, 0}));
    steps(5);
    world.setFreezeAll(box, true);
    EXPECT_TRUE(world.freezeAll(box));
    const glm::vec3 held = position(box);
    // A block landing off-centre would tip it if rotation were free.
    world.add(dynamicBox({0.9f, 14, 0}));
    // The block's centre is 0.9 to the side and both boxes reach 0.5, so they overlap by just 0.1
    // at the edge. The steps leave it time to fall the 3 m or so and strike.
    steps(150);
    EXPECT_NEAR(glm::distance(position(box), held), 0.0f, 1e-5f);
    // The absolute value is taken because q and -q are the same rotation.
    EXPECT_NEAR(std::abs(glm::dot(rotation(box), kIdentity)), 1.0f, 1e-6f);

    world.setFreezeAll(box, false);
    steps(10);
    EXPECT_LT(position(box).y, held.y - 0.5f * dropAfter(10, kStep));
}

TEST_F(PhysicsBody, FrozenBodyStillBlocksOthers) {
    BodyId shelf = world.add(dynamicBox({0, 0, 0}, {2, 0.5f, 2}));
    world.setFreezeAll(shelf, true);
    BodyId box = world.add(dynamicBox({0, 2, 0}));
    steps(150);
    EXPECT_NEAR(position(box).y, 1.0f, 0.02f);
    EXPECT_NEAR(position(shelf).y, 0.0f, 1e-5f);
}

// Covers both sides of disabling: a floor that is off holds nothing up, and a body that is off
// feels no gravity until it is turned on again.
TEST_F(PhysicsBody, DisabledBodyNeitherMovesNorCollides) {
    BodyId floor = world.add(staticBox({0, -0.5f, 0}, {10, 0.5f, 10}));
    BodyId box = world.add(dynamicBox({0, 5, 0}));
    world.setEnabled(floor, false);
    EXPECT_FALSE(world.enabled(floor));
    steps(100);
    EXPECT_LT(position(box).y, -5.0f) << "fell through the disabled floor";

    world.setEnabled(box, false);
    const glm::vec3 held = position(box);
    steps(20);
    EXPECT_EQ(position(box), held);
    world.setEnabled(box, true);
    EXPECT_TRUE(world.enabled(box));
    steps(1);
    EXPECT_LT(position(box).y, held.y);
}

// One way to take away a resting body's support. The name serves as the test's name and, through
// PrintTo, as what googletest prints in place of the raw bytes.
struct FloorChange {
    std::string name;
    std::function<void(PhysicsWorld&, BodyId)> apply;
    friend void PrintTo(const FloorChange& c, std::ostream* os) { *os << c.name; }
};

class PhysicsRestingBody : public PhysicsWorldTest, public ::testing::WithParamInterface<FloorChange> {};

// Long enough at rest for Bullet to put a body to sleep, were it allowed to.
TEST_P(PhysicsRestingBody, FallsWhenItsFloorGoes) {
    BodyId floor = world.add(staticBox({0, -0.5f, 0}, {10, 0.5f, 10}));
    BodyId box = world.add(dynamicBox({0, 0.5f, 0}));
    steps(300);
    // An assert, since the change below proves nothing unless the box was resting first.
    ASSERT_NEAR(position(box).y, 0.5f, 0.02f);

    GetParam().apply(world, floor);
    steps(30);
    // The distance is taken without sign because reversed gravity lifts the box while the other
    // changes let it drop. The smallest move is for the shrunk floor: its top sinks to -0.45, so
    // the box comes to rest near 0.05, a drop of 0.45.
    EXPECT_GT(std::abs(position(box).y - 0.5f), 0.3f);
}

// The last argument names each test after its entry, so names must be unique and hold only
// characters allowed in a test name. The moved floor spans z from 20 to 40, well clear of the box
// at 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, PhysicsRestingBody,
    ::testing::Values(
        FloorChange{"Disabled", [](PhysicsWorld& w, BodyId id) { w.setEnabled(id, false); }},
        FloorChange{"Removed", [](PhysicsWorld& w, BodyId id) { w.remove(id); }},
        FloorChange{"Moved", [](PhysicsWorld& w, BodyId id) { w.setPose(id, {0, -0.5f, 30}, kIdentity); }},
        FloorChange{"Shrunk", [](PhysicsWorld& w, BodyId id) { w.setHalfExtents(id, {10, 0.05f, 10}); }},
        FloorChange{"GravityReversed", [](PhysicsWorld& w, BodyId) { w.setGravity({0, kGravity, 0}); }}),
    [](const auto& info) { return info.param.name; });

TEST_F(PhysicsBody, GravityCanBeChanged) {
    BodyId box = world.add(dynamicBox({0, 0, 0}));
    EXPECT_EQ(world.gravity(), glm::vec3(0, -kGravity, 0));
    world.setGravity({0, 0, 0});
    steps(10);
    EXPECT_EQ(position(box), glm::vec3(0.0f));

    world.setGravity({20, 0, 0});
    BodyId later = world.add(dynamicBox({0, 10, 0}));
    steps(10);
    EXPECT_GT(position(box).x, 0.1f);
    // The two can be compared because ten steps without gravity left the first box at rest, so
    // both start from zero speed.
    EXPECT_NEAR(position(later).x, position(box).x, 1e-5f) << "a body added afterwards feels it too";
    EXPECT_NEAR(position(later).y, 10.0f, 1e-6f);
}

TEST_F(PhysicsBody, DynamicTriggerFallsThroughTheFloor) {
    world.add(staticBox({0, -0.5f, 0}, {10, 0.5f, 10}));
    BodyDesc desc = triggerBox({0, 1, 0});
    desc.dynamic = true;
    BodyId trigger = world.add(desc);
    steps(60);
    // A solid box would have stopped at 0.5.
    EXPECT_LT(position(trigger).y, -2.0f);
}

TEST_F(PhysicsBody, GrownBoxRestsHigher) {
    world.add(staticBox({0, -0.5f, 0}, {10, 0.5f, 10}));
    BodyId box = world.add(dynamicBox({0, 0.5f, 0}));
    steps(50);
    // The box grows in place, so its base goes from 0 to 0.5 below the floor's top, and contact
    // has to lift the centre from 0.5 to 1.
    world.setHalfExtents(box, glm::vec3(1.0f));
    EXPECT_EQ(world.halfExtents(box), glm::vec3(1.0f));
    steps(150);
    EXPECT_NEAR(position(box).y, 1.0f, 0.02f);
}

TEST_F(PhysicsBody, PoseReadsBackWhatWasSet) {
    BodyId box = world.add(staticBox({0, 0, 0}));
    const glm::quat turned = glm::angleAxis(glm::radians(30.0f), glm::normalize(glm::vec3(1, 2, 3)));
    world.setPose(box, {1, 2, 3}, turned * 2.0f);  // drifted off unit length
    EXPECT_NEAR(glm::distance(position(box), glm::vec3(1, 2, 3)), 0.0f, 1e-6f);
    // A dot product near 1 also shows that the length was brought back to one: the doubled
    // quaternion would give 2.
    EXPECT_NEAR(std::abs(glm::dot(rotation(box), turned)), 1.0f, 1e-6f);
}

TEST_F(PhysicsBody, TeleportKeepsVelocity) {
    BodyId box = world.add(dynamicBox({0, 100, 0}));
    steps(10);
    const float before = position(box).y;
    world.setPose(box, {0, 50, 0}, kIdentity);
    steps(1);
    // Eleven steps drop 66 g·dt² and the first ten took 55 of them, so the step after the teleport
    // must fall 11. A body stopped by the teleport would fall 1.
    EXPECT_NEAR(50.0f - position(box).y, dropAfter(11, kStep) - (100.0f - before), 1e-4f);
}

TEST_F(PhysicsBody, UserDataAndCountFollowAddAndRemove) {
    BodyDesc desc = staticBox({0, 0, 0});
    // Uses the full 64 bits, so a value cut to 32 on its way through would not compare equal.
    desc.userData = 0xfeedfacecafebeefULL;
    BodyId a = world.add(desc);
    BodyId b = world.add(staticBox({3, 0, 0}));
    EXPECT_EQ(world.userData(a), 0xfeedfacecafebeefULL);
    EXPECT_EQ(world.userData(b), 0u);
    EXPECT_EQ(world.bodyCount(), 2u);
    world.setEnabled(b, false);
    EXPECT_EQ(world.bodyCount(), 2u) << "disabled bodies still count";
    world.remove(a);
    EXPECT_EQ(world.bodyCount(), 1u);
    EXPECT_FALSE(world.contains(a));
    EXPECT_TRUE(world.contains(b));
}

TEST_F(PhysicsBody, IdsAreNeverReused) {
    std::set<BodyId> seen;
    for (int round = 0; round < 20; ++round) {
        BodyId id = world.add(staticBox({0, 0, 0}));
        EXPECT_TRUE(seen.insert(id).second) << "id " << id << " handed out twice";
        // Removes every second body, so new ids are compared with those of removed bodies as well
        // as of ones still in the world.
        if (round % 2 == 0) world.remove(id);
    }
}

TEST_F(PhysicsBody, RemovingManyBodiesMidSimulationIsSafe) {
    world.add(staticBox({0, -0.5f, 0}, {20, 0.5f, 20}));
    BodyId zone = world.add(triggerBox({0, 2, 0}, {20, 2, 20}));
    std::vector<BodyId> boxes;
    // Ten columns 1.1 apart and twenty rows 1.05 apart, so the boxes have small gaps at first and
    // come into contact as they settle.
    for (int i = 0; i < 200; ++i)
        boxes.push_back(world.add(dynamicBox({float(i % 10) * 1.1f - 5, 0.5f + float(i / 10) * 1.05f, 0})));
    steps(30);
    // Takes out every second box while the pile is in contact, then the trigger, which is disabled
    // first so that removal also meets a body already turned off.
    for (size_t i = 0; i < boxes.size(); i += 2) world.remove(boxes[i]);
    world.setEnabled(zone, false);
    world.remove(zone);
    steps(30);
    for (size_t i = 1; i < boxes.size(); i += 2) world.remove(boxes[i]);
    steps(5);
    EXPECT_EQ(world.bodyCount(), 1u);
    // Nothing may still be reported for the trigger or the boxes it held.
    EXPECT_THAT(world.triggerEvents(), IsEmpty());
    EXPECT_FALSE(warned());
}

TEST_F(PhysicsBody, DestroyingAWorldWithBodiesInItIsSafe) {
    auto doomed = std::make_unique<PhysicsWorld>();
    BodyId off = doomed->add(dynamicBox({0, 0, 0}));
    doomed->add(triggerBox({0, 0, 0}));
    doomed->add(staticBox({0, -1, 0}));
    doomed->setEnabled(off, false);
    // The step gives the world a chance to build up contacts and overlaps before it is destroyed,
    // with one body turned off at that moment.
    doomed->step(kStep);
    // Runs the destructor inside the test; there is nothing to compare, the test passes by getting
    // through it.
    doomed.reset();
}

struct UnknownIdCall {
    std::string name;
    std::function<void(PhysicsWorld&, BodyId)> call;
    friend void PrintTo(const UnknownIdCall& c, std::ostream* os) { *os << c.name; }
};

class PhysicsUnknownId : public PhysicsWorldTest, public ::testing::WithParamInterface<UnknownIdCall> {};

// Tries an id that was valid until its body was removed, as well as ones that were not handed out
// here. The log is cleared for each id, so every one has to raise its own warning.
TEST_P(PhysicsUnknownId, WarnsAndChangesNothing) {
    BodyId kept = world.add(dynamicBox({0, 0, 0}));
    BodyId gone = world.add(staticBox({0, 0, 0}));
    world.remove(gone);
    for (BodyId id : {gone, 0, -1, 9999}) {
        Log::clear();
        GetParam().call(world, id);
        EXPECT_TRUE(warned()) << "id " << id;
    }
    EXPECT_EQ(world.bodyCount(), 1u);
    EXPECT_TRUE(world.enabled(kept));
}

// The getters must also answer with a neutral value for an unknown id: false, 0 or a zero vector.
INSTANTIATE_TEST_SUITE_P(
    Calls, PhysicsUnknownId,
    ::testing::Values(
        UnknownIdCall{"Remove", [](PhysicsWorld& w, BodyId id) { w.remove(id); }},
        UnknownIdCall{"SetEnabled", [](PhysicsWorld& w, BodyId id) { w.setEnabled(id, false); }},
        UnknownIdCall{"Enabled", [](PhysicsWorld& w, BodyId id) { EXPECT_FALSE(w.enabled(id)); }},
        UnknownIdCall{"SetPose", [](PhysicsWorld& w, BodyId id) { w.setPose(id, {1, 1, 1}, kIdentity); }},
        UnknownIdCall{"Pose",
                      [](PhysicsWorld& w, BodyId id) {
                          // A value no default would give, so any write to the output by a failed
                          // lookup shows.
                          glm::vec3 p(7.0f);
                          glm::quat r(kIdentity);
                          w.pose(id, p, r);
                          EXPECT_EQ(p, glm::vec3(7.0f));
                      }},
        UnknownIdCall{"SetHalfExtents", [](PhysicsWorld& w, BodyId id) { w.setHalfExtents(id, glm::vec3(2)); }},
        UnknownIdCall{"SetKinematic", [](PhysicsWorld& w, BodyId id) { w.setKinematic(id, true); }},
        UnknownIdCall{"Kinematic", [](PhysicsWorld& w, BodyId id) { EXPECT_FALSE(w.kinematic(id)); }},
        UnknownIdCall{"HalfExtents", [](PhysicsWorld& w, BodyId id) { EXPECT_EQ(w.halfExtents(id), glm::vec3(0)); }},
        UnknownIdCall{"FreezeAll", [](PhysicsWorld& w, BodyId id) { EXPECT_FALSE(w.freezeAll(id)); }},
        UnknownIdCall{"SetFreezeAll", [](PhysicsWorld& w, BodyId id) { w.setFreezeAll(id, true); }},
        UnknownIdCall{"UserData", [](PhysicsWorld& w, BodyId id) { EXPECT_EQ(w.userData(id), 0u); }}),
    [](const auto& info) { return info.param.name; });

// A good description with one field spoiled by `spoil`; halfExtents and position are what the body
// must have after the repair, not the input.
struct BadDesc {
    std::string name;
    std::function<void(BodyDesc&)> spoil;
    glm::vec3 halfExtents;
    glm::vec3 position;
    friend void PrintTo(const BadDesc& c, std::ostream* os) { *os << c.name; }
};

class PhysicsBadDesc : public PhysicsWorldTest, public ::testing::WithParamInterface<BadDesc> {};

TEST_P(PhysicsBadDesc, WarnsAndBuildsAUsableBody) {
    BodyDesc desc = dynamicBox({0, 0, 0});
    GetParam().spoil(desc);
    BodyId box = world.add(desc);
    EXPECT_TRUE(warned());
    EXPECT_EQ(world.halfExtents(box), GetParam().halfExtents);
    EXPECT_EQ(position(box), GetParam().position);
    const float x = GetParam().position.x;
    // Cast before any step, down through the expected position: the box has to be found by queries
    // at once, and exactly once.
    EXPECT_THAT(world.rayCastAll({x, 5, 0}, {x, -5, 0}), ElementsAre(box));
    steps(3);
    // Falling shows the body stayed dynamic, which for the zero mass case means it was given a
    // usable mass.
    EXPECT_LT(position(box).y, GetParam().position.y) << "still falls";
}

// A negative size loses its sign, a zero one becomes 0.001, and sound components stay as they are.
// A position is replaced as a whole: NaN in x alone gives the origin, not (0, 1, 1).
INSTANTIATE_TEST_SUITE_P(
    Cases, PhysicsBadDesc,
    ::testing::Values(
        BadDesc{"NegativeSize", [](BodyDesc& d) { d.halfExtents = {-1, 0.5f, -2}; }, {1, 0.5f, 2}, {0, 0, 0}},
        BadDesc{"ZeroSize", [](BodyDesc& d) { d.halfExtents = {0, 0.5f, 0.5f}; }, {0.001f, 0.5f, 0.5f}, {0, 0, 0}},
        BadDesc{"ZeroMass", [](BodyDesc& d) { d.mass = 0; }, glm::vec3(0.5f), {0, 0, 0}},
        BadDesc{"ZeroRotation", [](BodyDesc& d) { d.rotation = glm::quat(0, 0, 0, 0); }, glm::vec3(0.5f), {0, 0, 0}},
        BadDesc{"NanPosition", [](BodyDesc& d) { d.position = {NAN, 1, 1}; }, glm::vec3(0.5f), {0, 0, 0}}),
    [](const auto& info) { return info.param.name; });

TEST_F(PhysicsBody, NonFiniteTeleportIsIgnored) {
    BodyId box = world.add(staticBox({1, 2, 3}));
    world.setPose(box, {INFINITY, 0, 0}, kIdentity);
    EXPECT_TRUE(warned());
    EXPECT_EQ(position(box), glm::vec3(1, 2, 3));
    // The ray shows that queries too still find the box at its old place, so the refused pose
    // reached neither side.
    EXPECT_THAT(world.rayCastAll({1, 5, 3}, {1, -5, 3}), ElementsAre(box));
}

// Bullet's usual collision margin of 0.04 is larger than the sheet's half height of 0.01. Added on
// top, it would make the ray at 0.02 hit; the one at 0.005 runs inside the sheet and must.
TEST_F(PhysicsBody, ThinBoxesKeepTheirSize) {
    BodyId sheet = world.add(staticBox({0, 0, 0}, {2, 0.01f, 2}));
    EXPECT_THAT(world.rayCastAll({0, 0.02f, -5}, {0, 0.02f, 5}), IsEmpty());
    EXPECT_THAT(world.rayCastAll({0, 0.005f, -5}, {0, 0.005f, 5}), ElementsAre(sheet));
    BodyId box = world.add(dynamicBox({0, 1, 0}));
    steps(150);
    // Sheet top at 0.01 plus the box's half height of 0.5.
    EXPECT_NEAR(position(box).y, 0.51f, 0.02f);
}

}  // namespace
