// Raycast wheels under a dynamic box: it rests on its springs without a bounce, the engine
// pushes it only as hard as the tyres grip, its wheels roll with it, and a parked (kinematic)
// body is left where it stands.
#include <cmath>

#include "tests/platform/physics/PhysicsTestSupport.h"

using namespace kestravel;

namespace {

class Vehicle : public PhysicsWorldTest {
protected:
    BodyId chassis = 0;
    VehicleDesc desc;

    // A 1200 kg body of 2 x 1 x 4 m on its wheels, on a floor a kilometre wide whose top is at 0
    // (wide enough for a plain ray onto it to come back a centimetre off).
    void SetUp() override {
        PhysicsWorldTest::SetUp();
        world.add(staticBox({0, -0.5f, 0}, {500, 0.5f, 500}));
        BodyDesc body = dynamicBox({0, restHeight(), 0}, {1, 0.5f, 2});
        body.mass = 1200;
        chassis = world.add(body);
        world.addVehicle(chassis, desc);
    }
    // Where the centre stands with the springs carrying the body's weight.
    float restHeight() const {
        const float sag = kGravity / (4.0f * desc.stiffness);
        return desc.wheelRadius + desc.suspensionRest - sag - desc.mountHeight;
    }
    // Metres covered in a second of full engine force on tyres of `grip`.
    float secondOfPush(float grip) {
        VehicleControls controls;
        controls.engineForce = 1200 * 10.0f / 4;  // 10 m/s² if the tyres hold
        controls.grip = grip;
        world.driveVehicle(chassis, controls);
        const float from = position(chassis).z;
        steps(50);
        return position(chassis).z - from;
    }
};

TEST_F(Vehicle, RestsOnItsSpringsWithoutABounce) {
    for (int i = 0; i < 150; ++i) {
        world.step(kStep);
        ASSERT_EQ(world.vehicleState(chassis).wheelsOnGround, 4) << "step " << i;
        ASSERT_NEAR(position(chassis).y, restHeight(), 1e-3f) << "step " << i;
    }
    EXPECT_NEAR(glm::angle(rotation(chassis)), 0.0f, 1e-3f);
    EXPECT_NEAR(world.vehicleState(chassis).forwardSpeed, 0.0f, 1e-3f);
}

TEST_F(Vehicle, TheEnginePushesAsFarAsTheTyresGripAndTheWheelsRollWithIt) {
    const float firm = secondOfPush(4.0f);
    EXPECT_NEAR(firm, 0.5f * 10.0f * 1.0f, 0.4f) << "firm ground: the whole push";
    EXPECT_NEAR(world.vehicleState(chassis).forwardSpeed, 10.0f, 0.3f);
    EXPECT_NEAR(position(chassis).y, restHeight(), 0.02f) << "no nose up under the pull";
    const VehicleState state = world.vehicleState(chassis);
    EXPECT_NEAR(state.wheelSpin * desc.wheelRadius, firm, 0.3f) << "rolled, not slid";

    world.setPose(chassis, {0, restHeight(), 0}, glm::quat(1, 0, 0, 0));
    world.setKinematic(chassis, true);  // from rest again
    world.setKinematic(chassis, false);
    // Twice 0.2 g is under half the 10 m/s² asked for.
    EXPECT_LT(secondOfPush(0.2f), firm * 0.5f) << "on ice the tyres carry less than half the push";
}

TEST_F(Vehicle, SteeredFrontWheelsTurnItTheWayTheyPoint) {
    VehicleControls controls;
    controls.engineForce = 1200 * 3.0f / 4;
    controls.steering = glm::radians(20.0f);
    controls.grip = 4;
    world.driveVehicle(chassis, controls);
    steps(100);
    const glm::vec3 heading = rotation(chassis) * glm::vec3(0, 0, 1);
    EXPECT_GT(heading.x, 0.3f) << "positive steering turns +z towards +x";
    EXPECT_NEAR(world.vehicleState(chassis).steering, glm::radians(20.0f), 1e-5f);
}

TEST_F(Vehicle, AParkedBodyIsLeftWhereItStands) {
    steps(10);
    world.setKinematic(chassis, true);
    VehicleControls controls;
    controls.engineForce = 1200 * 10.0f;
    world.driveVehicle(chassis, controls);
    const glm::vec3 parked = position(chassis);
    steps(50);
    EXPECT_EQ(position(chassis), parked);
}

TEST_F(Vehicle, OnlyADynamicBoxTakesWheelsAndTheyGoWithIt) {
    const BodyId wall = world.add(staticBox({5, 1, 0}));
    world.addVehicle(wall, desc);
    EXPECT_FALSE(world.hasVehicle(wall));
    EXPECT_TRUE(warned());
    world.remove(chassis);
    EXPECT_FALSE(world.hasVehicle(chassis));
    steps(3);  // the removed body's wheels no longer act
}

}  // namespace
