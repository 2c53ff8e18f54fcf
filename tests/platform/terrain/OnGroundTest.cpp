// Standing things on a terrain: the lowest ground under a footprint (a sample inside it, or a
// point of its rim on a slope), and an object set down on it when it wakes, with the solid boxes
// made from it after it standing there too.
#include <gtest/gtest.h>

#include <functional>

#include "platform/app/Log.h"
#include "platform/core/World.h"
#include "platform/physics/PhysicsComponents.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/SolidChildren.h"
#include "platform/terrain/OnGround.h"
#include "platform/terrain/Terrain.h"
#include "tests/support/HeadlessWorld.h"

using namespace kestravel;

namespace {

// 40 x 40 m, a sample every 10 m, each sample's height given by its x and z.
TerrainData field(const std::function<float(float, float)>& height) {
    TerrainData d;
    d.size = {40, 10, 40};
    d.heightmapResolution = 5;
    for (int row = 0; row < 5; ++row)
        for (int column = 0; column < 5; ++column) d.heights.push_back(height(column * 10.0f, row * 10.0f));
    d.alphamaps = {1.0f};
    return d;
}

TEST(TerrainData, TheLowestHeightWithinADiscIsTheLowestGroundUnderIt) {
    const auto slope = [](float x, float) { return 0.1f * x; };
    const auto pit = [](float x, float z) { return x == 20 && z == 20 ? -1.0f : 5.0f; };
    const auto peak = [](float x, float z) { return x == 20 && z == 20 ? 9.0f : 5.0f; };
    struct Case {
        const char* name;
        std::function<float(float, float)> height;
        float x, z, radius, lowest;
    } cases[] = {
        {"a point: the height there", slope, 20, 20, 0, 2.0f},
        {"on a slope: the rim's downhill side", slope, 20, 20, 3, 1.7f},
        {"a pit's sample inside the disc", pit, 23, 20, 4, -1.0f},
        {"the rim nearest a pit outside it", pit, 23, 20, 2, -0.4f},
        {"over a peak: its foot, not its top", peak, 20, 20, 10, 5.0f},
        {"past the edge: the edge's ground", slope, 1, 20, 3, 0.0f},
    };
    for (const Case& c : cases) {
        const TerrainData d = field(c.height);
        EXPECT_NEAR(d.lowestHeightWithin(c.x, c.z, c.radius), c.lowest, 1e-4f) << c.name;
        EXPECT_LE(d.lowestHeightWithin(c.x, c.z, c.radius), d.heightAt(c.x, c.z)) << c.name;
    }
}

class StandingOnATerrain : public ::testing::Test {
protected:
    void SetUp() override {
        registerPhysicsComponents();
        registerTerrainComponents();
        Log::setEcho(false);
        ground.transform().setLocalPosition({-20, 1, -20});
        ground.setActive(false);
        ground.addComponent<Terrain>()->terrainData = field([](float x, float) { return 0.1f * x; });
        ground.setActive(true);
    }
    // A shed 4 m across with a solid child box 2 m tall, set down when it wakes.
    GameObject& shed(GameObject* parent, glm::vec3 at) {
        GameObject& shed = world.createObject("Shed", parent);
        shed.setActive(false);
        shed.transform().setPosition(at);
        shed.addComponent<OnGround>()->footprint = 2;
        shed.addComponent<SolidChildren>();
        Transform& box = world.createObject("Solid", &shed).transform();
        box.setLocalPosition({0, 1, 0});
        box.setLocalScale({1, 2, 1});
        return shed;
    }
    float solidTopAt(float x, float z) {
        const auto hit = world.service<PhysicsSystem>().raycast({x, 50, z}, {0, -1, 0}, 100);
        return hit ? hit->point.y : -100.0f;
    }
    World world{headlessWorldOptions(0.02)};
    GameObject& ground = world.createObject("Ground");
};

TEST_F(StandingOnATerrain, AnObjectInItStandsOnItsLowestGroundAndItsSolidsWithIt) {
    GameObject& onHill = shed(&ground, {5, 30, 0});
    onHill.setActive(true);
    // The ground at x = 5 is 1 + 0.1 * 25; 2 m downhill it is 0.2 lower.
    EXPECT_NEAR(onHill.transform().position().y, 3.3f, 1e-4f);
    EXPECT_NEAR(solidTopAt(5, 0), 3.3f + 2.0f, 1e-3f) << "its solid made after it stands where it does";
}

TEST_F(StandingOnATerrain, AnObjectOutsideEveryTerrainStaysWhereItIs) {
    GameObject& apart = shed(nullptr, {5, 30, 0});
    apart.setActive(true);
    EXPECT_EQ(apart.transform().position().y, 30.0f);
}

}  // namespace
