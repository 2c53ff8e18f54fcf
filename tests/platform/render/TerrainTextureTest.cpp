// A terrain's baked colour: each layer drawn with its own ground texture where the weight maps
// put it, a layer without a texture in its own colour, and a repainted cell baked anew.
#include <gtest/gtest.h>

#include "platform/core/World.h"
#include "platform/render/TerrainTexture.h"
#include "platform/terrain/Terrain.h"

using namespace kestravel;

namespace {

// Bakes small square ground textures from a flat terrain of four by four cells and judges them by
// the mean colour of single cells. The fixture starts with the first layer everywhere; tests then
// repaint cells and either bake from scratch or blend looks prepared earlier. Both ways must give
// the same bytes, and prepared looks may be reused only while nothing but the weights has changed.
// With 64 texels a side, each cell covers 16 by 16 texels.
constexpr int kSize = 64;

// The terrain pointer refers to a component owned by an object in the fixture's world, so it is
// usable only as long as that world lives.
class TerrainTexture : public ::testing::Test {
protected:
    void SetUp() override {
        registerTerrainComponents();
        terrain = world.createObject("Ground").addComponent<Terrain>();
        TerrainData& d = terrain->terrainData;
        d.size = {80, 5, 80};
        d.heightmapResolution = 2;
        d.heights = {0, 0, 0, 0};
        d.alphamapResolution = 4;
        d.alphamapLayerCount = 3;
        d.alphamaps.assign(4 * 4 * 3, 0.0f);
        // Weights lie cell after cell with three layers each, so index cell * 3 is the first
        // layer's weight and the two after it stay zero.
        for (int cell = 0; cell < 16; ++cell) d.alphamaps[size_t(cell) * 3] = 1;  // all the first layer
        d.layerColors = {{0.2f, 0.5f, 0.2f}, {0.9f, 0.9f, 0.9f}, {0.9f, 0.1f, 0.1f}};
    }
    // Replaces all three weights of one cell, giving the chosen layer the full share. SetAlphamaps
    // takes the column before the row, the reverse of this helper's own order.
    void paint(int row, int column, int layer) {
        Alphamap cell(1, 1, 3);
        cell(0, 0, layer) = 1;
        terrain->terrainData.SetAlphamaps(column, row, cell);
    }
    // The mean colour of the texels over one cell's middle half.
    static glm::vec3 meanOverCell(const std::vector<uint8_t>& rgb, int row, int column) {
        // A cell is 16 texels wide and a quarter is cut from each side: row 1 is read from y = 20
        // to 27, and 8 by 8 texels are averaged. This keeps the mean away from the edges, where a
        // neighbour could mix in.
        const int cell = kSize / 4;
        glm::vec3 sum(0.0f);
        int count = 0;
        for (int y = row * cell + cell / 4; y < (row + 1) * cell - cell / 4; ++y)
            for (int x = column * cell + cell / 4; x < (column + 1) * cell - cell / 4; ++x, ++count)
                for (int c = 0; c < 3; ++c) sum[c] += float(rgb[(size_t(y) * kSize + size_t(x)) * 3 + size_t(c)]) / 255.0f;
        return sum / float(count);
    }

