// The per-level composition of the level scene: which landscape, arrow and object group are on
// for each "levelselect", from the first frame on and against other components' changes.
#include "tests/level/LevelWorld.h"

#include <set>

using namespace kestravel;

namespace {

// The 32 objects in the order the composition sets them.
std::vector<std::string> composedObjects() {
    std::vector<std::string> out = {"/Landscapes/JungleTerrain", "/Landscapes/SnowTerrain"};
    for (int i = 1; i <= 15; ++i) out.push_back("/Arrows/Arrow" + std::to_string(i));
    for (int i = 1; i <= 15; ++i) out.push_back("/Levels/Level" + std::to_string(i) + "Objects");
    return out;
}

struct CompositionCase {
    int level;
    std::set<std::string> activeObjects;
};

class Composition : public LevelWorld, public ::testing::WithParamInterface<CompositionCase> {};

TEST_P(Composition, OnlyTheRowsObjectsAreOnFromTheFirstFrame) {
    startLevel(GetParam().level, false);
    EXPECT_FALSE(active("/Canvas/LoadingScreen"));
    for (const std::string& path : composedObjects())
        EXPECT_EQ(active(path), GetParam().activeObjects.count(path) > 0) << path;
}

// Levels without a row keep the scene's own states: the bare jungle.
INSTANTIATE_TEST_SUITE_P(
    Levels, Composition,
    ::testing::Values(
        CompositionCase{7, {"/Landscapes/JungleTerrain", "/Arrows/Arrow7", "/Levels/Level7Objects"}},
        CompositionCase{8, {"/Landscapes/SnowTerrain", "/Arrows/Arrow8", "/Levels/Level8Objects"}},
        CompositionCase{1, {"/Landscapes/JungleTerrain", "/Arrows/Arrow1", "/Levels/Level1Objects"}},
        CompositionCase{15, {"/Landscapes/SnowTerrain", "/Arrows/Arrow15", "/Levels/Level15Objects"}},
        CompositionCase{0, {"/Landscapes/JungleTerrain"}},
        CompositionCase{16, {"/Landscapes/JungleTerrain"}}),
    [](const auto& info) { return "Level" + std::to_string(info.param.level); });

TEST_F(LevelWorld, CompositionUndoesAnotherComponentsChangeOnTheNextFrame) {
    startLevel(5, false);
    game.object("/Arrows/Arrow3").setActive(true);
    game.object("/Levels/Level5Objects").setActive(false);
    game.object("/Landscapes/SnowTerrain").setActive(true);
    game.object("/Canvas/LoadingScreen").setActive(true);
    game.step();
    EXPECT_FALSE(active("/Arrows/Arrow3"));
    EXPECT_TRUE(active("/Levels/Level5Objects"));
    EXPECT_FALSE(active("/Landscapes/SnowTerrain"));
    EXPECT_FALSE(active("/Canvas/LoadingScreen"));
}

// It also runs while the level is frozen behind a panel.
TEST_F(LevelWorld, CompositionHoldsWhilePaused) {
    startLevel(9, false);
    gui().OnPause();
    game.object("/Arrows/Arrow9").setActive(false);
    game.step();
    EXPECT_TRUE(active("/Arrows/Arrow9"));
}

// Without a row nothing is held: a change by another component stays.
TEST_F(LevelWorld, CompositionWithoutARowLeavesOtherChangesAlone) {
    startLevel(0, false);
    game.object("/Arrows/Arrow3").setActive(true);
    game.object("/Canvas/LoadingScreen").setActive(true);
    game.step();
    EXPECT_TRUE(active("/Arrows/Arrow3"));
    EXPECT_FALSE(active("/Canvas/LoadingScreen"));
}

}  // namespace
