// The car's wheels: they roll as far as the car drives (backwards in reverse), each as far as its
// own physical wheel (the outer ones further in a turn), they ride as high as their springs hold
// them (hanging down off the ground, touching it when they land), and the front pair turns with
// the steering while the back pair stays straight.
#include "tests/level/LevelWorld.h"

#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "platform/kits/Car.h"
#include "platform/kits/CarWheel.h"
#include "platform/terrain/Terrain.h"

using namespace kestravel;

namespace {

class CarWheels : public LevelWorld {
protected:
    void SetUp() override {
        LevelWorld::SetUp();
        startLevel(1, false);
        game.step(5);
    }
    static constexpr const char* kWheels[] = {"WheelLF", "WheelRF", "WheelLB", "WheelRB"};
    CarWheel& wheel(const char* name) const { return game.component<CarWheel>(std::string("/Car/") + name); }
    glm::vec3 carPosition() const { return game.object("/Car").transform().position(); }
    float wheelRadius() const { return game.component<Car>("/Car").wheelLayout().wheelRadius; }
    // Drives `frames` frames, answering how far the car went along its way and how far the wheel
    // rolled round, in metres at its rim (negative backwards).
    std::pair<float, float> drive(int frames) {
        float travelled = 0, rolled = 0;
        for (int i = 0; i < frames; ++i) {
            const glm::vec3 before = carPosition();
            const float angle = wheel("WheelRB").rolled();
            game.step();
            const float sign = game.component<Car>("/Car").speed < 0 ? -1.0f : 1.0f;
            travelled += sign * glm::length(carPosition() - before);
            rolled += std::remainder(wheel("WheelRB").rolled() - angle, 2.0f * 3.14159265f) * wheelRadius();
        }
        return {travelled, rolled};
    }
};

TEST_F(CarWheels, RollAsFarAsTheCarDrivesForwardsAndBackwards) {
    ASSERT_TRUE(press("/PedalCanvas/RaceGas").pressed);
    auto [ahead, rolledAhead] = drive(90);
    ASSERT_GT(ahead, 5.0f);
    EXPECT_NEAR(rolledAhead, ahead, 0.05f * ahead);
    ASSERT_TRUE(press("/PedalCanvas/Brake").pressed);
    stepUntil([&] { return game.component<Car>("/Car").speed == 0; }, 300);
    ASSERT_TRUE(press("/PedalCanvas/Release").pressed);
    game.step();
    ASSERT_TRUE(press("/PedalCanvas/Brake").pressed);  // a new press reverses
    auto [back, rolledBack] = drive(60);
    ASSERT_LT(back, -1.0f);
    EXPECT_NEAR(rolledBack, back, 0.05f * -back);
}

TEST_F(CarWheels, TheFrontPairTurnsWithTheSteeringAndTheBackPairStaysStraight) {
    // How far the wheel heads to the right: its axle swings back as it turns right, whatever its roll.
    const auto sideways = [&](const char* name) {
        return -(game.object(std::string("/Car/") + name).transform().localRotation() * glm::vec3(1, 0, 0)).z;
    };
    ASSERT_TRUE(press("/PedalCanvas/RaceGas").pressed);
    ASSERT_TRUE(press("/VehicleCanvas/SteerRight").pressed);
    game.step(30);  // the wheel eases over
    for (const char* front : {"WheelLF", "WheelRF"}) EXPECT_NEAR(sideways(front), std::sin(glm::radians(28.0f)), 0.02f) << front;
    for (const char* back : {"WheelLB", "WheelRB"}) EXPECT_NEAR(sideways(back), 0.0f, 1e-4f) << back;
    ASSERT_TRUE(press("/VehicleCanvas/SteerLeft").pressed);
    game.step(60);
    EXPECT_NEAR(sideways("WheelLF"), -std::sin(glm::radians(28.0f)), 0.02f);
}

TEST_F(CarWheels, EachRollsAsFarAsItsOwnWheelGoesTheOuterOnesFurtherInATurn) {
    ASSERT_TRUE(press("/PedalCanvas/RaceGas").pressed);
    ASSERT_TRUE(press("/VehicleCanvas/SteerRight").pressed);
    game.step(30);
    float travelled[4] = {}, rolled[4] = {};
    for (int frame = 0; frame < 120; ++frame) {
        glm::vec3 before[4];
        float angle[4];
        for (int i = 0; i < 4; ++i) {
            before[i] = game.object(std::string("/Car/") + kWheels[i]).transform().position();
            angle[i] = wheel(kWheels[i]).rolled();
        }
        game.step();
        for (int i = 0; i < 4; ++i) {
            const glm::vec3 moved = game.object(std::string("/Car/") + kWheels[i]).transform().position() - before[i];
            travelled[i] += glm::length(glm::vec2(moved.x, moved.z));
            rolled[i] += std::remainder(wheel(kWheels[i]).rolled() - angle[i], 2.0f * 3.14159265f) * wheelRadius();
        }
    }
    for (int i = 0; i < 4; ++i) {
        ASSERT_GT(travelled[i], 20.0f) << kWheels[i];
        EXPECT_NEAR(rolled[i], travelled[i], 0.03f * travelled[i]) << kWheels[i];
    }
    // Turning right, the left wheels run on the outer circle.
    EXPECT_GT(rolled[0], 1.02f * rolled[1]) << "front";
    EXPECT_GT(rolled[2], 1.02f * rolled[3]) << "back";
}

TEST_F(CarWheels, RideOnTheirSpringsHangingInTheAirAndOnTheGroundWhenTheyLand) {
    // The wheel's lowest point over the ground under it.
    const auto clearance = [&](const char* name) {
        const glm::vec3 centre = game.object(std::string("/Car/") + name).transform().position();
        return centre.y - wheelRadius() - game.component<Terrain>("/Landscapes/JungleTerrain").SampleHeight(centre);
    };
    for (const char* name : kWheels) EXPECT_NEAR(clearance(name), 0.0f, 0.02f) << name << " standing";
    Transform& car = game.object("/Car").transform();
    car.setPosition(car.position() + glm::vec3(0, 1.5f, 0));
    game.step(3);
    const float drop = car.position().y;
    for (const char* name : kWheels) {
        const float below = wheel(name).transform().localPosition().y;
        EXPECT_LT(below, -0.45f) << name << " hangs on its spring, off the ground";
        EXPECT_GT(clearance(name), 0.5f) << name;
    }
    ASSERT_GT(drop, 1.5f);
    game.step(120);
    for (const char* name : kWheels) EXPECT_NEAR(clearance(name), 0.0f, 0.02f) << name << " landed";
}

}  // namespace
