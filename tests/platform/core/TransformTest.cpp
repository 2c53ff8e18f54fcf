// World poses are cached: every way a pose can change above or at an object must show in the
// next read, however the change was made.
#include <gtest/gtest.h>

#include <functional>

#include <glm/gtc/quaternion.hpp>

#include "platform/core/World.h"

using namespace kestravel;

namespace {

void expectNear(glm::vec3 actual, glm::vec3 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-5f);
    EXPECT_NEAR(actual.y, expected.y, 1e-5f);
    EXPECT_NEAR(actual.z, expected.z, 1e-5f);
}

struct Chain {
    World world;
    GameObject& root = world.createObject("Root");
    GameObject& middle = world.createObject("Middle", &root);
    GameObject& leaf = world.createObject("Leaf", &middle);
    GameObject& other = world.createObject("Other");
    Chain() {
        root.transform().setLocalPosition({10, 0, 0});
        middle.transform().setLocalPosition({0, 5, 0});
        leaf.transform().setLocalPosition({0, 0, 1});
        other.transform().setLocalPosition({100, 0, 0});
    }
};

TEST(TransformCache, EveryChangeAboveOrAtAnObjectShowsInItsNextRead) {
    const glm::quat quarterTurn = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
    struct Case {
        const char* change;
        std::function<void(Chain&)> apply;
        glm::vec3 leafPosition;
    };
    const Case cases[] = {
        {"own field", [](Chain& c) { c.leaf.transform().setLocalPosition({0, 0, 2}); }, {10, 5, 2}},
        {"root moved twice, the middle read between",
         [](Chain& c) {
             c.root.transform().setLocalPosition({20, 0, 0});
             (void)c.middle.transform().position();
             c.root.transform().setLocalPosition({30, 0, 0});
         },
         {30, 5, 1}},
        {"own field, then the root", [](Chain& c) {
             c.leaf.transform().setLocalPosition({0, 0, 4});
             c.root.transform().setLocalPosition({20, 0, 0});
         },
         {20, 5, 4}},
        {"root moved", [](Chain& c) { c.root.transform().setLocalPosition({20, 0, 0}); }, {20, 5, 1}},
        {"middle turned", [&](Chain& c) { c.middle.transform().setLocalRotation(quarterTurn); }, {11, 5, 0}},
        {"root scaled", [](Chain& c) { c.root.transform().setLocalScale({2, 2, 2}); }, {10, 10, 2}},
        {"middle's world position set", [](Chain& c) { c.middle.transform().setPosition({0, 0, 0}); }, {0, 0, 1}},
        {"moved under another parent", [](Chain& c) { c.leaf.setParent(&c.other); }, {100, 0, 1}},
        {"made a root", [](Chain& c) { c.leaf.setParent(nullptr); }, {0, 0, 1}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.change);
        Chain chain;
        expectNear(chain.leaf.transform().position(), {10, 5, 1});  // fills the caches
        k.apply(chain);
        expectNear(chain.leaf.transform().position(), k.leafPosition);
    }
}

TEST(TransformCache, SetWorldPoseUnderATurnedScaledParentReadsBack) {
    Chain chain;
    chain.middle.transform().setLocalRotation(glm::angleAxis(glm::radians(30.0f), glm::vec3(0, 0, 1)));
    chain.middle.transform().setLocalScale({2, 3, 4});
    const glm::quat facing = glm::angleAxis(glm::radians(-45.0f), glm::vec3(0, 1, 0));
    chain.leaf.transform().setPosition({1, 2, 3});
    chain.leaf.transform().setRotation(facing);
    expectNear(chain.leaf.transform().position(), {1, 2, 3});
    EXPECT_NEAR(glm::dot(chain.leaf.transform().rotation(), facing), 1.0f, 1e-5f);
    // A second read of an unchanged chain answers the same, bit for bit.
    const glm::vec3 once = chain.leaf.transform().position();
    EXPECT_EQ(chain.leaf.transform().position(), once);
}


