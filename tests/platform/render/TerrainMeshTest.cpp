// What the window draws of a terrain, decided without OpenGL: a grid of the weight map's
// corners at the terrain's heights, coloured by the layers' colours blended by the weights.
#include <gtest/gtest.h>

#include "platform/core/World.h"
#include "platform/render/TerrainMesh.h"
#include "platform/terrain/Terrain.h"

using namespace kestravel;

namespace {

TEST(TerrainMesh, FollowsTheHeightsAndBlendsTheLayersByTheirWeights) {
    registerTerrainComponents();
    World world;
    GameObject& o = world.createObject("Ground");
    o.setActive(false);
    o.transform().setLocalPosition({-10, 0, -10});
    auto* t = o.addComponent<Terrain>();
    TerrainData& d = t->terrainData;
    d.size = {20, 5, 20};
    d.heightmapResolution = 2;
    d.heights = {0, 4, 0, 4};  // rising along x
    d.alphamapResolution = 2;
    d.alphamapLayerCount = 2;
    d.alphamaps = {1, 0, 0, 1, 0.5f, 0.5f, 0.3f, 0.9f};
    d.layerColors = {{1, 0, 0}, {0, 0, 1}};

    const TerrainMesh mesh = buildTerrainMesh(*t);
    ASSERT_EQ(mesh.vertices.size(), 9u * 9u);  // 3 x 3 corners
    EXPECT_EQ(mesh.indices.size(), 2u * 2u * 6u);
    auto vertex = [&](int row, int column) { return &mesh.vertices[(row * 3 + column) * 9]; };
    EXPECT_EQ(glm::vec3(vertex(0, 2)[0], vertex(0, 2)[1], vertex(0, 2)[2]), glm::vec3(10, 4, -10));
    EXPECT_EQ(glm::vec3(vertex(1, 1)[0], vertex(1, 1)[1], vertex(1, 1)[2]), glm::vec3(0, 2, 0));
    EXPECT_LT(vertex(1, 1)[3], 0.0f) << "the normal leans away from the rise";

    EXPECT_EQ(terrainCellColor(*t, 0, 0), glm::vec3(1, 0, 0));
    EXPECT_EQ(terrainCellColor(*t, 0, 1), glm::vec3(0, 0, 1));
    EXPECT_EQ(terrainCellColor(*t, 1, 0), glm::vec3(0.5f, 0, 0.5f));
    const glm::vec3 merged = terrainCellColor(*t, 1, 1);  // weights adding up to more than one
    EXPECT_NEAR(merged.r, 0.25f, 1e-6f);
    EXPECT_NEAR(merged.b, 0.75f, 1e-6f);
    EXPECT_EQ(glm::vec3(vertex(1, 0)[6], vertex(1, 0)[7], vertex(1, 0)[8]), glm::vec3(0.5f, 0, 0.5f))
        << "a corner takes the colour of the cell it opens";

    Alphamap repaint(1, 1, 2);
    repaint(0, 0, 1) = 1;
    d.SetAlphamaps(0, 0, repaint);
    EXPECT_EQ(glm::vec3(buildTerrainMesh(*t).vertices[6], buildTerrainMesh(*t).vertices[7], buildTerrainMesh(*t).vertices[8]),
              glm::vec3(0, 0, 1));
}

}  // namespace