    World world;
    Terrain* terrain = nullptr;
};

TEST_F(TerrainTexture, EachTextureHasItsOwnLookAndAnUnknownOneIsTheLayersColour) {
    struct Case {
        const char* texture;
        // A loose test on the mean, since the texels of one texture vary. It compares channels
        // more than exact values, leaving room to tune a texture.
        std::function<bool(const glm::vec3&)> looks;
        const char* what;
    };
    const Case cases[] = {
        {"grass", [](const glm::vec3& c) { return c.g > c.r * 1.2f && c.g > c.b * 1.5f; }, "green"},
        {"earth", [](const glm::vec3& c) { return c.r > c.g && c.g > c.b && c.r < 0.6f; }, "brown"},
        {"leaves", [](const glm::vec3& c) { return c.r > c.b * 1.4f && c.g > c.b * 1.4f && c.r < 0.5f; }, "dark and warm"},
        {"snow", [](const glm::vec3& c) { return c.r > 0.8f && c.b >= c.r; }, "white"},
        {"snowy-rock", [](const glm::vec3& c) { return c.r > 0.6f && c.b >= c.r; }, "mostly white"},
        {"rock", [](const glm::vec3& c) { return c.r < 0.6f && std::abs(c.r - c.b) < 0.06f; }, "grey"},
        {"ice", [](const glm::vec3& c) { return c.b > c.r * 1.1f && c.b > 0.7f; }, "pale blue"},
        {"", [](const glm::vec3& c) { return std::abs(c.r - 0.2f) < 0.06f && std::abs(c.g - 0.5f) < 0.1f; }, "the layer's colour"},
    };
    for (const Case& c : cases) {
        // Only the first layer's texture changes from row to row. Cell (1,1) belongs wholly to
        // that layer, so the other two names have no part in its mean.
        const glm::vec3 mean = meanOverCell(bakeTerrainTexture(*terrain, {c.texture, "snow", ""}, kSize), 1, 1);
        EXPECT_TRUE(c.looks(mean)) << "\"" << c.texture << "\" should look " << c.what << ", is " << mean.r << " " << mean.g << " "
                                   << mean.b;
    }
}

TEST_F(TerrainTexture, ALayerShowsWhereTheWeightsPutItAndARepaintBakesAnew) {
    const std::vector<std::string> textures{"grass", "snow", ""};
    paint(2, 1, 1);
    paint(0, 3, 2);
    const std::vector<uint8_t> before = bakeTerrainTexture(*terrain, textures, kSize);
    EXPECT_GT(meanOverCell(before, 2, 1).r, 0.8f) << "snow in the painted cell";
    EXPECT_GT(meanOverCell(before, 0, 3).r, 0.7f) << "the untextured layer's red";
    EXPECT_LT(meanOverCell(before, 0, 3).g, 0.25f);
    // Cell (2,3) is never painted in this test, so it serves as the reference for untouched ground
    // here and after the repaint.
    EXPECT_LT(meanOverCell(before, 2, 3).r, 0.45f) << "grass elsewhere";

    paint(2, 1, 0);
    const std::vector<uint8_t> after = bakeTerrainTexture(*terrain, textures, kSize);
    EXPECT_LT(meanOverCell(after, 2, 1).r, 0.45f) << "the snow is painted over";
    // Exact equality holds only if the noise is repeatable and does not depend on the weights
    // painted elsewhere.
    EXPECT_EQ(meanOverCell(after, 2, 3), meanOverCell(before, 2, 3)) << "the same noise: the rest bakes as before";
}

}  // namespace

TEST_F(TerrainTexture, LooksKeptFromTheFirstBakeBlendARepaintAsAFreshBakeWould) {
    const std::vector<std::string> textures{"grass", "snow", ""};
    // Built before any painting, while only the first layer has weight. The looks must therefore
    // cover the other layers as well, or the snow and red painted next could not be blended.
    const TerrainLooks looks(terrain->terrainData, textures, kSize);
    paint(2, 1, 1);
    paint(0, 3, 2);
    paint(3, 3, 1);
    ASSERT_TRUE(looks.fits(terrain->terrainData, textures, kSize)) << "new weights keep the looks";
    const std::vector<uint8_t> repainted = looks.blend(terrain->terrainData);
    // Compared byte for byte, so a change to the blending in one path has to reach the other.
    EXPECT_EQ(repainted, bakeTerrainTexture(*terrain, textures, kSize));
    EXPECT_GT(meanOverCell(repainted, 2, 1).r, 0.8f) << "the new snow shows";
}

TEST_F(TerrainTexture, LooksNoLongerFitOnceAnythingButTheWeightsChanges) {
    const std::vector<std::string> textures{"grass", "snow", ""};
    struct Case {
        const char* change;
        std::function<void(TerrainData&, std::vector<std::string>&, int&)> apply;
    };
    const Case cases[] = {
        {"a layer's texture", [](TerrainData&, std::vector<std::string>& t, int&) { t[1] = "ice"; }},
        {"the texture's size", [](TerrainData&, std::vector<std::string>&, int& size) { size *= 2; }},
        {"a layer's colour", [](TerrainData& d, std::vector<std::string>&, int&) { d.layerColors[2] = {0.1f, 0.1f, 0.9f}; }},
        {"the terrain's size", [](TerrainData& d, std::vector<std::string>&, int&) { d.size.x = 120; }},
        {"the layer count", [](TerrainData& d, std::vector<std::string>&, int&) {
             d.alphamapLayerCount = 2;
             // The weights are resized to match the new count, 4 * 4 * 2 = 32 values. Colours and
             // texture names keep three entries, so the count itself must be noticed.
             d.alphamaps.assign(4 * 4 * 2, 0.5f);
         }},
    };
    for (const Case& c : cases) {
        // Each row changes its own copies of the data, textures and size, so no change carries
        // over into the next row. The looks are built from the copy before the change is applied.
        TerrainData changed = terrain->terrainData;
        const TerrainLooks looks(changed, textures, kSize);
        std::vector<std::string> changedTextures = textures;
        int size = kSize;
        c.apply(changed, changedTextures, size);
        EXPECT_FALSE(looks.fits(changed, changedTextures, size)) << c.change;
    }
}