// The mover's one-call write must leave exactly what the two setters leave, and a child must see it.
TEST(TransformCache, SetPositionAndRotationLeavesWhatBothSettersLeave) {
    const glm::quat facing = glm::angleAxis(glm::radians(-45.0f), glm::vec3(0, 1, 0));
    const glm::vec3 target{1, 2, 3};
    struct Case {
        const char* parent;
        bool underMiddle;
    };
    for (const Case& k : {Case{"no parent", false}, Case{"turned, scaled parent", true}}) {
        SCOPED_TRACE(k.parent);
        Chain both, one;
        for (Chain* c : {&both, &one}) {
            c->middle.transform().setLocalRotation(glm::angleAxis(glm::radians(30.0f), glm::vec3(0, 0, 1)));
            c->middle.transform().setLocalScale({2, 3, 4});
            if (!k.underMiddle) c->leaf.setParent(nullptr);
        }
        GameObject& childOfBoth = both.world.createObject("Child", &both.leaf);
        GameObject& childOfOne = one.world.createObject("Child", &one.leaf);
        childOfBoth.transform().setLocalPosition({0, 1, 0});
        childOfOne.transform().setLocalPosition({0, 1, 0});
        (void)childOfOne.transform().position();  // cached before the write
        both.leaf.transform().setRotation(facing);
        both.leaf.transform().setPosition(target);
        one.leaf.transform().setPositionAndRotation(target, facing);
        EXPECT_EQ(one.leaf.transform().localPosition(), both.leaf.transform().localPosition());
        EXPECT_EQ(one.leaf.transform().localRotation(), both.leaf.transform().localRotation());
        EXPECT_EQ(one.leaf.transform().position(), both.leaf.transform().position());
        EXPECT_EQ(childOfOne.transform().position(), childOfBoth.transform().position());
        expectNear(one.leaf.transform().position(), target);
    }
}

// Siblings share the parent whose change marks them; each must see every change, read or unread
// before it, as the pose made from scratch from the local fields says.
TEST(TransformCache, SiblingsSeeWhatTheirLocalFieldsSay) {
    struct Case {
        const char* change;
        std::function<void(Chain&, GameObject& twin)> apply;
    };
    const Case cases[] = {
        {"nothing", [](Chain&, GameObject&) {}},
        {"twin's own field", [](Chain&, GameObject& twin) { twin.transform().setLocalPosition({4, 0, -1}); }},
        {"shared parent moved", [](Chain& c, GameObject&) { c.middle.transform().setLocalPosition({0, 9, 0}); }},
        {"root turned", [](Chain& c, GameObject&) {
             c.root.transform().setLocalRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
         }},
        {"twin moved under the leaf", [](Chain& c, GameObject& twin) { twin.setParent(&c.leaf); }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.change);
        Chain chain;
        GameObject& twin = chain.world.createObject("Twin", &chain.middle);
        GameObject& unread = chain.world.createObject("Unread", &chain.middle);
        twin.transform().setLocalPosition({0, 0, -1});
        unread.transform().setLocalPosition({2, 0, 0});
        (void)chain.leaf.transform().position();
        (void)twin.transform().position();
        k.apply(chain, twin);
        for (GameObject* o : {&chain.leaf, &twin, &unread}) {
            SCOPED_TRACE(o->name());
            expectNear(o->transform().position(), glm::vec3(o->transform().localToWorld()[3]));
        }
    }
}

// Transforms live in the world's store: objects made in a row sit side by side, and the slot of a
// deleted object comes back with a fresh pose, whatever the old one had cached.
TEST(TransformStore, KeepsPosesSideBySideAndHandsBackFreshOnes) {
    World world;
    GameObject& parent = world.createObject("Parent");
    GameObject& first = world.createObject("First", &parent);
    GameObject& second = world.createObject("Second");
    EXPECT_EQ(&second.transform(), &first.transform() + 1);

    parent.transform().setLocalPosition({7, 0, 0});
    first.transform().setLocalPosition({0, 5, 0});
    first.transform().setLocalScale({2, 2, 2});
    expectNear(first.transform().position(), {7, 5, 0});  // cached
    const Transform* slot = &first.transform();
    world.destroy(first);
    world.step();

    GameObject& again = world.createObject("Again");
    ASSERT_EQ(&again.transform(), slot);
    expectNear(again.transform().position(), {0, 0, 0});
    expectNear(again.transform().lossyScale(), {1, 1, 1});
    again.transform().setLocalPosition({0, 0, 3});
    GameObject& child = world.createObject("Child", &again);
    child.transform().setLocalPosition({1, 0, 0});
    expectNear(child.transform().position(), {1, 0, 3});
    again.setParent(&parent);
    expectNear(child.transform().position(), {8, 0, 3});
}

}  // namespace
