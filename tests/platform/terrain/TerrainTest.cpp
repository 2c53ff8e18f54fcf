// Terrain data and its collider: weight maps read and written as rectangles, heights that boxes
// stand on, and scene data checked at load.
#include <gtest/gtest.h>

#include "platform/app/Log.h"
#include "platform/core/World.h"
#include "platform/physics/PhysicsComponents.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/terrain/Terrain.h"
#include "tests/support/HeadlessWorld.h"

using namespace kestravel;

namespace {

// Builds a small terrain with known numbers, which the tests read, patch, stand a box on or
// damage. Its ground is flat at 2, and each weight is different, so a value read back tells which
// cell and layer it came from. The weight tests work on the data alone; the component tests put it
// on a Terrain while its object is inactive, then either activate it for physics or call the
// class's validation directly.
TerrainData smallData() {
    TerrainData d;
    d.size = {30, 10, 30};
    d.heightmapResolution = 4;
    d.heights.assign(16, 2.0f);
    d.alphamapResolution = 3;
    d.alphamapLayerCount = 2;
    // Cell i is row * 3 + column, with i in layer 0 and 10 + i in layer 1. Row 1, column 2 is cell
    // 5 and holds 5 and 15.
    for (int i = 0; i < 9; ++i) d.alphamaps.insert(d.alphamaps.end(), {float(i), float(10 + i)});
    return d;
}

TEST(TerrainData, ReadsAndWritesRectanglesOfTheWeightMaps) {
    TerrainData d = smallData();
    Alphamap all = d.GetAlphamaps(0, 0, d.alphamapWidth(), d.alphamapHeight());
    ASSERT_EQ(all.rows(), 3);
    ASSERT_EQ(all.columns(), 3);
    EXPECT_EQ(all(1, 2, 0), 5.0f) << "row y = 1, column x = 2";
    EXPECT_EQ(all(1, 2, 1), 15.0f);

    // Asks for 5 x 5 from (1, 1), where only two rows and columns are left. Its first cell is 1 *
    // 3 + 1 = 4.
    Alphamap corner = d.GetAlphamaps(1, 1, 5, 5);
    EXPECT_EQ(corner.rows(), 2) << "clipped to the map";
    EXPECT_EQ(corner(0, 0, 0), 4.0f);

    const uint64_t before = d.version();
    Alphamap patch(1, 2, 2, -1.0f);
    d.SetAlphamaps(2, 0, patch);  // its second column falls off the map
    EXPECT_EQ(d.GetAlphamaps(2, 0, 1, 1)(0, 0, 1), -1.0f);
    // Row 1, column 0 comes right after row 0, column 2 in the array, so a patch that wasn't
    // clipped would have overwritten this 3 with -1.
    EXPECT_EQ(d.GetAlphamaps(0, 1, 1, 1)(0, 0, 0), 3.0f) << "the next row is untouched";
    EXPECT_GT(d.version(), before);
    d.SetAlphamaps(0, 0, Alphamap(1, 1, 3));  // a different number of layers
    EXPECT_EQ(d.GetAlphamaps(0, 0, 1, 1)(0, 0, 0), 0.0f) << "refused";
}

// A whole map handed back is taken without a copy; one at an offset is clipped as a copy is.
TEST(TerrainData, AWholeMapHandedBackReplacesEveryWeight) {
    TerrainData d = smallData();
    Alphamap all = d.GetAlphamaps(0, 0, 3, 3);
    all(2, 2, 1) = 7.5f;
    all(0, 0, 0) = -2.0f;
    const uint64_t before = d.version();
    // The map is moved from and must not be read after this, so the checks fetch fresh copies.
    d.SetAlphamaps(0, 0, std::move(all));
    ASSERT_EQ(d.alphamaps.size(), 18u);
    EXPECT_EQ(d.GetAlphamaps(2, 2, 1, 1)(0, 0, 1), 7.5f);
    EXPECT_EQ(d.GetAlphamaps(1, 1, 1, 1)(0, 0, 0), 4.0f);
    EXPECT_GT(d.version(), before);

    // Also a temporary of full size, but at column 1 it can't simply replace the array: its third
    // column falls off and column 0 must stay.
    d.SetAlphamaps(1, 0, d.GetAlphamaps(0, 0, 3, 3));
    ASSERT_EQ(d.alphamaps.size(), 18u);
    EXPECT_EQ(d.GetAlphamaps(1, 0, 1, 1)(0, 0, 0), -2.0f) << "moved one column along";
    EXPECT_EQ(d.GetAlphamaps(2, 0, 1, 1)(0, 0, 0), 1.0f);
    EXPECT_EQ(d.GetAlphamaps(0, 0, 1, 1)(0, 0, 0), -2.0f) << "column 0 untouched";
}

TEST(TerrainComponent, BoxesFallOntoItsHeightsAndRaysMeetIt) {
    registerPhysicsComponents();
    registerTerrainComponents();
    Log::setEcho(false);
    World world{headlessWorldOptions(0.02)};
    GameObject& ground = world.createObject("Ground");
    // Heights are measured from the terrain's corner, so -15 puts the middle of its 30 units at
    // the origin. Raised by 1, the flat ground at 2 lies at 3 in the world.
    ground.transform().setLocalPosition({-15, 1, -15});
    // Kept inactive until the data is set, so the terrain doesn't wake with empty maps.
    ground.setActive(false);
    auto* terrain = ground.addComponent<Terrain>();
    terrain->terrainData = smallData();
    ground.setActive(true);
    EXPECT_NEAR(terrain->SampleHeight({0, 0, 0}), 3.0f, 1e-5f);

    GameObject& crate = world.createObject("Crate");
    crate.transform().setLocalPosition({0, 8, 0});
    crate.addComponent<BoxCollider>();
    crate.addComponent<Rigidbody>();
    world.stepFrames(150);
    // The position is the box's centre, half a unit above the ground at 3.
    EXPECT_NEAR(crate.transform().position().y, 3.5f, 0.05f) << "resting on the terrain, 1 + 2 high";

    // Cast at x and z of 10, well clear of the crate at the origin, so the terrain is what it
    // meets.
    auto hit = world.service<PhysicsSystem>().raycast({10, 20, 10}, {0, -1, 0}, 30);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->point.y, 3.0f, 1e-3f);
    EXPECT_EQ(hit->body, terrain->body());
    ground.setActive(false);
    EXPECT_FALSE(world.service<PhysicsSystem>().raycast({10, 20, 10}, {0, -1, 0}, 30)) << "inactive: no collider";
}

TEST(TerrainComponent, SceneDataWithMapsOfTheWrongSizeFailsTheLoad) {
    registerTerrainComponents();
    World world;
    GameObject& o = world.createObject("T");
    // Stays inactive for the whole test: the damaged data is only validated and never woken.
    o.setActive(false);
    auto* t = o.addComponent<Terrain>();
    t->terrainData = smallData();
    // The undamaged data must pass first, so the later messages come from the one change made
    // before each.
    EXPECT_EQ(t->classInfo().validate(*t), std::nullopt);
    t->terrainData.alphamaps.pop_back();
    EXPECT_EQ(t->classInfo().validate(*t),
              std::optional<std::string>("Terrain alphamaps need 3 x 3 x 2 values, got 17"));
    // Restores the full weights, so the height count is the only thing wrong in the next check.
    t->terrainData = smallData();
    t->terrainData.heights.resize(15);
    EXPECT_EQ(t->classInfo().validate(*t), std::optional<std::string>("Terrain heights need 4 x 4 values, got 15"));
}

}  // namespace
