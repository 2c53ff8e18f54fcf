// Resting bodies sleep and wake: a box on a floor falls asleep where it lies, and every change
// that could move it wakes it to where physics takes it; changes away from it leave it asleep.
// Resting wheels sleep too, through a driver who sets the same controls every step, and wake for
// new controls or ground taken from under them. Triggers see the same overlaps throughout.
#include <functional>
#include <string>

#include "tests/platform/physics/PhysicsTestSupport.h"

using namespace kestravel;

namespace {

const glm::quat kIdentity(1.0f, 0.0f, 0.0f, 0.0f);
constexpr int kSecond = 50;  // steps
// How far a body falls from rest in two seconds of steps (Bullet moves it by its new speed).
constexpr float kTwoSecondsFall = kGravity * kStep * kStep * (2 * kSecond) * (2 * kSecond + 1) / 2;

class PhysicsSleep : public PhysicsWorldTest {
protected:
    // A floor whose top is at 0, a box resting on it, and a wall 20 m away.
    void SetUp() override {
        PhysicsWorldTest::SetUp();
        floor = world.add(staticBox({0, -0.5f, 0}, {5, 0.5f, 5}));
        box = world.add(dynamicBox({0, 0.5f, 0}));
        wall = world.add(staticBox({20, 1, 0}, {0.5f, 1, 5}));
    }
    void fallAsleep() {
        for (int i = 0; i < 4 * kSecond && !world.sleeping(box); ++i) world.step(kStep);
        ASSERT_TRUE(world.sleeping(box)) << "still awake after 4 s at rest";
    }
    BodyId floor = 0, box = 0, wall = 0;
};

TEST_F(PhysicsSleep, ARestingBodyFallsAsleepWhereItLiesAndStaysThere) {
    steps(kSecond / 2);
    EXPECT_FALSE(world.sleeping(box)) << "not at once";
    fallAsleep();
    const glm::vec3 resting = position(box);
    EXPECT_NEAR(resting.y, 0.5f, 0.02f);
    steps(2 * kSecond);
    EXPECT_TRUE(world.sleeping(box));
    EXPECT_EQ(position(box), resting);
    EXPECT_FALSE(world.sleeping(floor)) << "only moving bodies sleep";
}

struct Wake {
    std::string change;
    std::function<void(PhysicsWorld&, BodyId floor, BodyId box)> apply;
    float restingY;  // where the box comes to rest after it
};

class PhysicsSleepWake : public PhysicsSleep, public ::testing::WithParamInterface<Wake> {};

TEST_P(PhysicsSleepWake, AChangeThatCouldMoveASleeperWakesIt) {
    fallAsleep();
    GetParam().apply(world, floor, box);
    EXPECT_FALSE(world.sleeping(box)) << "at once";
    steps(2 * kSecond);
    EXPECT_NEAR(position(box).y, GetParam().restingY, 0.03f);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, PhysicsSleepWake,
    ::testing::Values(
        Wake{"FloorRemoved", [](PhysicsWorld& w, BodyId floor, BodyId) { w.remove(floor); }, 0.5f - kTwoSecondsFall},
        Wake{"FloorDisabled", [](PhysicsWorld& w, BodyId floor, BodyId) { w.setEnabled(floor, false); },
             0.5f - kTwoSecondsFall},
        Wake{"FloorLowered", [](PhysicsWorld& w, BodyId floor, BodyId) { w.setPose(floor, {0, -1.5f, 0}, kIdentity); },
             -0.5f},
        Wake{"FloorThinner", [](PhysicsWorld& w, BodyId floor, BodyId) { w.setHalfExtents(floor, {5, 0.25f, 5}); },
             0.5f - 0.25f},
        Wake{"BoxLifted", [](PhysicsWorld& w, BodyId, BodyId box) { w.setPose(box, {0, 2, 0}, kIdentity); }, 0.5f},
        Wake{"BoxGrown", [](PhysicsWorld& w, BodyId, BodyId box) { w.setHalfExtents(box, glm::vec3(1)); }, 1.0f},
        Wake{"GravityUp", [](PhysicsWorld& w, BodyId, BodyId) { w.setGravity({0, kGravity, 0}); },
             0.5f + kTwoSecondsFall},
        Wake{"LedgeAddedInsideIt",  // pushed up out of it
             [](PhysicsWorld& w, BodyId, BodyId) { w.add(staticBox({0, 0.25f, 0}, {2, 0.25f, 2})); }, 1.0f},
        Wake{"LedgeMovedInsideIt",  // made far away, where it wakes nothing, then moved in: its new place wakes it
             [](PhysicsWorld& w, BodyId, BodyId) {
                 const BodyId ledge = w.add(staticBox({30, 0.25f, 0}, {2, 0.25f, 2}));
                 w.setPose(ledge, {0, 0.25f, 0}, kIdentity);
             },
             1.0f}),
    [](const auto& info) { return info.param.change; });

TEST_F(PhysicsSleep, ChangesAwayFromASleeperLeaveItAsleep) {
    fallAsleep();
    world.setPose(wall, {20, 1, 3}, kIdentity);
    world.setHalfExtents(wall, {0.5f, 2, 5});
    const BodyId post = world.add(staticBox({-20, 1, 0}));
    world.remove(post);
    const BodyId other = world.add(dynamicBox({-20, 5, 0}));
    steps(2);
    EXPECT_TRUE(world.sleeping(box));
    EXPECT_FALSE(world.sleeping(other));
}

TEST_F(PhysicsSleep, ABodyDroppedOnASleeperWakesIt) {
    fallAsleep();
    world.add(dynamicBox({0, 3, 0}));
    steps(kSecond);
    EXPECT_FALSE(world.sleeping(box));
    EXPECT_NEAR(position(box).y, 0.5f, 0.03f);
}

class VehicleSleep : public PhysicsWorldTest {
protected:
    // The car of the vehicle tests on a floor whose top is at 0, its box clear of the floor.
    void SetUp() override {
        PhysicsWorldTest::SetUp();
        floor = world.add(staticBox({0, -0.5f, 0}, {500, 0.5f, 500}));
        BodyDesc body = dynamicBox({0, 0.76f, 0}, {1, 0.5f, 2});
        body.mass = 1200;
        chassis = world.add(body);
        world.addVehicle(chassis, VehicleDesc{});
    }
    // As a driver does: the same controls each step, the engine force following the speed.
    void drive(int count, float targetSpeed = 0) {
        for (int i = 0; i < count; ++i) {
            VehicleControls controls;
            controls.engineForce = 1200 * (targetSpeed - world.vehicleState(chassis).forwardSpeed) / kStep / 4;
            controls.brake = targetSpeed == 0 ? 300 : 0;
            world.driveVehicle(chassis, controls);
            world.step(kStep);
        }
    }
    BodyId floor = 0, chassis = 0;
};

TEST_F(VehicleSleep, AParkedCarFallsAsleepOnItsSpringsAndWakesToDrive) {
    drive(4 * kSecond);
    ASSERT_TRUE(world.sleeping(chassis)) << "at rest on its springs for seconds";
    const glm::vec3 parked = position(chassis);
    EXPECT_NEAR(parked.y, 0.76f, 0.01f);
    drive(2 * kSecond);
    EXPECT_TRUE(world.sleeping(chassis)) << "the same controls leave it asleep";
    EXPECT_EQ(position(chassis), parked);
    EXPECT_EQ(world.vehicleState(chassis).wheelsOnGround, 4);

    drive(kSecond, 5.0f);
    EXPECT_FALSE(world.sleeping(chassis));
    EXPECT_NEAR(world.vehicleState(chassis).forwardSpeed, 5.0f, 0.5f);
    EXPECT_GT(position(chassis).z - parked.z, 2.0f);
}

TEST_F(VehicleSleep, GroundTakenFromUnderTheWheelsWakesTheCar) {
    drive(4 * kSecond);
    ASSERT_TRUE(world.sleeping(chassis));
    world.setPose(floor, {0, -0.7f, 0}, kIdentity);  // out of reach of its box, not of its wheels
    drive(2 * kSecond);
    EXPECT_NEAR(position(chassis).y, 0.76f - 0.2f, 0.02f);
}

// A trigger works out again only the pairs of which one has changed since the last step; the
// others overlap as they did. Every kind of change to either side shows in the next step, even
// one that leaves the two a centimetre apart, well within each other's broadphase bounds.
struct TriggerChange {
    std::string change;
    std::function<void(PhysicsWorld&, BodyId zone, BodyId post)> apply;
    bool overlaps;
};

class PhysicsSleepTrigger : public PhysicsWorldTest, public ::testing::WithParamInterface<TriggerChange> {};

TEST_P(PhysicsSleepTrigger, AnUnchangedPairKeepsItsOverlapAndAChangedOneIsSeenAgain) {
    const BodyId zone = world.add(triggerBox({0, 0, 0}, glm::vec3(1)));
    const BodyId post = world.add(staticBox({1.4f, 0, 0}));  // overlapping by 0.1
    const BodyId far = world.add(staticBox({5, 0, 0}));
    auto overlapping = [&](BodyId other) {
        for (const auto& e : world.triggerEvents())
            if (e.trigger == zone && e.other == other && e.kind == PhysicsWorld::TriggerEvent::Stay) return true;
        return false;
    };
    for (int i = 0; i < 3; ++i) {
        world.step(kStep);
        ASSERT_TRUE(overlapping(post));
        ASSERT_FALSE(overlapping(far));
    }
    GetParam().apply(world, zone, post);
    for (int i = 0; i < 3; ++i) {
        world.step(kStep);
        EXPECT_EQ(overlapping(post), GetParam().overlaps) << "step " << i;
        EXPECT_FALSE(overlapping(far));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Changes, PhysicsSleepTrigger,
    ::testing::Values(
        TriggerChange{"Nothing", [](PhysicsWorld&, BodyId, BodyId) {}, true},
        TriggerChange{"PostMovedOut", [](PhysicsWorld& w, BodyId, BodyId post) { w.setPose(post, {1.51f, 0, 0}, kIdentity); }, false},
        TriggerChange{"PostShrunkOut", [](PhysicsWorld& w, BodyId, BodyId post) { w.setHalfExtents(post, glm::vec3(0.39f)); }, false},
        TriggerChange{"ZoneMovedOff", [](PhysicsWorld& w, BodyId zone, BodyId) { w.setPose(zone, {-0.11f, 0, 0}, kIdentity); }, false},
        TriggerChange{"ZoneShrunk", [](PhysicsWorld& w, BodyId zone, BodyId) { w.setHalfExtents(zone, glm::vec3(0.89f)); }, false},
        TriggerChange{"ZoneTurned",  // its corner reaches further out along x
                      [](PhysicsWorld& w, BodyId zone, BodyId) {
                          w.setHalfExtents(zone, glm::vec3(0.8f));
                          w.setPose(zone, {0, 0, 0}, glm::angleAxis(glm::radians(45.0f), glm::vec3(0, 1, 0)));
                      },
                      true},
        TriggerChange{"PostOffAndOnAgain",
                      [](PhysicsWorld& w, BodyId, BodyId post) {
                          w.setEnabled(post, false);
                          w.setEnabled(post, true);
                      },
                      true},
        TriggerChange{"ZoneOffAndOnAgain",
                      [](PhysicsWorld& w, BodyId zone, BodyId) {
                          w.setEnabled(zone, false);
                          w.setEnabled(zone, true);
                      },
                      true}),
    [](const auto& info) { return info.param.change; });

TEST_F(PhysicsSleep, ATriggerStillSeesABodyThatFellAsleepInItAndSeesItLeaveWhenWoken) {
    const BodyId zone = world.add(triggerBox({0, 0.5f, 0}, glm::vec3(1)));
    auto staysInZone = [&] {
        for (const auto& e : world.triggerEvents())
            if (e.trigger == zone && e.other == box) return e.kind == PhysicsWorld::TriggerEvent::Stay;
        return false;
    };
    fallAsleep();
    world.step(kStep);
    EXPECT_TRUE(staysInZone());
    world.setPose(floor, {0, -10, 0}, kIdentity);
    steps(kSecond);
    EXPECT_FALSE(staysInZone());
    EXPECT_LT(position(box).y, -2.0f);
}

}  // namespace
