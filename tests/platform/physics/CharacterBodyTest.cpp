// The character body on game objects: it stands on boxes and height fields, slides along walls,
// climbs steps and walkable slopes but not steep ones, and reports whether it is grounded; the
// nearest-hit ray meets it, boxes and terrain, and never the shape it starts inside.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "platform/core/World.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/PhysicsComponents.h"
#include "platform/physics/PhysicsSystem.h"
#include "tests/support/HeadlessWorld.h"

using namespace kestravel;

namespace {

// Box colliders, height fields and capsule bodies are placed in a headless world, and the tests
// move the bodies or cast rays and compare where they end. Most geometry is laid out so that the
// contact can be worked out by hand from a capsule of radius 0.5 and height 2. Colliders and
// bodies are added as components of game objects, while height fields go straight to the physics
// world. Movement is driven by direct Move calls, so the world is not stepped.
class CharacterBody : public ::testing::Test {
protected:
    // The world member already exists when this runs, but no component has been added yet, so
    // registration still comes in time.
    void SetUp() override {
        registerPhysicsComponents();
        Log::setEcho(false);
    }
    // The position is the box's centre and the size its full extent: a floor 1 high at y = -0.5
    // has its top at 0.
    BoxCollider& box(const std::string& name, glm::vec3 position, glm::vec3 size) {
        GameObject& o = world.createObject(name);
        o.transform().setLocalPosition(position);
        auto* c = o.addComponent<BoxCollider>();
        c->setSize(size);
        return *c;
    }
    // A capsule 2 high, radius 0.5, whose object position is its centre.
    CharacterController& body(glm::vec3 centre) {
        GameObject& o = world.createObject("Walker");
        o.transform().setLocalPosition(centre);
        return *o.addComponent<CharacterController>();
    }
    PhysicsSystem& physics() { return world.service<PhysicsSystem>(); }
    World world{headlessWorldOptions()};
};

TEST_F(CharacterBody, StandsOnAFloorAndFallsWhereThereIsNone) {
    box("Floor", {0, -0.5f, 0}, {20, 1, 20});
    CharacterController& c = body({0, 1.0f, 0});
    // The capsule reaches 1 below its centre, so at y = 1 it touches the floor and the downward
    // 0.5 has nowhere to go.
    c.Move({0, -0.5f, 0});
    EXPECT_TRUE(c.isGrounded());
    EXPECT_NEAR(c.transform().position().y, 1.0f, 0.05f) << "stopped on the floor";

    c.transform().setLocalPosition({30, 5, 0});  // moved directly, off the floor
    c.Move({0, -1, 0});
    EXPECT_FALSE(c.isGrounded());
    EXPECT_NEAR(c.transform().position().y, 4.0f, 1e-4f) << "fell the whole way";
}

TEST_F(CharacterBody, SlidesAlongAWallInsteadOfStopping) {
    box("Floor", {0, -0.5f, 0}, {40, 1, 40});
    box("Wall", {0, 1, 3}, {20, 2, 1});  // its near face at z = 2.5
    CharacterController& c = body({0, 1.02f, 0});
    // The wall's face at z = 2.5 less the radius 0.5 stops the centre at about z = 2, although the
    // move asks for 4. The x part runs along the wall and survives whole.
    c.Move({1, -0.1f, 4});  // into the wall at an angle
    const glm::vec3 p = c.transform().position();
    EXPECT_LE(p.z, 2.0f + 0.01f) << "the capsule's front stays before the wall";
    EXPECT_GT(p.z, 1.9f);
    EXPECT_NEAR(p.x, 1.0f, 0.1f) << "the part along the wall is kept";
    EXPECT_TRUE(c.isGrounded());
}

TEST_F(CharacterBody, ClimbsAStepUpToItsOffsetOnly) {
    struct Case {
        float stepHeight;
        bool climbs;
    };
    // The two heights lie on either side of what the controller climbs with its default settings.
    for (Case k : {Case{0.2f, true}, Case{0.5f, false}}) {
        World fresh{headlessWorldOptions()};
        GameObject& floor = fresh.createObject("Floor");
        floor.transform().setLocalPosition({0, -0.5f, 0});
        floor.addComponent<BoxCollider>()->setSize({40, 1, 40});
        GameObject& step = fresh.createObject("Step");
        // Centred at half its height, the step stands on the floor with its top at stepHeight.
        step.transform().setLocalPosition({0, k.stepHeight / 2, 5});
        step.addComponent<BoxCollider>()->setSize({10, k.stepHeight, 6});  // from z = 2 on
        GameObject& walker = fresh.createObject("Walker");
        walker.transform().setLocalPosition({0, 1.0f, 0});
        auto* c = walker.addComponent<CharacterController>();
        // Forty moves of 0.1 add up to z = 4, well onto the step. A blocked capsule stops near z =
        // 1.5, its radius short of the face at z = 2. The small downward part presses it to the
        // ground throughout.
        for (int i = 0; i < 40; ++i) c->Move({0, -0.05f, 0.1f});
        const glm::vec3 p = walker.transform().position();
        if (k.climbs) {
            EXPECT_GT(p.z, 3.0f) << k.stepHeight;
            EXPECT_NEAR(p.y, 1.0f + k.stepHeight, 0.05f) << k.stepHeight;
        } else {
            EXPECT_LT(p.z, 1.6f) << k.stepHeight;
            EXPECT_NEAR(p.y, 1.0f, 0.05f) << k.stepHeight;
        }
    }
}

TEST_F(CharacterBody, WalksUpAGentleSlopeOfATerrainButNotASteepOne) {
    // Ground rising along +z: gentle (about 27 degrees) then a cliff (about 79 degrees).
    HeightFieldDesc field;
    field.columns = 3;
    field.rows = 4;
    field.spacing = {10, 2};
    field.origin = {-10, 0, 0};
    // Rows are 2 apart along z. Rising 1 per row gives the gentle slope from z = 0 to 4, and the
    // jump from 2 to 12 makes the cliff between z = 4 and 6.
    const float rows[4] = {0, 1, 2, 12};
    // Heights are stored row by row, so repeating one value for the three columns keeps the ground
    // level along x.
    for (float h : rows) field.heights.insert(field.heights.end(), {h, h, h});
    physics().bullet().addHeightField(field);
    CharacterController& c = body({0, 1.0f, 0.5f});
    // Unhindered, the moves would carry the body from z = 0.5 to 5.5, past the limit of 4.6
    // checked below.
    for (int i = 0; i < 100; ++i) c.Move({0, -0.2f, 0.05f});
    const glm::vec3 p = c.transform().position();
    EXPECT_TRUE(c.isGrounded());
    EXPECT_GT(p.y, 1.9f) << "climbed the gentle part";
    EXPECT_LT(p.z, 4.6f) << "stopped at the cliff";
    EXPECT_LT(p.y, 3.5f);
}

TEST_F(CharacterBody, TheNearestHitRayMeetsBodiesTerrainAndBoxesButNotTheShapeItStartsIn) {
    box("Near", {0, 0, 5}, {1, 1, 1});
    box("Far", {0, 0, 10}, {1, 1, 1});
    // The near box's face is at 5 - 0.5 = 4.5, which the shorter ray of 4.4 just misses.
    auto hit = physics().raycast({0, 0, 0}, {0, 0, 1}, 20);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->point.z, 4.5f, 1e-3f) << "the nearest of two";
    EXPECT_FALSE(physics().raycast({0, 0, 0}, {0, 0, 1}, 4.4f)) << "out of reach";

