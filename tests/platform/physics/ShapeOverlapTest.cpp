// The geometric shortcut for a trigger's overlaps: wherever it is sure, Bullet's closest-point
// test (which it stands in for) answers the same, over many random boxes and a hilly height
// field; and it is sure often enough to be worth having.
#include <gtest/gtest.h>

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

#include <memory>
#include <random>
#include <vector>

#include "platform/physics/ShapeOverlap.h"

using namespace kestravel;

namespace {

struct Touching : btCollisionWorld::ContactResultCallback {
    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper*, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
        if (point.getDistance() <= 0) touching = true;
        return 0;
    }
    bool touching = false;
};

class ShapeOverlap : public ::testing::Test {
protected:
    bool bulletSays(btCollisionObject& a, btCollisionObject& b) {
        Touching result;
        world.contactPairTest(&a, &b, result);
        return result.touching;
    }
    btTransform randomPose(float spread) {
        std::uniform_real_distribution<float> unit(-1, 1);
        btQuaternion turn(unit(random), unit(random), unit(random), unit(random));
        if (turn.length2() < 1e-4f) turn = btQuaternion::getIdentity();
        return btTransform(turn.normalized(), btVector3(unit(random), unit(random), unit(random)) * spread);
    }
    btVector3 randomHalf() {
        std::uniform_real_distribution<float> size(0.05f, 2.5f);
        return {size(random), size(random), size(random)};
    }

    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btCollisionWorld world{&dispatcher, &broadphase, &config};
    std::mt19937 random{12};
};

TEST_F(ShapeOverlap, BoxPairsAgreeWithBulletWhereverSure) {
    int sure = 0;
    constexpr int kTrials = 3000;
    for (int i = 0; i < kTrials; ++i) {
        btBoxShape shapeA(randomHalf()), shapeB(randomHalf());
        btCollisionObject a, b;
        a.setCollisionShape(&shapeA);
        b.setCollisionShape(&shapeB);
        a.setWorldTransform(randomPose(1));
        b.setWorldTransform(randomPose(4));
        const SureOverlap answer = boxesOverlap(shapeA, a.getWorldTransform(), shapeB, b.getWorldTransform());
        if (answer == SureOverlap::Unsure) continue;
        ++sure;
        ASSERT_EQ(answer == SureOverlap::Yes, bulletSays(a, b)) << "trial " << i;
    }
    EXPECT_GT(sure, kTrials * 3 / 4);
}

TEST_F(ShapeOverlap, CloseCallsAreLeftToBullet) {
    // A trigger whose bottom dips 0.01 into the floor and one resting exactly on it, as a car's
    // trigger does on the ground box; and one just clear of the floor.
    btBoxShape floor(btVector3(1000, 0.5f, 1000)), trigger(btVector3(7, 2, 7));
    const btTransform floorPose(btQuaternion::getIdentity(), btVector3(0, -0.5f, 0));
    auto at = [](float bottom) { return btTransform(btQuaternion::getIdentity(), btVector3(3, bottom + 2, -4)); };
    EXPECT_EQ(boxesOverlap(trigger, at(-0.01f), floor, floorPose), SureOverlap::Yes);
    EXPECT_EQ(boxesOverlap(trigger, at(0.0f), floor, floorPose), SureOverlap::Unsure);
    EXPECT_EQ(boxesOverlap(trigger, at(0.0005f), floor, floorPose), SureOverlap::Unsure);
    EXPECT_EQ(boxesOverlap(trigger, at(0.01f), floor, floorPose), SureOverlap::No);
    // A small box deep inside a big one.
    btBoxShape seat(btVector3(0.25f, 0.4f, 0.25f)), body(btVector3(1, 0.75f, 2));
    EXPECT_EQ(boxesOverlap(seat, btTransform(btQuaternion(0.1f, 0, 0), btVector3(-0.45f, 0.2f, 0.2f)), body,
                           btTransform::getIdentity()),
              SureOverlap::Yes);
}

TEST_F(ShapeOverlap, BoxesOverAHeightFieldAgreeWithBulletWhereverSure) {
    constexpr int kColumns = 6, kRows = 5;
    constexpr float kSpacingX = 2, kSpacingZ = 3;
    const glm::vec3 corner(-5, 1, -6);
    std::vector<float> heights;
    std::uniform_real_distribution<float> hill(0, 3);
    for (int i = 0; i < kColumns * kRows; ++i) heights.push_back(hill(random));
    const auto [lo, hi] = std::minmax_element(heights.begin(), heights.end());
    btHeightfieldTerrainShape field(kColumns, kRows, heights.data(), 1, *lo, *hi, 1, PHY_FLOAT, false);
    field.setLocalScaling(btVector3(kSpacingX, 1, kSpacingZ));
    btCollisionObject ground;
    ground.setCollisionShape(&field);
    // Bullet centres a height field on its bounds.
    ground.setWorldTransform(btTransform(
        btQuaternion::getIdentity(),
        btVector3(corner.x + (kColumns - 1) * kSpacingX / 2, corner.y + (*lo + *hi) / 2, corner.z + (kRows - 1) * kSpacingZ / 2)));
    const HeightGrid grid{heights, kColumns, kRows, {kSpacingX, kSpacingZ}, corner};

    int sure = 0, yes = 0;
    constexpr int kTrials = 3000;
    for (int i = 0; i < kTrials; ++i) {
        btBoxShape shape(randomHalf());
        btCollisionObject box;
        box.setCollisionShape(&shape);
        btTransform pose = randomPose(7);
        pose.getOrigin() += btVector3(0, 2.5f, 0);  // around the hills' heights, some wholly off the field
        if (i % 2) pose.setRotation(btQuaternion(btVector3(0, 1, 0), float(i)));  // upright, as triggers mostly are
        box.setWorldTransform(pose);
        const SureOverlap answer = boxOverlapsGround(shape, pose, grid, float(field.getMargin()));
        if (answer == SureOverlap::Unsure) continue;
        ++sure;
        yes += answer == SureOverlap::Yes;
        ASSERT_EQ(answer == SureOverlap::Yes, bulletSays(box, ground)) << "trial " << i;
    }
    EXPECT_GT(sure, kTrials / 4);
    EXPECT_GT(yes, kTrials / 50) << "crossings are found, not only misses";
}

}  // namespace
