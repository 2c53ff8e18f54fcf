/*
 * Passes edits of colliders and rigid bodies on to physics. Collider setters store the value and
 * note the transform as changed, for a later sync to pick up, while Rigidbody setters call the
 * PhysicsSystem at once. Writing Rigidbody's public fields directly skips that call, so changes at
 * run time should go through the setters.
 */
#include "platform/physics/BoxCollider.h"

#include "platform/core/Registry.h"
#include "platform/core/GameObject.h"
#include "platform/physics/PhysicsSystem.h"

namespace kestravel {

void BoxCollider::describe(ClassInfo<BoxCollider>& c) {
    // Bound to the setters, so a value written through the class info is noted like one set from
    // code.
    c.field("isTrigger", &BoxCollider::isTrigger_, &BoxCollider::setTrigger)
        .field("size", &BoxCollider::size_, &BoxCollider::setSize)
        .field("center", &BoxCollider::center_, &BoxCollider::setCenter);
    // "enabled" reads and writes the component's own enabled flag, as scene files and the driver expect.
    c.property("enabled", &Component::enabled, &Component::setEnabled);
}

void BoxCollider::setTrigger(bool trigger) {
    isTrigger_ = trigger;
    shapeChanged();
}

void BoxCollider::setSize(glm::vec3 size) {
    size_ = size;
    shapeChanged();
}

void BoxCollider::setCenter(glm::vec3 center) {
    center_ = center;
    shapeChanged();
}

void BoxCollider::shapeChanged() { gameObject().world().watchedChanges().note(&transform()); }

void BoxCollider::onEnable() { gameObject().world().service<PhysicsSystem>().colliderEnabled(*this); }
void BoxCollider::onDisable() { gameObject().world().service<PhysicsSystem>().colliderDisabled(*this); }

// Scaled first, then rotated: a centre of (0, 1, 0) at scale 2, turned 90 degrees about z, lies at
// (-2, 0, 0) from the object's position.
glm::vec3 BoxCollider::centerIn(const Transform::WorldPose& p) const { return p.position + p.rotation * (center_ * p.scale); }

void Rigidbody::describe(ClassInfo<Rigidbody>& c) {
    c.field("isKinematic", &Rigidbody::isKinematic, &Rigidbody::setKinematic)
        .field("constraints", &Rigidbody::constraints, &Rigidbody::setConstraints)
        .field("mass", &Rigidbody::mass, &Rigidbody::setMass);
}

void Rigidbody::setKinematic(bool kinematic) {
    isKinematic = kinematic;
    gameObject().world().service<PhysicsSystem>().kinematicChanged(gameObject(), kinematic);
}

void Rigidbody::setConstraints(int value) {
    // Stored before the call, which is handed only the object and not the new value.
    constraints = value;
    gameObject().world().service<PhysicsSystem>().constraintsChanged(gameObject());
}

// Each set bit becomes a true flag: 112 is 16 + 32 + 64, which freezes all rotation and leaves
// position free.
FreezeAxes Rigidbody::freezeAxes(int c) {
    return {glm::bvec3(c & kFreezePositionX, c & kFreezePositionY, c & kFreezePositionZ),
            glm::bvec3(c & kFreezeRotationX, c & kFreezeRotationY, c & kFreezeRotationZ)};
}

void Rigidbody::setMass(float value) {
    mass = value;
    gameObject().world().service<PhysicsSystem>().rigidbodyChanged(gameObject());
}

void Rigidbody::onEnable() { gameObject().world().service<PhysicsSystem>().rigidbodyChanged(gameObject()); }
void Rigidbody::onDisable() { gameObject().world().service<PhysicsSystem>().rigidbodyChanged(gameObject()); }

}  // namespace kestravel