    CharacterController& c = body({0, 0, -5});
    hit = physics().raycast({0, 0, -10}, {0, 0, 1}, 20);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->body, c.body()) << "the character body counts as a collider";
    EXPECT_NEAR(hit->point.z, -5.5f, 0.01f);
    // Starting from the capsule's centre at z = -5, the ray leaves its own shape unreported and
    // goes on to the near box.
    hit = physics().raycast(c.boundsCenter(), {0, 0, 1}, 20);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->point.z, 4.5f, 1e-3f) << "a ray from inside the capsule passes out of it";
    EXPECT_FALSE(physics().raycast(c.boundsCenter(), {0, -1, 0}, 0.2f)) << "its own capsule is not ground";

    HeightFieldDesc field;
    field.columns = field.rows = 2;
    field.heights = {3, 3, 3, 3};
    field.origin = {-50, 0, -50};
    field.spacing = {100, 100};
    physics().bullet().addHeightField(field);
    // The ray comes down at x = 20, z = 20, clear of the boxes and the capsule, so the ground at
    // height 3 is what it meets.
    hit = physics().raycast({20, 10, 20}, {0, -1, 0}, 20);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->point.y, 3.0f, 1e-3f);
}

TEST_F(CharacterBody, WalksOverWhatLiesUnderTheTerrainButStopsAtWhatRisesAboveIt) {
    HeightFieldDesc field;
    field.columns = field.rows = 3;
    field.heights.assign(9, 0.0f);
    field.origin = {-20, 0, -20};
    field.spacing = {20, 20};
    physics().bullet().addHeightField(field);
    box("Under", {0, -0.5f, 0}, {40, 1, 40});  // its top flush with the ground
    box("Kerb", {0, 0, 4}, {10, 1, 1});        // half a unit out of the ground, above the step; near face z = 3.5
    CharacterController& c = body({0, 1.02f, 0});
    // The moves ask for z = 6 in all, but the kerb's face at 3.5 less the radius holds the centre
    // at about 3.
    for (int i = 0; i < 30; ++i) c.Move({0, -0.1f, 0.2f});
    const glm::vec3 p = c.transform().position();
    EXPECT_TRUE(c.isGrounded());
    EXPECT_NEAR(p.y, 1.02f, 1e-3f) << "on the ground, not lifted by the box under it";
    EXPECT_LE(p.z, 3.0f + 0.01f) << "the kerb is a wall";
    EXPECT_GT(p.z, 2.9f);
}

