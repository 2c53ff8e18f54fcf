// The terrain switch: Q on the press moves layer 1 into layer 2, Z on the release moves it back,
// by the maximum, never touching the cells of index 0; too few layers or a 1-cell map change nothing.
#include "tests/level/LevelWorld.h"

#include "level/terrainSwitch.h"
#include "platform/input/Input.h"
#include "platform/terrain/Terrain.h"

using namespace kestravel;

namespace {

class TerrainSwitchTest : public LevelWorld {
protected:
    // An 8 x 8 map of three layers: cell [5, 5] holds (0.2, 0.5, 0.3), every other cell (0.1, 0.6, 0.3).
    Terrain& makeTerrain(int resolution = 8, int layers = 3) {
        GameObject& o = game.world.createObject("Ground");
        // Kept inactive until the map is filled and the switch has its terrain, so the object
        // first becomes active with complete data.
        o.setActive(false);
        auto* t = o.addComponent<Terrain>();
        TerrainData& d = t->terrainData;
        d.heightmapResolution = 2;
        // A flat 2 x 2 height map; the switch works on the alpha map only.
        d.heights.assign(4, 0.0f);
        d.alphamapResolution = resolution;
        d.alphamapLayerCount = layers;
        const float cell[3] = {0.1f, 0.6f, 0.3f};
        // Appends the first `layers` weights for each cell, so at most three layers can be asked
        // for. With two, each cell is (0.1, 0.6).
        for (int i = 0; i < resolution * resolution; ++i) d.alphamaps.insert(d.alphamaps.end(), cell, cell + layers);
        // Only a map that has a cell [5, 5] and all three weights gets the special cell.
        if (resolution > 5 && layers == 3) {
            Alphamap one(1, 1, 3);
            one(0, 0, 0) = 0.2f, one(0, 0, 1) = 0.5f, one(0, 0, 2) = 0.3f;
            d.SetAlphamaps(5, 5, one);
        }
        o.addComponent<terrainSwitch>()->terrain = t;
        o.setActive(true);
        game.step();
        return *t;
    }
    // Reads three layers, so it can't be used on the two-layer map.
    static glm::vec3 cell(const Terrain& t, int i, int j) {
        const Alphamap m = t.terrainData.GetAlphamaps(0, 0, t.terrainData.alphamapWidth(), t.terrainData.alphamapHeight());
        return {m(i, j, 0), m(i, j, 1), m(i, j, 2)};
    }
    // Only queues the key; its effect is seen after the next game.step().
    void key(const char* name, Input::Action action) { game.world.service<Input>().queueKey(name, action); }
    static void expectCell(glm::vec3 got, glm::vec3 want, const char* what) {
        EXPECT_NEAR(glm::distance(got, want), 0.0f, 1e-6f) << what << ": (" << got.x << ", " << got.y << ", " << got.z << ")";
    }
};

// In cell [5, 5], Q puts max(0.5, 0.3) = 0.5 into layer 2 and 0 into layer 1. Z then puts max(0.5,
// 0) = 0.5 back into layer 1 and clears layer 2. The smaller weight 0.3 is lost on the way, so the
// round trip doesn't restore the start values.
TEST_F(TerrainSwitchTest, QOnThePressAndZOnTheReleaseMoveLayerOneToTwoAndBack) {
    Terrain& t = makeTerrain();
    key("Q", Input::Action::Down);
    game.step();
    expectCell(cell(t, 5, 5), {0.2f, 0, 0.5f}, "after Q");
    expectCell(cell(t, 0, 3), {0.1f, 0.6f, 0.3f}, "first index 0 untouched");
    expectCell(cell(t, 3, 0), {0.1f, 0.6f, 0.3f}, "second index 0 untouched");
    EXPECT_TRUE(logged("0.3")) << "the debug line: layer 2 of cell [0, 1], which is not converted";

    key("Q", Input::Action::Up);
    key("Z", Input::Action::Down);
    game.step();
    expectCell(cell(t, 5, 5), {0.2f, 0, 0.5f}, "Z's press does nothing");
    key("Z", Input::Action::Up);
    game.step();
    expectCell(cell(t, 5, 5), {0.2f, 0.5f, 0}, "after Z's release");
    expectCell(cell(t, 0, 0), {0.1f, 0.6f, 0.3f}, "index 0 still untouched");
}

TEST_F(TerrainSwitchTest, HoldingQActsOnlyInTheFrameOfThePress) {
    Terrain& t = makeTerrain();
    key("Q", Input::Action::Down);
    game.step();
    // Puts weight back into layer 1 while Q is down. If holding acted too, the 0.7 would turn up
    // in layer 2 after the three frames.
    Alphamap refill(1, 1, 3);
    refill(0, 0, 1) = 0.7f;
    t.terrainData.SetAlphamaps(5, 5, refill);
    game.step(3);  // Q still held
    expectCell(cell(t, 5, 5), {0, 0.7f, 0}, "held, not pressed again");
    // The key has to come up first for the next Down to count as a new press.
    key("Q", Input::Action::Up);
    game.step();
    key("Q", Input::Action::Down);
    game.step();
    expectCell(cell(t, 5, 5), {0, 0, 0.7f}, "a new press acts again");
}

TEST_F(TerrainSwitchTest, QAndZInOneFrameRunQFirst) {
    Terrain& t = makeTerrain();
    // Z goes down a frame earlier so that its release can fall into the same frame as Q's press.
    key("Z", Input::Action::Down);
    game.step();
    key("Q", Input::Action::Down);
    key("Z", Input::Action::Up);
    game.step();
    // Q first gives (0.2, 0, 0.5) and Z then (0.2, 0.5, 0). The other order would end with (0.2,
    // 0, 0.5), so this cell tells the two apart.
    expectCell(cell(t, 5, 5), {0.2f, 0.5f, 0}, "layer 1 ends with the larger start weight, layer 2 with 0");
}

TEST_F(TerrainSwitchTest, TooFewLayersOrAOneCellMapLeaveTheDataUnchanged) {
    struct Case {
        int resolution, layers;
        bool debugLine;
    };
    // With two layers, index 2 doesn't exist; a 1 x 1 map has only cell [0, 0], which is never
    // converted.
    for (Case c : {Case{8, 2, false}, Case{1, 3, false}}) {
        Terrain& t = makeTerrain(c.resolution, c.layers);
        const std::vector<float> before = t.terrainData.alphamaps;
        // Cleared after the terrain is built, so the log checks see only the two calls below and
        // nothing from the previous case.
        Log::clear();
        terrainSwitch::UpdateTerrainTexture(t.terrainData, 1, 2);
        terrainSwitch::UpdateTerrainTexture(t.terrainData, 2, 1);
        EXPECT_EQ(t.terrainData.alphamaps, before) << c.resolution << " x " << c.layers;
        // Missing layers are reported with a warning, while a map that is merely too small is
        // passed over silently.
        EXPECT_EQ(warnedAbout("terrainSwitch"), c.layers < 3) << c.resolution << " x " << c.layers;
        EXPECT_FALSE(logged("0.3")) << "no cell [0, 1] to report, or no layer 2";
    }
}

// In the level scene, Q repaints the jungle: earth (layer 1) becomes snow (layer 2) everywhere
// but the first row and column, and Z brings the earth back.
TEST_F(TerrainSwitchTest, QAndZRepaintTheLevelsTerrain) {
    startLevel(1, false);
    Terrain& t = game.component<Terrain>("/Landscapes/JungleTerrain");
    ASSERT_EQ(t.terrainData.alphamapLayers(), 3);
    const Alphamap before = t.terrainData.GetAlphamaps(0, 0, 64, 64);
    const uint64_t version = t.terrainData.version();
    key("Q", Input::Action::Tap);
    game.step();
    const Alphamap after = t.terrainData.GetAlphamaps(0, 0, 64, 64);
    int earth = 0;
    for (int i = 1; i < 64; ++i)
        for (int j = 1; j < 64; ++j) {
            // Counts the cells that held earth beforehand; without any, the two assertions below
            // would hold on a map where nothing moved.
            earth += before(i, j, 1) > 0;
            ASSERT_EQ(after(i, j, 1), 0.0f);
            // Exact comparison works because the maximum is one of the two stored weights, copied
            // without arithmetic.
            ASSERT_EQ(after(i, j, 2), std::max(before(i, j, 1), before(i, j, 2)));
        }
    EXPECT_GT(earth, 100) << "the scene paints earth patches";
    EXPECT_EQ(after(0, 7, 1), before(0, 7, 1));
    EXPECT_GT(t.terrainData.version(), version) << "a renderer sees the change";
}

}  // namespace
