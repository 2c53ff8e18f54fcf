// Body descriptions and a fixture shared by the physics world tests.
#pragma once
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/app/Log.h"
#include "platform/physics/PhysicsWorld.h"

namespace kestravel {

// One second is 50 steps, so tests that count steps are counting fiftieths of a second.
inline constexpr float kStep = 0.02f;
inline constexpr float kGravity = 9.81f;

// Sizes are half extents, so the default is a cube 1 across. Everything not set here keeps
// BodyDesc's defaults, which the two helpers below build on.
inline BodyDesc staticBox(glm::vec3 position, glm::vec3 halfExtents = glm::vec3(0.5f)) {
    BodyDesc desc;
    desc.position = position;
    desc.halfExtents = halfExtents;
    return desc;
}

inline BodyDesc dynamicBox(glm::vec3 position, glm::vec3 halfExtents = glm::vec3(0.5f)) {
    BodyDesc desc = staticBox(position, halfExtents);
    desc.dynamic = true;
    return desc;
}

inline BodyDesc triggerBox(glm::vec3 position, glm::vec3 halfExtents = glm::vec3(0.5f)) {
    BodyDesc desc = staticBox(position, halfExtents);
    desc.trigger = true;
    return desc;
}

// Each test gets a fresh world, so body ids and events never carry over from one test to another.
class PhysicsWorldTest : public ::testing::Test {
protected:
    // The log is static and outlives a test, so it is cleared here; otherwise warned() could
    // answer for an earlier test's lines. A fixture that overrides this must call it first.
    void SetUp() override {
        Log::setEcho(false);
        Log::clear();
    }

    glm::vec3 position(BodyId id) const {
        glm::vec3 p(0.0f);
        glm::quat r(1.0f, 0.0f, 0.0f, 0.0f);
        world.pose(id, p, r);
        return p;
    }

    glm::quat rotation(BodyId id) const {
        glm::vec3 p(0.0f);
        glm::quat r(1.0f, 0.0f, 0.0f, 0.0f);
        world.pose(id, p, r);
        return r;
    }

    void steps(int count) {
        for (int i = 0; i < count; ++i) world.step(kStep);
    }

    // rfind with position 0 can match at the start of the line only, which makes it a prefix test.
    bool warned() const {
        for (const auto& line : Log::lines())
            if (line.rfind("warning: PhysicsWorld", 0) == 0) return true;
        return false;
    }

    PhysicsWorld world;
};

}  // namespace kestravel