TEST_F(CharacterBody, TheGroundFloorIsTheLowestSampleOfTheHighestFieldCoveringTheBox) {
    // Inside this test the name world means the physics world and hides the fixture's member.
    PhysicsWorld& world = physics().bullet();
    auto field = [&](glm::vec3 origin, std::vector<float> heights) {
        HeightFieldDesc d;
        d.columns = d.rows = 3;
        d.heights = std::move(heights);
        d.origin = origin;
        d.spacing = {10, 10};
        world.addHeightField(d);
    };
    // Sample 5 is row 1, column 2; with a spacing of 10 that is x = 20, z = 10.
    field({0, 0, 0}, {2, 2, 2, 2, 2, -1, 2, 2, 2});  // a dip at x = 20, z = 10
    field({0, 1, 0}, {0, 0, 0, 0, 0, 0, 0, 0, 0});   // flat at 1, beneath the first but where it dips
    struct Case {
        glm::vec3 low, high;
        std::optional<float> floor;
    };
    // The second box lies in the cell from x = 10 to 20 and z = 0 to 10, whose corner is the dip.
    // The first field therefore offers -1, the flat one offers 1, and the higher wins. The last
    // box touches the same dip from the next cell.
    for (const Case& k : {Case{{1, 0, 1}, {9, 5, 9}, 2.0f},        // within one cell
                          Case{{11, 0, 1}, {12, 5, 2}, 1.0f},      // a cell reaching the dip: the flat field is higher
                          Case{{-1, 0, 1}, {2, 5, 2}, std::nullopt},  // partly off both fields
                          Case{{15, 0, 15}, {20, 5, 20}, 1.0f}}) {  // up to the far edges
        const auto floor = world.groundFloor(k.low, k.high);
        // Both optionals must agree on holding a value before either is dereferenced below.
        ASSERT_EQ(floor.has_value(), k.floor.has_value()) << k.low.x;
        if (floor) {
            EXPECT_FLOAT_EQ(*floor, *k.floor) << k.low.x;
        }
    }
}

TEST_F(CharacterBody, DisabledItLeavesThePhysicsWorld) {
    CharacterController& c = body({0, 0, 0});
    // The count is taken with the body already in, so the drop of one is the body itself.
    const size_t with = physics().bullet().bodyCount();
    c.setEnabled(false);
    EXPECT_EQ(physics().bullet().bodyCount(), with - 1);
    // The ray runs through the origin, where the capsule stood, and must now find nothing.
    EXPECT_FALSE(physics().raycast({0, 0, -5}, {0, 0, 1}, 10));
}

}  // namespace
