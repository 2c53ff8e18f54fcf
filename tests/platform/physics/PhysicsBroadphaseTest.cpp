// The broadphase: bodies moved by code stay in the fixed tree, never pair with one another, and
// still pair with a simulated body they move onto, however far they jump and even when that body
// lies still. Through the physics world, a box walked into a resting body pushes it.
#include <gtest/gtest.h>

#include <btBulletDynamicsCommon.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/physics/PhysicsBroadphase.h"
#include "tests/platform/physics/PhysicsTestSupport.h"

using namespace kestravel;

namespace {

constexpr int kMoved = btBroadphaseProxy::StaticFilter;
constexpr int kMovedMask = btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter;
constexpr int kSimulated = btBroadphaseProxy::DefaultFilter;

class Broadphase : public ::testing::Test {
protected:
    ~Broadphase() override {
        for (btBroadphaseProxy* proxy : proxies) broadphase.destroyProxy(proxy, &dispatcher);
    }
    btBroadphaseProxy* add(btVector3 centre, int group, int mask) {
        const btVector3 half(0.5f, 0.5f, 0.5f);
        proxies.push_back(broadphase.createProxy(centre - half, centre + half, BOX_SHAPE_PROXYTYPE, nullptr, group,
                                                 mask, &dispatcher));
        return proxies.back();
    }
    void move(btBroadphaseProxy* proxy, btVector3 centre) {
        const btVector3 half(0.5f, 0.5f, 0.5f);
        broadphase.setAabb(proxy, centre - half, centre + half, &dispatcher);
    }
    void steps(int count) {
        for (int i = 0; i < count; ++i) broadphase.calculateOverlappingPairs(&dispatcher);
    }
    bool paired(btBroadphaseProxy* a, btBroadphaseProxy* b) {
        return broadphase.getOverlappingPairCache()->findPair(a, b) != nullptr;
    }
    int leavesIn(int set) const { return broadphase.m_sets[set].m_leaves; }

    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    PhysicsBroadphase broadphase;
    std::vector<btBroadphaseProxy*> proxies;
};

struct Walk {
    std::string name;
    btVector3 from;
    float stride;  // per step, along x, towards the simulated body at the origin
    int strides;
    friend void PrintTo(const Walk& w, std::ostream* os) { *os << w.name; }
};

class BroadphaseWalk : public Broadphase, public ::testing::WithParamInterface<Walk> {};

TEST_P(BroadphaseWalk, MovedBodyMeetsTheSimulatedOneAndLeavesItAgain) {
    const Walk& walk = GetParam();
    btBroadphaseProxy* still = add({0, 0, 0}, kSimulated, btBroadphaseProxy::AllFilter);
    btBroadphaseProxy* mover = add(walk.from, kMoved, kMovedMask);
    steps(3);  // both settle: the mover into the fixed tree
    ASSERT_FALSE(paired(still, mover));
    for (int i = 1; i <= walk.strides; ++i) {
        move(still, {0, 0, 0});  // as Bullet does for a simulated body at every step, moving or not
        move(mover, walk.from + btVector3(walk.stride * float(i), 0, 0));
        steps(1);
        EXPECT_EQ(leavesIn(btDbvtBroadphase::FIXED_SET), 1) << "step " << i;
    }
    EXPECT_TRUE(paired(still, mover));

    move(mover, {30, 0, 0});
    move(still, {0, 0, 0});
    steps(1);
    EXPECT_FALSE(paired(still, mover));
}

INSTANTIATE_TEST_SUITE_P(Cases, BroadphaseWalk,
                         ::testing::Values(Walk{"Walking", {-5, 0, 0}, 0.1f, 46}, Walk{"Jumping", {-20, 0, 0}, 20, 1},
                                           Walk{"InSmallSteps", {-1.2f, 0, 0}, 0.01f, 40}),
                         [](const auto& info) { return info.param.name; });

TEST_F(Broadphase, MovedBodiesNeverPairWithEachOther) {
    btBroadphaseProxy* a = add({-3, 0, 0}, kMoved, kMovedMask);
    btBroadphaseProxy* b = add({3, 0, 0}, kMoved, kMovedMask);
    for (int i = 1; i <= 40; ++i) {
        move(a, {-3 + 0.1f * float(i), 0, 0});
        move(b, {3 - 0.1f * float(i), 0, 0});
        steps(1);
    }
    EXPECT_FALSE(paired(a, b));
    EXPECT_EQ(broadphase.getOverlappingPairCache()->getNumOverlappingPairs(), 0);
    EXPECT_EQ(leavesIn(btDbvtBroadphase::DYNAMIC_SET), 0) << "both stay in the fixed tree";
}

TEST_F(Broadphase, SimulatedBodyStaysInTheDynamicTreeAndFindsStillOnes) {
    btBroadphaseProxy* wall = add({3, 0, 0}, kMoved, kMovedMask);
    btBroadphaseProxy* box = add({-3, 0, 0}, kSimulated, btBroadphaseProxy::AllFilter);
    for (int i = 1; i <= 60; ++i) {
        move(box, {-3 + 0.1f * float(i), 0, 0});
        steps(1);
        if (i > 2) {
            ASSERT_EQ(leavesIn(btDbvtBroadphase::DYNAMIC_SET), 1) << "the wall has settled; the box has not";
        }
    }
    EXPECT_TRUE(paired(box, wall));
}

class PhysicsMovedBox : public PhysicsWorldTest {};

// The box walks in small steps, as an animal does, into a dynamic body that has long rested.
TEST_F(PhysicsMovedBox, WalkedIntoARestingBodyPushesIt) {
    world.add(staticBox({0, -0.5f, 0}, {20, 0.5f, 20}));
    const BodyId resting = world.add(dynamicBox({0, 0.5f, 0}));
    const BodyId walker = world.add(staticBox({-3, 0.5f, 0}));
    steps(300);
    ASSERT_NEAR(position(resting).x, 0.0f, 1e-3f);
    for (int i = 1; i <= 40; ++i) {
        world.setPose(walker, {-3 + 0.1f * float(i), 0.5f, 0}, glm::quat(1, 0, 0, 0));
        steps(1);
    }
    EXPECT_GT(position(resting).x, 0.5f);
}

}  // namespace
