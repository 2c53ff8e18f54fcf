// The HUD's compass names the bearing of the level's guide arrow.
#include "tests/level/LevelWorld.h"

#include <cmath>

#include "level/Compass.h"

using namespace kestravel;

namespace {

// Checks the compass text first on bare angles, then on the arrows of three running levels, where
// the angle comes from the arrow's forward vector.
TEST(BearingText, NearestPointAndWholeDegreesFromNorthClockwise) {
    // Angles wrap into one turn after rounding: 359.6 becomes 360 and shows 0, and 855 shows 135.
    // N gives way to NE between 22 and 23.
    const std::pair<float, const char*> cases[] = {
        {0.0f, "N 0\u00b0"},      {44.6f, "NE 45\u00b0"}, {90.0f, "E 90\u00b0"},     {-90.0f, "W 270\u00b0"},
        {180.0f, "S 180\u00b0"},  {-180.0f, "S 180\u00b0"}, {22.0f, "N 22\u00b0"},   {23.0f, "NE 23\u00b0"},
        {337.0f, "NW 337\u00b0"}, {338.0f, "N 338\u00b0"}, {359.6f, "N 0\u00b0"},    {720.0f + 135.0f, "SE 135\u00b0"},
    };
    for (const auto& [degrees, text] : cases) EXPECT_EQ(bearingText(degrees), text) << degrees;
}

TEST_F(LevelWorld, TheCompassFollowsEachLevelsArrow) {
    for (int level : {1, 4, 9}) {
        startLevel(level, false);
        game.step(2);
        const glm::vec3 f = game.object("/Arrows/Arrow" + std::to_string(level)).transform().forward();
        // With x before z, atan2 gives 0 along +z and 90 along +x.
        EXPECT_EQ(game.component<Text>("/CanvasThree/Compass").text, bearingText(glm::degrees(std::atan2(f.x, f.z))))
            << "level " << level;
    }
}

}  // namespace
