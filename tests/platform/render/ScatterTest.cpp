// A scatter's clear box: nothing is placed strictly inside it, and every other placement is the
// one the same fields give without it, so clearing a lane moves nothing else. Under a terrain its
// meshes stand on the ground, and follow the ground when its heights change.
#include <gtest/gtest.h>

#include "platform/render/Scatter.h"
#include "platform/terrain/Terrain.h"
#include "tests/platform/render/RenderTestWorld.h"

using namespace kestravel;

namespace {

glm::vec3 spot(const Scatter::Placement& p) { return glm::vec3(p.local[3]); }

bool inside(glm::vec3 p, glm::vec3 lo, glm::vec3 hi) {
    return glm::all(glm::greaterThan(p, lo)) && glm::all(glm::lessThan(p, hi));
}

void strew(Scatter& s) {
    s.meshes = {"rock", "bush"};
    s.count = 200;
    s.seed = 13;
    s.innerRadius = 5;
    s.outerRadius = 40;
}

TEST(Scatter, PlacesNothingInsideItsClearBoxAndKeepsTheRestWhereTheyWere) {
    Scatter open;
    strew(open);
    struct Box {
        glm::vec3 lo, hi;
        bool clearsSome;
    };
    const Box boxes[] = {
        {{-4, -1, 0}, {4, 1, 50}, true},      // a lane from the middle out along +z
        {{-50, -1, -50}, {50, 1, 50}, true},  // all of it
        {{0, 0, 0}, {0, 0, 0}, false},        // none: the default
        {{-4, 0, 0}, {4, 1, 50}, false},      // the ground's height is its floor, not inside it
    };
    const auto all = open.layout();
    for (const Box& b : boxes) {
        Scatter cleared;
        strew(cleared);
        cleared.clearMin = b.lo;
        cleared.clearMax = b.hi;
        std::vector<glm::vec3> kept;
        for (const auto& p : all)
            if (!inside(spot(p), b.lo, b.hi)) kept.push_back(spot(p));
        const auto placed = cleared.layout();
        ASSERT_EQ(placed.size(), kept.size());
        EXPECT_EQ(placed.size() < all.size(), b.clearsSome);
        for (size_t i = 0; i < placed.size(); ++i) {
            EXPECT_EQ(spot(placed[i]), kept[i]) << i;
            EXPECT_FALSE(inside(spot(placed[i]), b.lo, b.hi)) << i;
        }
    }
}

TEST(Scatter, UnderATerrainEachMeshStandsOnTheGroundAndFollowsItsHeights) {
    registerTerrainComponents();
    World world{renderWorldOptions()};
    GameObject& hill = world.createObject("Hill");
    hill.transform().setLocalPosition({-50, 2, -50});
    auto* terrain = hill.addComponent<Terrain>();
    TerrainData& d = terrain->terrainData;
    d.size = {100, 10, 100};
    d.heightmapResolution = 3;
    d.heights = {0, 0, 0, 0, 4, 0, 8, 8, 8};  // rising towards +z, a knoll in the middle
    d.alphamaps = {1.0f};
    d.touch();
    GameObject& wood = world.createObject("Wood", &hill);
    wood.transform().setLocalPosition({50, 0, 50});
    auto* scatter = wood.addComponent<Scatter>();
    strew(*scatter);

    const auto check = [&](const char* when) {
        const auto laid = scatter->layout();
        const auto placed = scatter->placements();
        ASSERT_EQ(placed.size(), laid.size()) << when;
        for (size_t i = 0; i < placed.size(); ++i) {
            const glm::vec3 at(wood.transform().localToWorld() * placed[i].local[3]);
            EXPECT_NEAR(at.y, terrain->SampleHeight(at), 1e-3f) << when << " " << i;
            EXPECT_NEAR(spot(placed[i]).x, spot(laid[i]).x, 1e-3f) << when << " " << i;
            EXPECT_NEAR(spot(placed[i]).z, spot(laid[i]).z, 1e-3f) << when << " " << i;
        }
    };
    check("at first");
    d.heights = {6, 6, 6, 6, 0, 6, 6, 6, 6};  // now a hollow
    d.touch();
    check("after the heights changed");
    hill.transform().setLocalPosition({hill.transform().localPosition().x, -3, hill.transform().localPosition().z});
    check("after the terrain moved");
}

}  // namespace
