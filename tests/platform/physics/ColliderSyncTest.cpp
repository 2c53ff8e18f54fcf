// A collider's body follows every change that moves or reshapes it, however it came: its own
// transform, one above it, a new parent, its size, centre or trigger flag. Among many colliders
// a query then brings up only the changed ones, which must still see each of these.
#include <gtest/gtest.h>

#include <functional>

#include <glm/gtc/quaternion.hpp>

#include "platform/core/World.h"
#include "platform/physics/PhysicsComponents.h"
#include "platform/physics/PhysicsSystem.h"
#include "tests/support/HeadlessWorld.h"

using namespace kestravel;

namespace {

class ColliderSync : public ::testing::Test {
protected:
    void SetUp() override {
        registerPhysicsComponents();
        Log::setEcho(false);
        // Far from the rays below: enough colliders that a query follows the changes alone.
        for (int i = 0; i < 40; ++i) {
            GameObject& pad = world.createObject("Pad");
            pad.transform().setLocalPosition({float(i) * 3, 0, 500});
            pad.addComponent<BoxCollider>();
        }
        rig = &world.createObject("Rig");
        box = &world.createObject("Box", rig);
        box->transform().setLocalPosition({0, 0, 5});
        collider = box->addComponent<BoxCollider>();
        world.step();
    }

    // Where a ray from `from` along +z first meets the box, or -1.
    float hitAlong(glm::vec3 from) {
        auto hits = world.service<PhysicsSystem>().rayCastAll(from, from + glm::vec3(0, 0, 50));
        for (BoxCollider* c : hits)
            if (c == collider) {
                auto hit = world.service<PhysicsSystem>().raycast(from, {0, 0, 1}, 50);
                return hit && hit->body == collider->body() ? hit->point.z - from.z : -1;
            }
        return -1;
    }

    World world{headlessWorldOptions()};
    GameObject* rig = nullptr;
    GameObject* box = nullptr;
    BoxCollider* collider = nullptr;
};

TEST_F(ColliderSync, QueriesSeeEveryKindOfChange) {
    ASSERT_NEAR(hitAlong({0, 0, 0}), 4.5f, 1e-3f);
    struct Edit {
        const char* what;
        std::function<void()> apply;
        glm::vec3 from;  // a ray start that now meets the box at `distance`
        float distance;
    } edits[] = {
        {"the parent moved", [&] { rig->transform().setLocalPosition({10, 0, 0}); }, {10, 0, 0}, 4.5f},
        {"its own position", [&] { box->transform().setLocalPosition({0, 0, 8}); }, {10, 0, 0}, 7.5f},
        {"the parent scaled", [&] { rig->transform().setLocalScale({2, 2, 2}); }, {10, 0, 0}, 15.0f},
        {"its size", [&] { collider->setSize({1, 1, 3}); }, {10, 0, 0}, 13.0f},
        {"its centre", [&] { collider->setCenter({0, 0, -2}); }, {10, 0, 0}, 9.0f},
        {"the parent turned", [&] { rig->transform().setLocalRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0))); },
         {22, 0, -20}, 19.0f},
        {"no parent", [&] { box->setParent(nullptr); }, {0, 0, 0}, 4.5f},
        {"made a trigger", [&] { collider->setTrigger(true); }, {0, 0, 0}, -1.0f},
        {"made solid again", [&] { collider->setTrigger(false); }, {0, 0, 0}, 4.5f},
    };
    for (const Edit& e : edits) {
        e.apply();
        EXPECT_NEAR(hitAlong(e.from), e.distance, 1e-3f) << e.what;
        world.step();
        EXPECT_NEAR(hitAlong(e.from), e.distance, 1e-3f) << e.what << ", a frame later";
    }
}

}  // namespace
