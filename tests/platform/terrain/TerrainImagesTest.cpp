// A terrain's maps read from PNG images beside its scene: heights scaled from 16-bit grey onto the
// scene's height range, weights from 8-bit channels, and every bad image or file name failing the
// load with the scene file, the field and the fault.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/core/World.h"
#include "platform/scene/SceneError.h"
#include "platform/terrain/Terrain.h"
#include "tests/support/HeadlessWorld.h"
#include "tests/support/PngFixture.h"
#include "tests/support/ScratchDir.h"

using namespace kestravel;

namespace {

// Writes PNG files and a one-terrain scene into a scratch folder, loads the scene and looks at the
// resulting terrain data or at the error text. The image helper makes the square pictures and the
// load helper turns a SceneError into a string, so a test can compare success and failure alike.
// One test follows sample values through to heights, weights and the fields read back. The
// parameterized fixture derived from this one reuses both helpers to run a table of bad images and
// file names, each of which must leave no terrain behind.
class TerrainImages : public ::testing::Test {
protected:
    void SetUp() override { registerTerrainComponents(); }

    // Samples run row by row with a pixel's channels side by side, size * size * channels in all.
    // Leaving them out gives an all-zero image, enough where only the format or size matters.
    void image(const std::string& name, int size, int channels, int bits, std::vector<uint16_t> samples = {}) {
        if (samples.empty()) samples.assign(size_t(size) * size * channels, 0);
        png_fixture::write(dir / name, size, size, channels, bits, samples);
    }

    // Loads a scene of one terrain with these fields; returns the load's fault, or "" on success.
    std::string load(const std::string& fields) {
        // The fields must be a complete JSON object, as they are pasted in unchanged. The
        // temporary stream closes the file before the load opens it.
        std::ofstream(dir / "t.json") << R"({"objects": [{"name": "T", "components": [{"class": "Terrain", "fields": )"
                                      << fields << "}]}]}";
        try {
            world.loadSceneFile(dir / "t.json");
        } catch (const SceneError& e) {
            // Only a SceneError becomes a return value; another exception leaves the helper and
            // fails the test.
            return e.what();
        }
        return "";
    }

    // Needs a load that succeeded: neither the object nor the component is checked for null.
    Terrain& terrain() { return *world.find("/T")->getComponent<Terrain>(); }

    // Declared before the world, so it is destroyed after it and the folder outlasts whatever the
    // world still holds.
    ScratchDir dir;
    World world{headlessWorldOptions()};
};

TEST_F(TerrainImages, HeightsSpanTheRangeAndWeightsFollowTheChannelsOfEachImage) {
    // A sample s becomes low + s / 65535 * (high - low). With -2 and 6, 0 gives -2, 65535 gives 6,
    // and 13107, a fifth of the range, gives -0.4. 32768 lies just above the middle, so its height
    // is compared with 2 within a tolerance.
    image("h.png", 2, 1, 16, {0, 65535, 32768, 13107});
    // Three pixels of one pure channel each, then a mixed one: 51, 102 and 153 of 255 are the
    // weights 0.2, 0.4 and 0.6.
    image("rgb.png", 2, 3, 8, {255, 0, 0, 0, 255, 0, 0, 0, 255, 51, 102, 153});
    // Its single channel follows the three of the image listed before it, making four layers.
    image("grey.png", 2, 1, 8, {0, 255, 128, 1});
    ASSERT_EQ(load(R"({"size": [10, 8, 10], "heightmapImage": {"file": "h.png", "low": -2, "high": 6},
                       "alphamapImages": ["rgb.png", "grey.png"]})"),
              "");
    const TerrainData& d = terrain().terrainData;
    ASSERT_EQ(d.heightmapResolution, 2);
    EXPECT_FLOAT_EQ(d.heights[0], -2.0f);
    EXPECT_FLOAT_EQ(d.heights[1], 6.0f);
    EXPECT_NEAR(d.heights[2], 2.0f, 1e-3f);
    EXPECT_NEAR(d.heights[3], -0.4f, 1e-3f);
    ASSERT_EQ(d.alphamapResolution, 2);
    ASSERT_EQ(d.alphamapLayers(), 4);
    // Indexed by row, column and layer, so (0, 1, 3) is the top row's second pixel in the grey
    // image, whose sample is 255.
    const Alphamap map = d.GetAlphamaps(0, 0, 2, 2);
    EXPECT_EQ(map(0, 0, 0), 1.0f);
    EXPECT_EQ(map(0, 1, 1), 1.0f);
    EXPECT_EQ(map(0, 1, 3), 1.0f) << "the grey image is the fourth layer";
    EXPECT_FLOAT_EQ(map(1, 1, 0), 0.2f);
    EXPECT_FLOAT_EQ(map(1, 1, 2), 0.6f);
    EXPECT_FLOAT_EQ(map(1, 1, 3), 1.0f / 255.0f);
    // With a size of 10 this is the terrain's far corner, the last of the four height samples.
    EXPECT_NEAR(terrain().SampleHeight({10, 0, 10}), -0.4f, 1e-3f) << "the collider and sampling use the heights";
    // The field reads back as the file name and range it was given, not as the heights made from
    // them.
    EXPECT_EQ(readField(terrain(), "heightmapImage"), Json({{"file", "h.png"}, {"low", -2.0}, {"high", 6.0}}));
    EXPECT_EQ(readField(terrain(), "alphamapImages"), Json({"rgb.png", "grey.png"}));
}

