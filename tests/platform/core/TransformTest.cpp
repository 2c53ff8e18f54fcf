// World poses are cached: every way a pose can change above or at an object must show in the
// next read, however the change was made.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

#include <glm/gtc/quaternion.hpp>

#include "platform/core/World.h"

using namespace kestravel;

namespace {

// Small object hierarchies are built, read once so that their world poses are cached, changed in
// some way and read again. The expected poses come from hand arithmetic, from a second object
// written by another route, or from the conversion formulas spelled out in the test. Hand-worked
// positions are compared within a tolerance, while results that must agree exactly are compared by
// value or by bits. The last test follows a transform's slot from a deleted object to its
// successor.
void expectNear(glm::vec3 actual, glm::vec3 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-5f);
    EXPECT_NEAR(actual.y, expected.y, 1e-5f);
    EXPECT_NEAR(actual.z, expected.z, 1e-5f);
}

// Root, Middle and Leaf form one line and Other stands apart. With no turn or scale the local
// offsets add up, so the leaf starts at (10, 5, 1). The world is declared first because the
// references after it are initialised from it.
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
    // A quarter turn about +y carries +z to +x, so the leaf's offset (0, 0, 1) under the turned
    // middle becomes (1, 0, 0) and its world position (11, 5, 0).
    const glm::quat quarterTurn = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
    struct Case {
        const char* change;
        std::function<void(Chain&)> apply;
        glm::vec3 leafPosition;
    };
    // Expected positions follow from the untouched local fields. Scaling the root by 2 doubles all
    // that hangs below it, giving (10, 0, 0) + 2 * (0, 5, 1) = (10, 10, 2). A new parent keeps the
    // leaf's local position, so under Other it lands at (100, 0, 1) and without a parent at (0, 0,
    // 1).
    const Case cases[] = {
        {"own field", [](Chain& c) { c.leaf.transform().setLocalPosition({0, 0, 2}); }, {10, 5, 2}},
        {"root moved twice, the middle read between",
         [](Chain& c) {
             // The read between the two moves refreshes the middle while the leaf stays unread.
             // The second move must still reach the leaf, although its pose was already out of
             // date.
             c.root.transform().setLocalPosition({20, 0, 0});
             (void)c.middle.transform().position();
             c.root.transform().setLocalPosition({30, 0, 0});
         },
         {30, 5, 1}},
        {"own field, then the root", [](Chain& c) {
             // Two changes at different levels come before a single read, which must pick up both:
             // 20 from the root and 4 from the leaf.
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
        // A new chain for each case keeps one change from leaking into the next and starts with
        // unread poses.
        Chain chain;
        expectNear(chain.leaf.transform().position(), {10, 5, 1});  // fills the caches
        k.apply(chain);
        expectNear(chain.leaf.transform().position(), k.leafPosition);
    }
}

TEST(TransformCache, SetWorldPoseUnderATurnedScaledParentReadsBack) {
    Chain chain;
    // Turn and uneven scale together make the order of the conversion matter: a world position
    // must have the parent's position taken off, then its turn undone, then its scale divided out.
    chain.middle.transform().setLocalRotation(glm::angleAxis(glm::radians(30.0f), glm::vec3(0, 0, 1)));
    chain.middle.transform().setLocalScale({2, 3, 4});
    const glm::quat facing = glm::angleAxis(glm::radians(-45.0f), glm::vec3(0, 1, 0));
    chain.leaf.transform().setPosition({1, 2, 3});
    chain.leaf.transform().setRotation(facing);
    expectNear(chain.leaf.transform().position(), {1, 2, 3});
    // Two unit quaternions have a dot product of 1 when they are equal. The same rotation with all
    // signs flipped would give -1 and fail here.
    EXPECT_NEAR(glm::dot(chain.leaf.transform().rotation(), facing), 1.0f, 1e-5f);
    // A second read of an unchanged chain answers the same, bit for bit.
    const glm::vec3 once = chain.leaf.transform().position();
    EXPECT_EQ(chain.leaf.transform().position(), once);
}


// The mover's one-call write must leave exactly what the two setters leave, and a child must see it.
TEST(TransformCache, SetPositionAndRotationLeavesWhatBothSettersLeave) {
    // The turn is about the y axis, so it leaves the child's offset (0, 1, 0) alone: without a
    // parent the leaf ends at (1, 2, 3) and the child at (1, 3, 3).
    const glm::quat facing = glm::angleAxis(glm::radians(-45.0f), glm::vec3(0, 1, 0));
    const glm::vec3 target{1, 2, 3};
    struct Case {
        const char* parent;
        bool underMiddle;
    };
    // The two chains get the same setup and differ in how the leaf is written, so a difference
    // between them comes from the write itself.
    for (const Case& k : {Case{"no parent", false}, Case{"turned, scaled parent", true}}) {
        SCOPED_TRACE(k.parent);
        Chain both, one;
        for (Chain* c : {&both, &one}) {
            c->middle.transform().setLocalRotation(glm::angleAxis(glm::radians(30.0f), glm::vec3(0, 0, 1)));
            c->middle.transform().setLocalScale({2, 3, 4});
            // Detaching the leaf takes the middle's turn and scale out of its pose, which leaves
            // the case without a parent.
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
        // These comparisons are exact, with no tolerance: the single call has to arrive at the
        // same floats as the two setters, not merely close ones.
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
    // The first case changes nothing and so checks the cached poses themselves. In the last one
    // the twin's offset (0, 0, -1) hangs from the leaf at (10, 5, 1), which puts it at (10, 5, 0).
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
        // This sibling is not read before the change, unlike the leaf and the twin, so cached and
        // uncached poses sit under the same parent when it is marked.
        GameObject& unread = chain.world.createObject("Unread", &chain.middle);
        twin.transform().setLocalPosition({0, 0, -1});
        unread.transform().setLocalPosition({2, 0, 0});
        (void)chain.leaf.transform().position();
        (void)twin.transform().position();
        k.apply(chain, twin);
        for (GameObject* o : {&chain.leaf, &twin, &unread}) {
            SCOPED_TRACE(o->name());
            // Column 3 of a glm matrix is its translation, which gives a second route to the world
            // position to hold against position().
            expectNear(o->transform().position(), glm::vec3(o->transform().localToWorld()[3]));
        }
    }
}

// The same float to the bit, except that any NaN matches any NaN: which NaN comes out of two
// differs with the order the compiler picks for their operands.
bool sameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0 || (std::isnan(a) && std::isnan(b)); }
// Comparing component by component carries the NaN rule over to vectors; operator== would call NaN
// unequal to itself and 0 equal to -0.
bool sameBits(const glm::vec3& a, const glm::vec3& b) { return sameBits(a.x, b.x) && sameBits(a.y, b.y) && sameBits(a.z, b.z); }
// The signs count too: q and -q turn a vector the same way but do not match here.
bool sameBits(const glm::quat& a, const glm::quat& b) {
    return sameBits(a.w, b.w) && sameBits(a.x, b.x) && sameBits(a.y, b.y) && sameBits(a.z, b.z);
}

// Poses under a parent at the origin, unturned and unscaled, skip the conversion where it gives
// back its input: they must come out as the general conversion makes them, to the bit, for every
// kind of float (signed zeros, subnormals, the largest, infinities, NaN) in every component. Two
// other parents check the skip is not taken where it would be wrong: one moved and scaled but
// unturned, one turned.
TEST(TransformCache, PosesUnderAPlainParentAreWhatTheGeneralConversionMakes) {
    const float inf = std::numeric_limits<float>::infinity();
    // Nine kinds in three components make 729 vectors for each parent, and a fourth component
    // makes 6561 quaternions.
    const float kinds[] = {0.0f, -0.0f, 1.0f, -0.75f, 1e-40f, -3e38f, inf, -inf, std::numeric_limits<float>::quiet_NaN()};
    struct Parent {
        const char* name;
        glm::vec3 position;
        glm::quat rotation;
        glm::vec3 scale;
    };
    // The glm::quat constructor used here takes w first, so (1, 0, 0, 0) is no turn.
    const Parent parents[] = {
        {"at the origin, unturned, unscaled", glm::vec3(0.0f), glm::quat(1, 0, 0, 0), glm::vec3(1.0f)},
        {"moved and scaled, unturned", {3, -2, 0.5f}, glm::quat(1, 0, 0, 0), {2, 1, 0.25f}},
        {"turned", glm::vec3(0.0f), glm::angleAxis(glm::radians(40.0f), glm::normalize(glm::vec3(1, 2, 3))), glm::vec3(1.0f)},
    };
    for (const Parent& k : parents) {
        SCOPED_TRACE(k.name);
        World world;
        GameObject& parent = world.createObject("Parent");
        GameObject& child = world.createObject("Child", &parent);
        parent.transform().setLocalPosition(k.position);
        parent.transform().setLocalRotation(k.rotation);
        parent.transform().setLocalScale(k.scale);
        Transform& t = child.transform();
        // The parent's pose is read once, after its three setters. The loops below write to the
        // child alone, so it stays valid as the reference for the formulas.
        const Transform::WorldPose above = parent.transform().worldPose();
        const glm::quat toLocal = glm::inverse(above.rotation);
        int mismatches = 0;
        auto expectSame = [&](bool same, const char* what, const glm::vec4& input) {
            // A match returns before the count goes up. The first five mismatches are reported
            // with their input; later ones are counted silently, so a broken conversion does not
            // flood the log with thousands of lines.
            if (same || ++mismatches > 5) return;
            ADD_FAILURE() << what << " differs for input (" << input.x << ", " << input.y << ", " << input.z << ", " << input.w << ")";
        };
        const glm::quat unturned(1, 0, 0, 0);
        for (float x : kinds)
            for (float y : kinds)
                for (float z : kinds) {
                    const glm::vec3 v(x, y, z);
                    const glm::vec4 input(v, 0);
                    t.setPosition(v);
                    // World to local is written out in full: take off the parent's position, undo
                    // its turn, then divide by its scale.
                    expectSame(sameBits(t.localPosition(), (toLocal * (v - above.position)) / above.scale), "setPosition's local", input);
                    t.setLocalPosition(v);
                    // Local to world runs the other way: scale, turn, then add the parent's
                    // position.
                    expectSame(sameBits(t.position(), above.position + above.rotation * (above.scale * v)), "world position", input);
                    // Under the plain parent the local position is already v at this point. Moving
                    // it to (1, 1, 1) first means that a combined setter which wrote nothing would
                    // be noticed.
                    t.setLocalPosition(glm::vec3(1.0f));
                    t.setPositionAndRotation(v, unturned);
                    expectSame(sameBits(t.localPosition(), (toLocal * (v - above.position)) / above.scale),
                               "setPositionAndRotation's local position", input);
                    // The expected world position is built from the stored local one, not from v:
                    // with scaling or a turn the way there and back may round, and infinities can
                    // turn into NaN.
                    const glm::vec3 local = t.localPosition();
                    expectSame(sameBits(t.position(), above.position + above.rotation * (above.scale * local)),
                               "setPositionAndRotation's world position", input);
                    for (float w : kinds) {
                        // The quaternion takes w first, while the vector kept for the message
                        // holds it last. These quaternions are not normalised, so the products
                        // must match for any length.
                        const glm::quat q(w, x, y, z);
                        const glm::vec4 turn(x, y, z, w);
                        t.setRotation(q);
                        expectSame(sameBits(t.localRotation(), toLocal * q), "setRotation's local", turn);
                        t.setLocalRotation(q);
                        expectSame(sameBits(t.rotation(), above.rotation * q), "world rotation", turn);
                        // The turn is reset for the same reason as the position above: q is still
                        // in place from the previous setter and would hide a missing write.
                        t.setLocalRotation(unturned);
                        t.setPositionAndRotation(glm::vec3(1.0f), q);
                        expectSame(sameBits(t.localRotation(), toLocal * q), "setPositionAndRotation's local rotation", turn);
                        expectSame(sameBits(t.rotation(), above.rotation * t.localRotation()),
                                   "setPositionAndRotation's world rotation", turn);
                    }
                }
        // This fails the parent's case with the full number of mismatches, including those beyond
        // the five reported.
        EXPECT_EQ(mismatches, 0);
    }
}

// Transforms live in the world's store: objects made in a row sit side by side, and the slot of a
// deleted object comes back with a fresh pose, whatever the old one had cached.
TEST(TransformStore, KeepsPosesSideBySideAndHandsBackFreshOnes) {
    World world;
    GameObject& parent = world.createObject("Parent");
    GameObject& first = world.createObject("First", &parent);
    GameObject& second = world.createObject("Second");
    // The transforms of two objects made one after the other must be neighbours in memory, even
    // though one has a parent and the other has none.
    EXPECT_EQ(&second.transform(), &first.transform() + 1);

    parent.transform().setLocalPosition({7, 0, 0});
    first.transform().setLocalPosition({0, 5, 0});
    first.transform().setLocalScale({2, 2, 2});
    expectNear(first.transform().position(), {7, 5, 0});  // cached
    // The address is kept for comparison and is not read through once the object is gone.
    const Transform* slot = &first.transform();
    world.destroy(first);
    world.step();

    GameObject& again = world.createObject("Again");
    // Without the same slot the checks below would say nothing about reuse, so the test stops here
    // if it differs.
    ASSERT_EQ(&again.transform(), slot);
    // A leftover cache would show as (7, 5, 0), and a leftover scale as 2 in the next check.
    expectNear(again.transform().position(), {0, 0, 0});
    expectNear(again.transform().lossyScale(), {1, 1, 1});
    again.transform().setLocalPosition({0, 0, 3});
    GameObject& child = world.createObject("Child", &again);
    child.transform().setLocalPosition({1, 0, 0});
    expectNear(child.transform().position(), {1, 0, 3});
    // The new parent at (7, 0, 0) shifts the object and its child, whose pose was cached by the
    // read just before: (7, 0, 0) + (0, 0, 3) + (1, 0, 0) = (8, 0, 3).
    again.setParent(&parent);
    expectNear(child.transform().position(), {8, 0, 3});
}

}  // namespace
