// Physics components: a box collider (solid or trigger), the rigid body that makes it move
// under physics, and the physics system that keeps Bullet's bodies in step with the objects.
#pragma once
#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/core/ClassInfoFwd.h"
#include "platform/physics/PhysicsWorld.h"

class Collider : public Component {};
class Rigidbody;

class BoxCollider : public Collider {
public:
    bool isTrigger = false;
    glm::vec3 size{1.0f};
    glm::vec3 center{0.0f};

    void onEnable() override;
    void onDisable() override;
    glm::vec3 worldCenter() const;
    BodyId body() const { return body_; }

    static void describe(ClassInfo<BoxCollider>& c);

    Ref<Rigidbody> rigidbody_;  // the object's rigid body, if any, as of the body's making

private:
    friend class PhysicsSystem;
    BodyId body_ = 0;
    glm::vec3 appliedHalfExtents_{0.0f};  // what the body was last given, so edits reach it
    bool appliedTrigger_ = false;
    glm::vec3 appliedPosition_{0.0f};
    glm::quat appliedRotation_{1.0f, 0.0f, 0.0f, 0.0f};
};

// Unity-style constraint bits: 126 freezes every axis of position and rotation.
class Rigidbody : public Component {
public:
    static constexpr int kFreezeAll = 126;
    bool isKinematic = false;
    int constraints = 0;
    float mass = 1.0f;

    void setKinematic(bool kinematic);
    void setConstraints(int value);  // the body is made again with them
    void setMass(float value);
    void onEnable() override;
    void onDisable() override;

    static void describe(ClassInfo<Rigidbody>& c);
};
