// The level's car among what stands in the world, through the physics: it rests on its springs
// on flat ground and on a hillside, the wall at the edge of the world, a tree, a rock, the hut,
// its fence and an animal stop it (the animal is not shoved off its place), and on snow it brakes over a longer way.
#include "tests/level/LevelWorld.h"

#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "platform/kits/Car.h"
#include "platform/terrain/Terrain.h"
#include "tests/player/ScatteredSpots.h"

using namespace kestravel;

namespace {

constexpr float kRideHeight = 0.76f;  // the car's centre over the ground, resting on its springs
constexpr float kHalfLength = 2.0f;

class CarInTheWorld : public LevelWorld {
protected:
    void start(int level) {
        startLevel(level, false);
        game.step(5);
    }
    Car& car() const { return game.component<Car>("/Car"); }
    Transform& carPose() const { return game.object("/Car").transform(); }
    const Terrain& terrain() const {
        for (const char* path : {"/Landscapes/JungleTerrain", "/Landscapes/SnowTerrain"})
            if (game.object(path).activeInHierarchy()) return game.component<Terrain>(path);
        throw std::runtime_error("no terrain shown");
    }
    // Puts the car down standing on the ground at x, z, heading along `way`.
    void place(float x, float z, glm::vec3 way) {
        carPose().setPosition({x, terrain().SampleHeight({x, 0, z}) + kRideHeight, z});
        carPose().setRotation(glm::angleAxis(std::atan2(way.x, way.z), glm::vec3(0, 1, 0)));
        game.step();
    }
    // Steps with the gas held, giving the car's centre's least distance to `point` (over the ground).
    float closestWithGasHeld(glm::vec3 point, int frames) {
        car().gasDown();
        float closest = 1e9f;
        for (int i = 0; i < frames; ++i) {
            game.step();
            const glm::vec3 p = carPose().position();
            closest = std::min(closest, glm::length(glm::vec2(p.x - point.x, p.z - point.z)));
        }
        return closest;
    }
    // Braking from top speed along the flat middle of the landscape: metres until the car stands.
    float brakingDistance() {
        car().gasDown();
        game.step(150);
        car().brakeDown();
        const glm::vec3 from = carPose().position();
        EXPECT_GT(stepUntil([&] { return car().speed == 0; }, 300), 0);
        game.step(30);  // standing, held by the brake
        return glm::distance(carPose().position(), from);
    }
};

TEST_F(CarInTheWorld, RestsOnItsSpringsOnTheFlatAndOnAHillside) {
    start(1);
    for (int i = 0; i < 60; ++i) {
        game.step();
        ASSERT_NEAR(carPose().position().y, kRideHeight, 1e-3f) << "frame " << i;
    }
    EXPECT_NEAR(glm::angle(carPose().rotation()), 0.0f, 1e-3f);

    // Across the slope at the foot of the hills, 230 m out: the car leans with the ground.
    place(0, -230, {1, 0, 0});
    game.step(120);
    const glm::vec3 at = carPose().position();
    const float dx = terrain().SampleHeight(at + glm::vec3(1, 0, 0)) - terrain().SampleHeight(at - glm::vec3(1, 0, 0));
    const float dz = terrain().SampleHeight(at + glm::vec3(0, 0, 1)) - terrain().SampleHeight(at - glm::vec3(0, 0, 1));
    const glm::vec3 ground = glm::normalize(glm::vec3(-dx / 2, 1, -dz / 2));
    ASSERT_LT(ground.y, 0.995f) << "the spot is on a slope";
    EXPECT_GT(glm::dot(carPose().rotation() * glm::vec3(0, 1, 0), ground), 0.999f) << "its four wheels are down";
    EXPECT_NEAR(at.y - terrain().SampleHeight(at), kRideHeight, 0.1f);
    const glm::vec3 settled = carPose().position();
    game.step(60);
    EXPECT_LT(glm::distance(carPose().position(), settled), 0.05f) << "it stands: the wheels hold it on the slope";
}

class CarAtTheEdge : public CarInTheWorld, public ::testing::WithParamInterface<int> {};

// The wall stands 281.5 m out, 1 m thick, on the hills: the car meets it, in each landscape.
TEST_P(CarAtTheEdge, TheWallStopsTheCar) {
    start(GetParam());
    place(0, 250, {0, 0, 1});
    float farthest = 0;
    car().gasDown();
    for (int i = 0; i < 360; ++i) {
        game.step();
        farthest = std::max(farthest, carPose().position().z);
    }
    EXPECT_GT(farthest, 275.0f) << "it reached the wall";
    // Its nose may ride up the stones a little on a slope, but its middle never reaches them.
    EXPECT_LT(farthest, 281.0f) << "and never went through";
    game.step(60);
    EXPECT_GT(carPose().position().z, 270.0f) << "with the gas held it keeps at the wall";
    EXPECT_LT(carPose().position().z, 281.0f);
}

INSTANTIATE_TEST_SUITE_P(Landscapes, CarAtTheEdge, ::testing::Values(1, 8),
                         [](const auto& info) { return info.param == 1 ? "Jungle" : "Snow"; });

TEST_F(CarInTheWorld, ATreeStopsTheCar) {
    start(1);
    const std::vector<glm::vec3> trunks = scatteredSpots(game.object("/Landscapes/JungleTerrain/Scenery/Trees"));
    // One on the flat with no other tree near, to drive at from the middle.
    auto alone = [&](const glm::vec3& t) {
        for (const glm::vec3& other : trunks)
            if (&other != &t && glm::distance(other, t) < 25.0f) return false;
        return glm::length(glm::vec2(t.x, t.z)) < 145.0f;
    };
    auto tree = std::find_if(trunks.begin(), trunks.end(), alone);
    ASSERT_NE(tree, trunks.end());
    const glm::vec3 way = glm::normalize(glm::vec3(tree->x, 0, tree->z));
    place(tree->x - way.x * 15, tree->z - way.z * 15, way);
    EXPECT_GT(closestWithGasHeld(*tree, 180), kHalfLength - 0.1f) << "the trunk is met by the car's nose";
    EXPECT_LT(glm::length(glm::vec2(carPose().position().x - tree->x, carPose().position().z - tree->z)), 3.0f)
        << "it drove up to the tree";
}

// A rock of the undergrowth near the start, driven at from the middle's side.
TEST_F(CarInTheWorld, ARockStopsTheCar) {
    start(1);
    const std::optional<glm::vec3> rock = rockAlone(game.object("/Landscapes/JungleTerrain/Scenery/Undergrowth"), 16.0f);
    ASSERT_TRUE(rock);
    const glm::vec3 way = glm::normalize(glm::vec3(rock->x, 0, rock->z));
    place(rock->x - way.x * 12, rock->z - way.z * 12, way);
    // The smallest rock reaches 0.6 m out from its middle.
    EXPECT_GT(closestWithGasHeld(*rock, 180), kHalfLength + 0.5f) << "the rock is met by the car's nose";
    EXPECT_LT(glm::length(glm::vec2(carPose().position().x - rock->x, carPose().position().z - rock->z)), 4.0f)
        << "it drove up to the rock";
}

// The hut and the fence by it, each driven at square on from 12 m off: the car's middle keeps
// `least` from the thing's middle, its nose against the wall.
TEST_F(CarInTheWorld, TheHutAndItsFenceStopTheCar) {
    struct Case {
        const char* path;
        glm::vec3 way;
        float least;
    };
    const Case cases[] = {
        // Turned 35 degrees: at least its half depth, 1.3 m, out.
        {"/Landscapes/JungleTerrain/Scenery/Hut", {0, 0, -1}, kHalfLength + 1.3f - 0.1f},
        // From the far side: the nose presses a little into the thin rails as it meets them.
        {"/Landscapes/JungleTerrain/Scenery/Fence2", {0, 0, 1}, kHalfLength - 0.25f},
    };
    for (const Case& c : cases) {
        start(1);
        const glm::vec3 at = game.object(c.path).transform().position();
        place(at.x - c.way.x * 12, at.z - c.way.z * 12, c.way);
        EXPECT_GT(closestWithGasHeld(at, 180), c.least) << c.path;
        EXPECT_LT(glm::distance(glm::vec2(carPose().position().x, carPose().position().z), glm::vec2(at.x, at.z)), 5.0f)
            << "it drove up to " << c.path;
    }
}

TEST_F(CarInTheWorld, AnAnimalStopsTheCarAndIsNotShovedOffItsPlace) {
    start(1);
    Movementpoints& wolf = *movers(1).front();
    wolf.speed = 0;
    game.step();
    const glm::vec3 stands = wolf.transform().position();
    const glm::vec3 body = wolf.getComponent<BoxCollider>()->worldCenter();
    place(body.x - 12, body.z, {1, 0, 0});
    EXPECT_GT(closestWithGasHeld(body, 120), kHalfLength) << "the car stops at its flank";
    EXPECT_EQ(wolf.transform().position(), stands);
}

TEST_F(CarInTheWorld, OnSnowItBrakesOverALongerWayThanInTheJungle) {
    start(1);
    const float jungle = brakingDistance();
    start(8);
    const float snow = brakingDistance();
    EXPECT_NEAR(jungle, 20.0f * 20.0f / (2 * car().braking), 1.0f) << "the firm ground takes the whole brake";
    EXPECT_GT(snow, jungle * 1.3f) << "the tyres slip on snow";
}

}  // namespace
