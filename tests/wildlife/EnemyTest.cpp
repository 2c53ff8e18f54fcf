// Wandering enemies in the level scene: a decision in the first frame and then every 100 to 499
// frames, falling at 90 x GravityMult per second per second until the ground holds them, idle
// ones standing while they turn, and the same seed giving the same roaming.
#include "tests/level/LevelWorld.h"

#include <glm/gtc/quaternion.hpp>

#include "platform/anim/Animation.h"
#include "platform/core/Random.h"
#include "platform/terrain/Terrain.h"
#include "platform/physics/CharacterController.h"
#include "wildlife/Enemy.h"

using namespace kestravel;

namespace {

struct NoPaths : PathResolver {
    GameObject* resolve(const std::string&) const override { return nullptr; }
};

class Wanderer : public LevelWorld {
protected:
    static constexpr const char* kPath = "/Levels/Level1Objects/Wanderer1";
    Enemy& enemy() { return game.component<Enemy>(kPath); }
    // Level 1's group comes on with the level: its enemies have not run a frame yet.
    void start() { startLevel(1, false); }
};

TEST_F(Wanderer, DecidesInItsFirstFrameAndThenCountsFramesDown) {
    start();
    EXPECT_EQ(enemy().timethink, 0);
    game.step();
    Enemy& e = enemy();
    EXPECT_GE(e.timethink, 100);
    EXPECT_LT(e.timethink, 500);
    EXPECT_GE(e.targetPosition.x, -200);
    EXPECT_LT(e.targetPosition.x, 200);
    EXPECT_EQ(e.targetPosition.x, std::floor(e.targetPosition.x)) << "whole numbers";
    EXPECT_TRUE(e.state() == 0 || e.state() == 1);
    const int left = e.timethink;
    game.step(10);
    EXPECT_EQ(e.timethink, left - 10);

    e.timethink = 1;
    const glm::vec3 target = e.targetPosition;
    game.step();
    EXPECT_EQ(e.timethink, 0) << "counted down, no decision yet";
    EXPECT_EQ(e.targetPosition.x, target.x);
    game.step();
    EXPECT_GE(e.timethink, 100) << "decided in the next frame";
}

TEST_F(Wanderer, FallsFasterEachAirborneFrameAndKeepsItsFallSpeedOnTheGround) {
    for (float gravity : {1.0f, 2.0f}) {
        GameWorld fresh;
        fresh.prefs().setInt("levelselect", 1);
        fresh.load("Level1");
        Enemy& e = fresh.component<Enemy>(kPath);
        e.GravityMult = gravity;
        const float perFrame = gravity * 90.0f * float(kFrame);
        fresh.step();
        EXPECT_NEAR(e.fallvelocity(), -perFrame, 1e-4f) << gravity;
        fresh.step();
        EXPECT_NEAR(e.fallvelocity(), -2 * perFrame, 1e-4f) << gravity;
        fresh.world.stepUntil([&] { return e.isGrounded(); }, 120);
        ASSERT_TRUE(e.isGrounded()) << gravity;
        const float landed = e.fallvelocity();
        fresh.step(30);
        EXPECT_EQ(e.fallvelocity(), landed) << "not reset on the ground";
        const float ground = fresh.component<Terrain>("/Landscapes/JungleTerrain").SampleHeight(e.transform().position());
        EXPECT_NEAR(e.transform().position().y, ground, 0.1f) << "standing on the terrain";
    }
}

TEST_F(Wanderer, AnIdleOneStandsButStillTurnsTowardsItsTarget) {
    start();
    game.step(120);  // fallen and standing
    Enemy& e = enemy();
    e.timethink = 1000;
    e.classInfo().field("state")->set(e, 1, NoPaths());
    const glm::vec3 here = e.transform().position();
    const glm::vec3 forward = e.transform().forward();
    const glm::vec3 aside = glm::normalize(glm::vec3(forward.z, 0, -forward.x));  // a right angle off its heading
    e.targetPosition = here + aside * 50.0f;
    const float before = glm::dot(e.transform().forward(), aside);
    game.step(10);
    EXPECT_EQ(glm::vec2(e.moveDirection().x, e.moveDirection().z), glm::vec2(0)) << "no horizontal motion";
    EXPECT_NEAR(glm::distance(glm::vec2(e.transform().position().x, e.transform().position().z), glm::vec2(here.x, here.z)),
                0.0f, 1e-3f);
    EXPECT_GT(glm::dot(e.transform().forward(), aside), before + 0.3f) << "turned towards the point";
    EXPECT_TRUE(game.component<Animation>(kPath).IsPlaying("Idle"));

    e.classInfo().field("state")->set(e, 0, NoPaths());
    game.step(30);
    EXPECT_GT(glm::dot(e.transform().position() - here, aside), 1.0f) << "running towards it";
    EXPECT_TRUE(game.component<Animation>(kPath).IsPlaying("Run"));
}

// Their targets lie within 200 of the world's origin and each landscape's terrain reaches 300 from
// it, so however long they roam, they stay on the ground that is seen and never fall past its edge.
TEST_F(Wanderer, RoamsOverTheTerrainAndStaysOnIt) {
    for (const auto& [level, landscape] : {std::pair{1, "/Landscapes/JungleTerrain"}, {8, "/Landscapes/SnowTerrain"}}) {
        GameWorld fresh;
        fresh.prefs().setInt("levelselect", level);
        fresh.load("Level1");
        const Terrain& terrain = fresh.component<Terrain>(landscape);
        const glm::vec3 corner = terrain.transform().position(), size = terrain.terrainData.size;
        const std::string group = "/Levels/Level" + std::to_string(level) + "Objects/";
        for (const char* name : {"Wanderer1", "Wanderer2"})
            fresh.component<Enemy>(group + name).Speed = 40;  // out to the hills within the run
        fresh.step(120);  // fallen onto the ground
        float farthest = 0;
        for (int frame = 0; frame < 6000; ++frame) {
            fresh.step();
            for (const char* name : {"Wanderer1", "Wanderer2"}) {
                const glm::vec3 p = fresh.object(group + name).transform().position();
                farthest = std::max(farthest, std::hypot(p.x, p.z));
                ASSERT_TRUE(p.x > corner.x && p.x < corner.x + size.x && p.z > corner.z && p.z < corner.z + size.z)
                    << name << " of level " << level << " left the terrain at frame " << frame;
                ASSERT_NEAR(p.y, terrain.SampleHeight(p), 0.5f) << name << " of level " << level << " at frame " << frame;
            }
        }
        EXPECT_GT(farthest, 150.0f) << "roamed out onto the hills";
    }
}

TEST_F(Wanderer, TheSameSeedRoamsTheSameWay) {
    auto firstTargets = [](uint32_t seed) {
        GameWorld fresh;
        fresh.prefs().setInt("levelselect", 1);
        Random::InitState(seed);
        fresh.load("Level1");
        fresh.step();
        return std::pair(fresh.component<Enemy>(kPath).targetPosition,
                         fresh.component<Enemy>("/Levels/Level1Objects/Wanderer2").targetPosition);
    };
    EXPECT_EQ(firstTargets(3), firstTargets(3));
    EXPECT_NE(firstTargets(3), firstTargets(4));
}

}  // namespace
