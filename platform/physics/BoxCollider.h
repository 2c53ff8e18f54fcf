// Physics components: a box collider (solid or trigger), the rigid body that makes it move
// under physics, and the physics system that keeps Bullet's bodies in step with the objects.
#pragma once
#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/core/Transform.h"
#include "platform/core/ClassInfoFwd.h"
#include "platform/physics/PhysicsWorld.h"

namespace kestravel {

// Anything solid or a trigger on an object: a box, a character body, a terrain.
class Collider : public Component {
public:
    virtual glm::vec3 boundsCenter() const = 0;  // world space
};
class Rigidbody;

class BoxCollider : public Collider {
public:
    bool isTrigger() const { return isTrigger_; }
    const glm::vec3& size() const { return size_; }
    const glm::vec3& center() const { return center_; }  // local to the object, scaled with it
    // Each setter notes the object's transform as changed, so that the next sync visits the body.
    void setTrigger(bool trigger);
    void setSize(glm::vec3 size);
    void setCenter(glm::vec3 center);

    void onEnable() override;
    void onDisable() override;
    glm::vec3 worldCenter() const { return centerIn(transform().worldPose()); }
    glm::vec3 centerIn(const Transform::WorldPose& pose) const;  // the box's centre, the object at `pose`
    glm::vec3 boundsCenter() const override { return worldCenter(); }
    BodyId body() const { return body_; }

    static void describe(ClassInfo<BoxCollider>& c);

    Ref<Rigidbody> rigidbody_;  // the object's rigid body, if any, as of the body's making

private:
    friend class PhysicsSystem;
    void shapeChanged();

    bool isTrigger_ = false;
    glm::vec3 size_{1.0f};
    glm::vec3 center_{0.0f};
    BodyId body_ = 0;
    glm::vec3 appliedHalfExtents_{0.0f};  // what the body was last given, so edits reach it
    bool appliedTrigger_ = false;
    glm::vec3 appliedPosition_{0.0f};
    glm::quat appliedRotation_{1.0f, 0.0f, 0.0f, 0.0f};
};

// Constraint bits: 2, 4, 8 freeze position x, y, z; 16, 32, 64 rotation x, y, z; 126 all.
class Rigidbody : public Component {
public:
    static constexpr int kFreezePositionX = 2, kFreezePositionY = 4, kFreezePositionZ = 8;
    static constexpr int kFreezeRotationX = 16, kFreezeRotationY = 32, kFreezeRotationZ = 64;
    static constexpr int kFreezeAll = 126;
    static FreezeAxes freezeAxes(int constraints);
    bool isKinematic = false;
    int constraints = 0;
    float mass = 1.0f;

    void setKinematic(bool kinematic);
    void setConstraints(int value);
    void setMass(float value);
    void onEnable() override;
    void onDisable() override;

    static void describe(ClassInfo<Rigidbody>& c);
};

}  // namespace kestravel
