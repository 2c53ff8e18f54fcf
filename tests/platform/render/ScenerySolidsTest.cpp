// Solid scenery that costs nothing per step: a wall's stretches (SolidChildren) and scattered
// trees (ScatterSolids) stand as static boxes where they are drawn, of their drawn size, only
// while their component is enabled; ScatterSolids only for the kinds it lists.
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "platform/core/EngineComponents.h"
#include "platform/core/World.h"
#include "platform/physics/PhysicsComponents.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/SolidChildren.h"
#include "platform/render/RenderComponents.h"
#include "platform/render/Scatter.h"
#include "platform/render/ScatterSolids.h"
#include "tests/support/HeadlessWorld.h"

using namespace kestravel;

namespace {

class ScenerySolids : public ::testing::Test {
protected:
    void SetUp() override {
        registerEngineComponents();
        registerPhysicsComponents();
        registerRenderComponents();
    }
    // Where a ray straight down from high above x, z first meets something solid; none: -100.
    float groundAt(float x, float z) {
        const auto hit = world.service<PhysicsSystem>().raycast({x, 50, z}, {0, -1, 0}, 150);
        return hit ? hit->point.y : -100.0f;
    }
    World world{headlessWorldOptions()};
};

TEST_F(ScenerySolids, EachChildOfAWallStandsAsABoxOfItsScale) {
    GameObject& wall = world.createObject("Wall");
    wall.setActive(false);
    wall.transform().setLocalPosition({100, 0, 0});
    GameObject& stretch = world.createObject("Stretch", &wall);
    stretch.transform().setLocalPosition({0, 1, 0});
    stretch.transform().setLocalRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
    stretch.transform().setLocalScale({10, 4, 1});  // 10 m along its x, which the turn lays along z
    auto* solids = wall.addComponent<SolidChildren>();
    wall.setActive(true);
    EXPECT_EQ(solids->count(), 1u);
    EXPECT_NEAR(groundAt(100, 4.5f), 3.0f, 1e-3f) << "the top, 4 m tall around 1 m up";
    EXPECT_EQ(groundAt(100, 5.5f), -100.0f) << "past its end";
    EXPECT_EQ(groundAt(101, 0), -100.0f) << "1 m thick";
    wall.setActive(false);
    EXPECT_EQ(groundAt(100, 0), -100.0f) << "gone with the component";
    EXPECT_EQ(solids->count(), 0u);
}

TEST_F(ScenerySolids, ScatteredMeshesOfTheListedKindsStandAsBoxesSizedWithThem) {
    GameObject& wood = world.createObject("Wood");
    wood.setActive(false);
    wood.transform().setLocalPosition({0, 2, 0});
    auto* scatter = wood.addComponent<Scatter>();
    scatter->meshes = {"tree", "bush"};
    scatter->count = 12;
    scatter->outerRadius = 40;
    auto* solids = wood.addComponent<ScatterSolids>();
    solids->meshes = {"tree"};
    solids->size = {0.5f, 3, 0.5f};
    solids->center = {0, 1.5f, 0};
    wood.setActive(true);

    size_t trees = 0;
    for (const Scatter::Placement& p : scatter->placements()) {
        const glm::vec3 at = glm::vec3(wood.transform().localToWorld() * p.local * glm::vec4(0, 0, 0, 1));
        const float scale = glm::length(glm::vec3(p.local[0]));
        if (*p.mesh == "tree") {
            ++trees;
            EXPECT_NEAR(groundAt(at.x, at.z), 2 + 3 * scale, 0.01f) << "a trunk of its tree's size";
        } else {
            EXPECT_EQ(groundAt(at.x, at.z), -100.0f) << "bushes stay soft";
        }
    }
    ASSERT_GT(trees, 0u);
    EXPECT_EQ(solids->count(), trees);
}

}  // namespace