struct BadImageCase {
    std::string name;
    std::string fields;
    // Matched as a part of the message, so a case may give just the words that tell its fault
    // apart.
    std::string fault;
    std::string field = "";  // the field the fault names, where a field's value is at fault
};

// WithParamInterface adds only the parameter. TestWithParam would bring in a second
// ::testing::Test base beside the one TerrainImages has.
class BadTerrainImages : public TerrainImages, public ::testing::WithParamInterface<BadImageCase> {};

TEST_P(BadTerrainImages, FailTheLoadWithTheFileTheFieldAndTheFault) {
    // Every case gets the full set of files, so the fields alone decide what goes wrong. This one
    // is a valid height map, for the cases whose fault lies elsewhere.
    image("h.png", 3, 1, 16);
    image("h8.png", 3, 1, 8);
    image("w.png", 4, 3, 8);
    image("w5.png", 5, 3, 8);
    // Serves two cases: too many bits for a weight map, and three channels where a height map
    // needs grey.
    image("w16.png", 4, 3, 16);
    // Written directly because the helper makes only squares; 4 x 2 pixels of one channel need 8
    // samples.
    png_fixture::write(dir / "wide.png", 4, 2, 1, 16, std::vector<uint16_t>(8, 0));
    // Can be read but not decoded, which sets it apart from the missing files.
    std::ofstream(dir / "junk.png") << "not a picture";
    const std::string fault = load(GetParam().fields);
    const std::string scene = (dir / "t.json").string() + ": /objects/0/components/0: ";
    // Searching backwards from position 0 can match only at the start, so this tests that the
    // message begins with the scene file and the component's location.
    EXPECT_EQ(fault.rfind(scene, 0), 0u) << fault;
    EXPECT_NE(fault.find(GetParam().fault), std::string::npos) << fault;
    if (!GetParam().field.empty()) {
        EXPECT_NE(fault.find("field \"" + GetParam().field + "\" of Terrain: "), std::string::npos) << fault;
    }
    EXPECT_EQ(world.find("/T"), nullptr) << "nothing of a failed load is kept";
}

// In the case where weights and scene disagree, w.png holds 4 x 4 x 3 = 48 values while the scene
// asks for four layers, 64 values. The path "sub/../../w.png" starts inside the folder but climbs
// one level above it, so looking at its first part alone would not be enough.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadTerrainImages,
    ::testing::Values(
        BadImageCase{"MissingHeights", R"({"heightmapImage": {"file": "none.png", "low": 0, "high": 1}})",
                     "none.png: cannot be read: No such file or directory", "heightmapImage"},
        BadImageCase{"MissingWeights", R"({"alphamapImages": ["w.png", "gone.png"]})", "gone.png: cannot be read", "alphamapImages"},
        BadImageCase{"NotAnImage", R"({"alphamapImages": ["junk.png"]})", "junk.png: is not an image"},
        BadImageCase{"HeightsNotSquare", R"({"heightmapImage": {"file": "wide.png", "low": 0, "high": 1}})",
                     "wide.png: is 4 x 2, a square of at least 2 pixels is needed"},
        BadImageCase{"HeightsOfEightBits", R"({"heightmapImage": {"file": "h8.png", "low": 0, "high": 1}})",
                     "h8.png: a height map must be a 16-bit grey image"},
        BadImageCase{"HeightsInColour", R"({"heightmapImage": {"file": "w16.png", "low": 0, "high": 1}})",
                     "a height map must be a 16-bit grey image"},
        BadImageCase{"HeightsWithoutRange", R"({"heightmapImage": {"file": "h.png", "low": 0}})",
                     "expects a number \"high\"", "heightmapImage"},
        BadImageCase{"WeightsOfSixteenBits", R"({"alphamapImages": ["w16.png"]})", "a weight map must be an 8-bit image"},
        BadImageCase{"WeightMapsOfTwoSizes", R"({"alphamapImages": ["w.png", "w5.png"]})",
                     "w5.png: is 5 pixels wide, unlike", "alphamapImages"},
        BadImageCase{"WeightsAndTheSceneDisagree", R"({"heightmapImage": {"file": "h.png", "low": 0, "high": 1}, "alphamapImages": ["w.png"], "alphamapLayers": 4})",
                     "Terrain alphamaps need 4 x 4 x 4 values, got 48"},
        BadImageCase{"NoWeightImages", R"({"alphamapImages": []})", "expects at least one weight map image"},
        BadImageCase{"AbsolutePath", R"({"alphamapImages": ["/etc/passwd"]})",
                     "file \"/etc/passwd\" must be a relative path inside the scene's folder"},
        BadImageCase{"LeavingTheFolder", R"({"heightmapImage": {"file": "../h.png", "low": 0, "high": 1}})",
                     "file \"../h.png\" must be a relative path inside the scene's folder"},
        BadImageCase{"LeavingFromInside", R"({"alphamapImages": ["sub/../../w.png"]})", "must be a relative path", "alphamapImages"},
        BadImageCase{"NotAName", R"({"alphamapImages": [3]})", "expects a string"}),
    [](const auto& info) { return info.param.name; });

}  // namespace
