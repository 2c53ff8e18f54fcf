/*
 * Casts segments through the physics world and checks which bodies come back and, in two tests, in
 * what order. The order is taken from a plain Bullet world filled with the same boxes in the same
 * sequence, where each object's user index leads back to the matching body id. The other tests
 * place a few boxes, change one by disabling, moving, turning, shrinking or removing it, and cast
 * again. Many of them cast without a step in between, so a change has to show in the very next
 * query.
 */
#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "platform/physics/PhysicsConvert.h"
#include "tests/platform/physics/PhysicsTestSupport.h"

using namespace kestravel;

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;

// Plain Bullet with the same boxes added in the same order: whatever order it reports hits in
// is the order the world must hand back.
class ReferenceWorld {
public:
    ReferenceWorld() : dispatcher_(&config_), world_(&dispatcher_, &broadphase_, &config_) {}
    // objects_ is declared last and so destroyed first, while world_ would still hold pointers to
    // its contents and follow them in its own destructor. Taking the objects out beforehand
    // prevents that.
    ~ReferenceWorld() {
        for (auto& object : objects_) world_.removeCollisionObject(object.get());
    }

    // The index is stored as the object's user index and is what rayCastAll returns, so callers
    // pass the position of the matching id in their own list.
    void addStatic(glm::vec3 position, glm::vec3 halfExtents, int index) {
        shapes_.push_back(std::make_unique<btBoxShape>(toBullet(halfExtents)));
        auto object = std::make_unique<btCollisionObject>();
        object->setCollisionShape(shapes_.back().get());
        object->setWorldTransform(toBullet(position, glm::quat(1.0f, 0.0f, 0.0f, 0.0f)));
        object->setUserIndex(index);
        // Static bodies leave one another out of their mask, so they form no pairs, but rays use
        // the default group, which the mask still lets through.
        world_.addCollisionObject(object.get(), btBroadphaseProxy::StaticFilter,
                                  btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
        objects_.push_back(std::move(object));
    }

    std::vector<int> rayCastAll(glm::vec3 from, glm::vec3 to) {
        // Gathers every hit along the segment in the order Bullet meets them; nothing here sorts
        // them.
        btCollisionWorld::AllHitsRayResultCallback hits(toBullet(from), toBullet(to));
        world_.rayTest(toBullet(from), toBullet(to), hits);
        std::vector<int> indices;
        for (int i = 0; i < hits.m_collisionObjects.size(); ++i)
            indices.push_back(hits.m_collisionObjects[i]->getUserIndex());
        return indices;
    }

private:
    // Declaration order matters: the dispatcher points to the configuration and the world to all
    // three before it, so they must be built first and destroyed last.
    btDefaultCollisionConfiguration config_;
    btCollisionDispatcher dispatcher_;
    btDbvtBroadphase broadphase_;
    btCollisionWorld world_;
    // Bullet keeps raw pointers to shapes and objects, so they are owned here for as long as the
    // world uses them.
    std::vector<std::unique_ptr<btBoxShape>> shapes_;
    std::vector<std::unique_ptr<btCollisionObject>> objects_;
};

class PhysicsRayCast : public PhysicsWorldTest {};

TEST_F(PhysicsRayCast, ReportsHitsInBulletsOrderNotByDistance) {
    // Added out of distance order so that a tree walk and a sort disagree.
    const std::vector<float> xs = {9, 2, 14, 5, 11, 3, 7, 13, 1, 6};
    ReferenceWorld reference;
    std::vector<BodyId> ids;
    for (size_t i = 0; i < xs.size(); ++i) {
        // Both worlds get box i in the same turn, so i is at once the place in ids and the user
        // index in the reference.
        ids.push_back(world.add(staticBox({xs[i], 0, 0}, glm::vec3(0.4f))));
        reference.addStatic({xs[i], 0, 0}, glm::vec3(0.4f), int(i));
    }
    // Slightly off the boxes' centres but well within their half extent of 0.4, and long enough to
    // cross all ten, which span x from 0.6 to 14.4.
    const glm::vec3 from(-1, 0.1f, 0.05f);
    const glm::vec3 to(20, 0.1f, 0.05f);

    std::vector<BodyId> expected;
    std::vector<float> distances;
    for (int index : reference.rayCastAll(from, to)) {
        expected.push_back(ids[size_t(index)]);
        distances.push_back(xs[size_t(index)]);
    }
    ASSERT_EQ(expected.size(), xs.size());
    // If Bullet happened to report by distance, a world that sorts its hits would pass too and the
    // test would prove nothing.
    ASSERT_FALSE(std::is_sorted(distances.begin(), distances.end()))
        << "layout no longer tells Bullet's order from distance order";

    EXPECT_EQ(world.rayCastAll(from, to), expected);
}

TEST_F(PhysicsRayCast, FindsBodyBehindANearerOne) {
    BodyId near = world.add(staticBox({2, 0, 0}));
    BodyId far = world.add(staticBox({6, 0, 0}));
    world.add(staticBox({4, 3, 0}));  // beside the line

    EXPECT_THAT(world.rayCastAll({0, 0, 0}, {10, 0, 0}), UnorderedElementsAre(near, far));
    EXPECT_THAT(world.rayCastAll({10, 0, 0}, {0, 0, 0}), UnorderedElementsAre(near, far));
    EXPECT_THAT(world.rayCastAll({0, 0, 0}, {4, 0, 0}), ElementsAre(near)) << "the segment ends before the far box";
}

// One way of taking a body off the line. apply gets the near body; the name labels the test and
// its failure output.
struct ExclusionCase {
    std::string name;
    std::function<void(PhysicsWorld&, BodyId)> apply;
    friend void PrintTo(const ExclusionCase& c, std::ostream* os) { *os << c.name; }
};

class PhysicsRayCastExclusion : public PhysicsWorldTest, public ::testing::WithParamInterface<ExclusionCase> {};

TEST_P(PhysicsRayCastExclusion, LeavesOutTheNearBodyButStillFindsTheFarOne) {
    BodyId near = world.add(staticBox({2, 0, 0}));
    BodyId far = world.add(staticBox({6, 0, 0}));
    // Unless the case itself steps the world, the cast comes straight after the change.
    GetParam().apply(world, near);
    EXPECT_THAT(world.rayCastAll({0, 0, 0}, {10, 0, 0}), ElementsAre(far));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PhysicsRayCastExclusion,
    ::testing::Values(
        ExclusionCase{"Disabled", [](PhysicsWorld& w, BodyId id) { w.setEnabled(id, false); }},
        ExclusionCase{"DisabledThenStepped",
                      [](PhysicsWorld& w, BodyId id) {
                          w.setEnabled(id, false);
                          // A disabled body must also stay out once a step has run over it.
                          w.step(kStep);
                      }},
        ExclusionCase{"Removed", [](PhysicsWorld& w, BodyId id) { w.remove(id); }},
        ExclusionCase{"MovedAwayWithoutStep",
                      [](PhysicsWorld& w, BodyId id) { w.setPose(id, {2, 5, 0}, glm::quat(1, 0, 0, 0)); }},
        ExclusionCase{"ShrunkOffTheLine", [](PhysicsWorld& w, BodyId id) {
                          // Centred at y = 0.5 with half extents of 0.2, the box spans 0.3 to 0.7
                          // and clears the line at y = 0. Had the size stayed as it was, it would
                          // still be in the way.
                          w.setPose(id, {2, 0.5f, 0}, glm::quat(1, 0, 0, 0));
                          w.setHalfExtents(id, glm::vec3(0.2f));
                      }}),
    [](const auto& info) { return info.param.name; });

TEST_F(PhysicsRayCast, TriggersNeverBlockOrAppear) {
    world.add(triggerBox({2, 0, 0}));
    BodyId dynamicTrigger = world.add([] {
        BodyDesc desc = triggerBox({4, 0, 0});
        desc.dynamic = true;
        return desc;
    }());
    BodyId wall = world.add(staticBox({6, 0, 0}));
    EXPECT_THAT(world.rayCastAll({0, 0, 0}, {10, 0, 0}), ElementsAre(wall));
    // Back at its starting place just before the step, so that one step of falling cannot carry it
    // off the line and hide a wrong hit.
    world.setPose(dynamicTrigger, {4, 0, 0}, glm::quat(1, 0, 0, 0));
    world.step(kStep);
    EXPECT_THAT(world.rayCastAll({0, 0, 0}, {10, 0, 0}), ElementsAre(wall));
}

TEST_F(PhysicsRayCast, ReenabledBodyIsFoundAgain) {
    BodyId box = world.add(staticBox({2, 0, 0}));
    world.setEnabled(box, false);
    // Lets a step run with the body disabled, so enabling has to undo whatever that step left
    // behind.
    world.step(kStep);
    world.setEnabled(box, true);
    EXPECT_THAT(world.rayCastAll({0, 0, 0}, {10, 0, 0}), ElementsAre(box));
}

TEST_F(PhysicsRayCast, SeesATeleportBeforeAnyStep) {
    BodyId box = world.add(staticBox({20, 0, 0}));
    ASSERT_THAT(world.rayCastAll({0, 0, 0}, {5, 0, 0}), IsEmpty());

    world.setPose(box, {3, 0, 0}, glm::quat(1, 0, 0, 0));
    EXPECT_THAT(world.rayCastAll({0, 0, 0}, {5, 0, 0}), ElementsAre(box));
    // The segment covers the old place at x = 20, which must be empty now.
    EXPECT_THAT(world.rayCastAll({15, 0, 0}, {25, 0, 0}), IsEmpty());
}

TEST_F(PhysicsRayCast, HonoursRotationFromSetPose) {
    // A rod along x; turned a quarter about y it lies along z.
    BodyId rod = world.add(staticBox({0, 0, 0}, {2, 0.1f, 0.1f}));
    const glm::vec3 down(0, -1, 0);
    // A vertical segment from one unit above the point to one below, long enough to pass right
    // through the thin rod.
    auto crossesAt = [&](glm::vec3 point) { return !world.rayCastAll(point - down, point + down).empty(); };
    // The rod reaches 2 along x but 0.1 along z, so before the turn 1.5 on x is inside it and 1.5
    // on z is not; afterwards the two swap.
    ASSERT_TRUE(crossesAt({1.5f, 0, 0}));
    ASSERT_FALSE(crossesAt({0, 0, 1.5f}));

    world.setPose(rod, {0, 0, 0}, glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
    EXPECT_FALSE(crossesAt({1.5f, 0, 0}));
    EXPECT_TRUE(crossesAt({0, 0, 1.5f}));
}

TEST_F(PhysicsRayCast, FollowsABodyThatPhysicsMoved) {
    BodyId box = world.add(dynamicBox({0, 100, 0}));
    steps(50);
    // Aims just above the underside of the fallen box, so bounds that lag behind its fall would
    // miss the ray.
    const float y = position(box).y - 0.45f;
    ASSERT_LT(y, 95.0f);
    EXPECT_THAT(world.rayCastAll({-5, y, 0}, {5, y, 0}), ElementsAre(box));
    EXPECT_THAT(world.rayCastAll({-5, 100, 0}, {5, 100, 0}), IsEmpty());
}

TEST_F(PhysicsRayCast, FollowsABodyPushedOutOfAnOverlap) {
    // Bullet sweeps a body's bounds over its free motion only; the push out of the wall is
    // beyond both ends of that sweep.
    world.setGravity({0, 0, 0});
    BodyId box = world.add(dynamicBox({0, 0, 0}));
    world.add(staticBox({0.2f, 0, 0}));
    for (int i = 0; i < 4; ++i) {
        world.step(kStep);
        // Just inside the left face. The check below puts it beyond -0.5, where the box began, so
        // bounds left at the start would miss this ray.
        const float x = position(box).x - 0.45f;
        ASSERT_LT(x, -0.5f);
        EXPECT_THAT(world.rayCastAll({x, 5, 0}, {x, -5, 0}), ElementsAre(box)) << "step " << i;
    }
}

TEST_F(PhysicsRayCast, SkipsTheBoxItStartsIn) {
    // A shot fired from inside the shooter's own box must not hit the shooter.
    BodyId shooter = world.add(staticBox({0, 0, 0}, glm::vec3(1.0f)));
    BodyId deer = world.add(staticBox({5, 0, 0}));
    EXPECT_THAT(world.rayCastAll({0, 0, 0}, {10, 0, 0}), ElementsAre(deer));
    // The segment ends inside the box but enters through its surface, and that counts as a hit.
    EXPECT_THAT(world.rayCastAll({-5, 0, 0}, {0, 0, 0}), ElementsAre(shooter)) << "entered from outside";
}

TEST_F(PhysicsRayCast, DegenerateSegmentsFindNothing) {
    world.add(staticBox({0, 0, 0}));
    EXPECT_THAT(world.rayCastAll({0, 0, 0}, {0, 0, 0}), IsEmpty());
    // Checked before the next cast, because a segment of no length is quietly empty while one with
    // NaN is empty with a warning.
    EXPECT_FALSE(warned());
    EXPECT_THAT(world.rayCastAll({NAN, 0, 0}, {1, 0, 0}), IsEmpty());
    EXPECT_TRUE(warned());
}

TEST_F(PhysicsRayCast, ThousandBoxesInALineAreEachFoundOnce) {
    std::vector<BodyId> ids;
    ReferenceWorld reference;
    for (int i = 0; i < 1000; ++i) {
        ids.push_back(world.add(staticBox({float(i) * 2.0f, 0, 0})));
        reference.addStatic({float(i) * 2.0f, 0, 0}, glm::vec3(0.5f), i);
    }
    const glm::vec3 from(-1, 0, 0);
    const glm::vec3 to(2000, 0, 0);
    const std::vector<BodyId> hits = world.rayCastAll(from, to);

    ASSERT_EQ(hits.size(), 1000u);
    // Together with the count of 1000, equal sets mean that no box is missing and none is reported
    // twice.
    EXPECT_EQ(std::set<BodyId>(hits.begin(), hits.end()), std::set<BodyId>(ids.begin(), ids.end()));
    std::vector<BodyId> expected;
    for (int index : reference.rayCastAll(from, to)) expected.push_back(ids[size_t(index)]);
    EXPECT_EQ(hits, expected);
}

TEST_F(PhysicsRayCast, ThousandBoxGridReturnsOnlyTheCrossedRow) {
    std::vector<BodyId> row;
    for (int x = 0; x < 10; ++x)
        for (int y = 0; y < 10; ++y)
            for (int z = 0; z < 10; ++z) {
                BodyId id = world.add(staticBox({x * 3.0f, y * 3.0f, z * 3.0f}));
                // With a spacing of 3, y = 4 and z = 7 lie at 12 and 21, the height and depth of
                // the ray below, so the row is the ten boxes along x.
                if (y == 4 && z == 7) row.push_back(id);
            }
    ASSERT_EQ(world.bodyCount(), 1000u);
    steps(2);
    const std::vector<BodyId> hits = world.rayCastAll({-5, 12, 21}, {40, 12, 21});
    EXPECT_THAT(hits, ::testing::UnorderedElementsAreArray(row));
}

}  // namespace
