// The car's wheels: they roll as far as the car drives (backwards in reverse), and the front pair
// turns with the steering while the back pair stays straight.
#include "tests/level/LevelWorld.h"

#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "platform/kits/Car.h"
#include "platform/kits/CarWheel.h"

using namespace kestravel;

namespace {

class CarWheels : public LevelWorld {
protected:
    void SetUp() override {
        LevelWorld::SetUp();
        startLevel(1, false);
        game.step(5);
    }
    CarWheel& wheel(const char* name) const { return game.component<CarWheel>(std::string("/Car/") + name); }
    glm::vec3 carPosition() const { return game.object("/Car").transform().position(); }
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
            rolled += std::remainder(wheel("WheelRB").rolled() - angle, 2.0f * 3.14159265f) * wheel("WheelRB").radius;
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
        return -(game.object(std::string("/Car/") + name).transform().localRotation * glm::vec3(1, 0, 0)).z;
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

}  // namespace
