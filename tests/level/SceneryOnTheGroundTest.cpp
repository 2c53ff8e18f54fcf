// The level's scenery stands on its landscape's hills as drawn and as solid: every scattered
// mesh, the hut and the fence have their foot on the lowest ground under it (never floating,
// never buried deeper), a solid one's box stands where it is drawn, and the edge wall reaches
// from under the ground to over it along every stretch. In the jungle (level 1) and the snow
// (level 11), each with its own hills.
#include "tests/level/LevelWorld.h"

#include <cmath>

#include "platform/render/Scatter.h"
#include "platform/render/ScatterSolids.h"
#include "platform/render/SceneView.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/terrain/OnGround.h"
#include "platform/terrain/Terrain.h"

using namespace kestravel;

namespace {

// Also absorbs the sampling in lowestGround, which can miss the true lowest point between two
// samples.
constexpr float kTolerance = 0.03f;  // metres

class SceneryOnTheGround : public LevelWorld, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        LevelWorld::SetUp();
        startLevel(GetParam(), false);
        game.step(2);
        // Landscapes that are switched off are passed over, so the heights come from the one in
        // use on the started level. If none is active the assertion fails, and gtest then skips
        // the test body.
        for (GameObject* object : game.world.allObjects())
            if (auto* t = object->getComponent<Terrain>(); t && object->activeInHierarchy()) terrain = t;
        ASSERT_NE(terrain, nullptr);
    }

    // The lowest ground within `radius` of a spot, sampled finely over the disc and its rim.
    float lowestGround(glm::vec3 at, float radius) const {
        // Starting from the centre gives a radius of 0 a proper answer: the height at the spot
        // itself.
        float lowest = terrain->SampleHeight(at);
        constexpr int kSteps = 12, kRim = 96;
        for (int i = -kSteps; i <= kSteps; ++i)
            for (int j = -kSteps; j <= kSteps; ++j) {
                // A square grid of 25 x 25 points, radius / 12 apart, cut down to the disc. With
                // radius 3 the spacing is 0.25, and the corner (3, 3), about 4.24 away, is
                // dropped.
                const glm::vec3 offset(radius * float(i) / kSteps, 0, radius * float(j) / kSteps);
                if (glm::length(offset) <= radius) lowest = std::min(lowest, terrain->SampleHeight(at + offset));
            }
        // On an even slope the lowest point lies on the rim, which the grid touches at few points,
        // so the rim gets its own 96 samples, 3.75 degrees apart.
        for (int i = 0; i < kRim; ++i) {
            const float a = 6.2831853f * float(i) / kRim;
            lowest = std::min(lowest, terrain->SampleHeight(at + radius * glm::vec3(std::cos(a), 0, std::sin(a))));
        }
        return lowest;
    }

    // Where a ray straight down from high over x, z first meets something solid.
    float solidTopAt(glm::vec3 at) {
        // The ray covers 80 above to 80 below the given height. A miss returns -1000, so the
        // caller's comparison fails instead of reading an empty hit.
        const auto hit = game.world.service<PhysicsSystem>().raycast(at + glm::vec3(0, 80, 0), {0, -1, 0}, 160);
        return hit ? hit->point.y : -1000.0f;
    }

    // Takes a plain function pointer, so the lambdas passed in can't capture anything.
    std::vector<const GameObject*> activeWith(bool (*has)(const GameObject&)) const {
        std::vector<const GameObject*> out;
        for (GameObject* object : game.world.allObjects())
            if (object->activeInHierarchy() && has(*object)) out.push_back(object);
        return out;
    }

    const Terrain* terrain = nullptr;
};

