// The level's car through its own pedals and wheel, with the physics: it pulls away and tops
// out, brakes to a stop without reversing, reverses on a new press, rolls to a stop with no
// pedal down, and at a steady low speed steers a circle of the radius its turn rate gives.
#include "tests/level/LevelWorld.h"

#include <cmath>

#include "platform/kits/Car.h"

using namespace kestravel;

namespace {

class Driving : public LevelWorld {
protected:
    void SetUp() override {
        LevelWorld::SetUp();
        startLevel(1, false);
        game.step(5);
    }
    Car& car() const { return game.component<Car>("/Car"); }
    glm::vec3 position() const { return game.object("/Car").transform().position(); }
    // Frames until the car's speed meets `done`; -1 when it never does within `limit`.
    int framesUntil(const std::function<bool(float)>& done, int limit) {
        return stepUntil([&] { return done(car().speed); }, limit);
    }
};

TEST_F(Driving, TheGasPullsAwayWithinAWindowAndTopsOut) {
    ASSERT_TRUE(press("/PedalCanvas/RaceGas").pressed);
    const int toFifteen = framesUntil([](float v) { return v >= 15.0f; }, 600);
    ASSERT_GT(toFifteen, 0);
    const double seconds = toFifteen * kFrame;
    EXPECT_GT(seconds, 0.15) << "not at once";
    EXPECT_LT(seconds, 2.0);
    game.step(300);
    EXPECT_NEAR(car().speed, car().maxSpeed, 0.5f);
    EXPECT_LE(car().speed, car().maxSpeed);
    EXPECT_EQ(game.component<Text>("/VehicleCanvas/Speed").text, "72 km/h") << "the speedometer, at 20 m/s";
}

TEST_F(Driving, TheBrakeStopsTheCarAndAHeldBrakeNeverTurnsIntoReverse) {
    ASSERT_TRUE(press("/PedalCanvas/RaceGas").pressed);
    game.step(60);
    ASSERT_GT(car().speed, 10.0f);
    ASSERT_TRUE(press("/PedalCanvas/Brake").pressed);
    float last = car().speed;
    const int toStop = framesUntil([&](float v) {
        EXPECT_LE(v, last) << "braking never speeds it up";
        last = v;
        return v == 0.0f;
    }, 300);
    ASSERT_GT(toStop, 0);
    EXPECT_LT(toStop * kFrame, 1.5) << "a firm brake";
    const glm::vec3 stopped = position();
    game.step(120);
    EXPECT_EQ(car().speed, 0.0f) << "the brake held on keeps it standing";
    EXPECT_LT(glm::distance(position(), stopped), 0.01f);

    ASSERT_TRUE(press("/PedalCanvas/Release").pressed);
    game.step();
    ASSERT_TRUE(press("/PedalCanvas/Brake").pressed);
    game.step(120);
    EXPECT_LT(car().speed, 0.0f) << "a new press from standing reverses";
    EXPECT_GE(car().speed, -car().reverseSpeed);
}

TEST_F(Driving, AReleasedPedalRollsToAStopRatherThanStoppingDead) {
    ASSERT_TRUE(press("/PedalCanvas/RaceGas").pressed);
    game.step(120);
    ASSERT_TRUE(press("/PedalCanvas/Release").pressed);
    game.step(6);
    EXPECT_GT(car().speed, 15.0f) << "still rolling";
    ASSERT_GT(framesUntil([](float v) { return v == 0.0f; }, 600), 0);
}

TEST_F(Driving, AtASteadyLowSpeedTheWheelHeldOverSteersACircleOfTheTurnRatesRadius) {
    car().maxSpeed = 5.0f;
    ASSERT_TRUE(press("/PedalCanvas/RaceGas").pressed);
    game.step(120);
    ASSERT_NEAR(car().speed, 5.0f, 0.05f);
    ASSERT_TRUE(press("/VehicleCanvas/SteerLeft").pressed);
    game.step(30);  // the wheel eases over
    // At top speed the turn is narrowed to half: the yaw rate is half the turn rate.
    const float radius = car().maxSpeed / glm::radians(car().turnRate * 0.5f);
    const int lap = int(std::round(2 * M_PI * radius / car().maxSpeed / kFrame));
    std::vector<glm::vec3> path;
    for (int i = 0; i < lap; ++i) {
        game.step();
        path.push_back(position());
    }
    glm::vec3 centre(0.0f);
    for (const glm::vec3& p : path) centre += p;
    centre /= float(path.size());
    for (const glm::vec3& p : path) EXPECT_NEAR(glm::length(glm::vec2(p.x - centre.x, p.z - centre.z)), radius, 0.3f);
    EXPECT_LT(glm::distance(path.front(), path.back()), 0.5f) << "one lap comes back round";
}

}  // namespace