TEST_P(SceneryOnTheGround, EveryScatteredMeshStandsOnTheLowestGroundUnderItsFootAndItsSolidWhereItIsDrawn) {
    const auto scatters = activeWith([](const GameObject& o) { return o.getComponent<Scatter>() != nullptr; });
    ASSERT_GE(scatters.size(), 3u) << "trees, treeline, undergrowth";
    const std::vector<MeshDraw> drawn = sceneMeshes(game.world);
    int onHills = 0, solids = 0;
    for (const GameObject* object : scatters) {
        const Scatter& scatter = *object->getComponent<Scatter>();
        const ScatterSolids* solid = object->getComponent<ScatterSolids>();
        for (const Scatter::Placement& p : scatter.placements()) {
            const glm::mat4 placed = object->transform().localToWorld() * p.local;
            const glm::vec3 foot(placed[3]);
            // The length of the first column is the scale along x, taken as the scale of the whole
            // mesh. A footprint of 0.5 at scale 2 is searched with radius 1.
            const float size = glm::length(glm::vec3(placed[0]));
            const float ground = lowestGround(foot, scatter.footprint * size);
            const std::string where = object->path() + " " + *p.mesh + " at " + std::to_string(foot.x) + ", " + std::to_string(foot.z);
            EXPECT_NEAR(foot.y, ground, kTolerance) << where;
            if (ground > 1.0f) ++onHills;
            // Matches by mesh name and position only, because the draw list holds the meshes of
            // the whole scene and the same mesh stands in many places.
            const bool isDrawn = std::any_of(drawn.begin(), drawn.end(), [&](const MeshDraw& d) {
                return d.mesh == *p.mesh && glm::distance(glm::vec3(d.model[3]), foot) < 1e-3f;
            });
            EXPECT_TRUE(isDrawn) << where;
            // An empty mesh list makes every mesh of the scatter solid; otherwise only the listed
            // ones are. The others end here, after their foot and drawing were checked.
            if (!solid || (!solid->meshes.empty() && std::find(solid->meshes.begin(), solid->meshes.end(), *p.mesh) == solid->meshes.end()))
                continue;
            ++solids;
            // The middle of the box's top face, carried through the placement. With center y 1,
            // size y 2, scale 1.5 and an upright foot at height 4, the top is at 4 + 2 * 1.5 = 7.
            const glm::vec3 top(placed * glm::vec4(solid->center + glm::vec3(0, solid->size.y / 2, 0), 1));
            EXPECT_NEAR(solidTopAt(top), top.y, kTolerance) << where << ": its solid's top";
        }
    }
    // Both counts keep the loop from passing on flat ground or without any solid to test.
    EXPECT_GT(onHills, 50) << "most trees stand out on the hills";
    EXPECT_GT(solids, 60) << "trunks and rocks";
}

TEST_P(SceneryOnTheGround, TheHutAndTheFenceStandOnTheGroundWithTheirSolids) {
    const auto grounded = activeWith([](const GameObject& o) { return o.getComponent<OnGround>() != nullptr; });
    ASSERT_EQ(grounded.size(), 5u) << "the hut and four fence pieces";
    for (const GameObject* object : grounded) {
        const glm::vec3 foot = object->transform().position();
        EXPECT_NEAR(foot.y, lowestGround(foot, object->getComponent<OnGround>()->footprint), kTolerance) << object->path();
        // The single child is the solid box; the next line indexes it, so the count has to be
        // fatal.
        ASSERT_EQ(object->children().size(), 1u) << object->path();
        const Transform& box = object->children()[0]->transform();
        // Treats the box as upright and of unit size before scaling: a centre at height 2 with
        // scale 3 has its top at 3.5.
        const glm::vec3 top = box.position() + glm::vec3(0, box.lossyScale().y / 2, 0);
        EXPECT_NEAR(solidTopAt(top), top.y, kTolerance) << object->path() << ": its solid's top";
    }
}

TEST_P(SceneryOnTheGround, EachStretchOfTheEdgeWallReachesFromUnderTheGroundToOverIt) {
    const auto walls = activeWith([](const GameObject& o) { return o.name() == "EdgeBarrier"; });
    ASSERT_EQ(walls.size(), 1u);
    for (const GameObject* stretch : walls[0]->children()) {
        const glm::mat4 box = stretch->transform().localToWorld();
        // The box is a unit cube in its own space, so its faces lie at -0.5 and 0.5. These two
        // heights, taken at the middle, stand for the whole stretch.
        const float bottom = glm::vec3(box * glm::vec4(0, -0.5f, 0, 1)).y, top = glm::vec3(box * glm::vec4(0, 0.5f, 0, 1)).y;
        for (int i = 0; i <= 20; ++i)
            for (const float side : {-0.5f, 0.5f}) {
                // Walks 21 points from end to end along both long faces; i = 5 gives x = -0.25.
                // Checking only the ends would miss a hill or dip between them.
                const glm::vec3 at(box * glm::vec4(-0.5f + float(i) / 20, 0, side, 1));
                const float ground = terrain->SampleHeight(at);
                // The margins keep the wall from merely touching the surface: over ground at
                // height 3 the bottom must lie below 2.8 and the top above 4.
                EXPECT_LT(bottom, ground - 0.2f) << stretch->path() << " floats at " << i;
                EXPECT_GT(top, ground + 1.0f) << stretch->path() << " sinks under the hill at " << i;
            }
    }
}

INSTANTIATE_TEST_SUITE_P(JungleAndSnow, SceneryOnTheGround, ::testing::Values(1, 11));

}  // namespace
