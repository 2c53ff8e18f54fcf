#include "platform/core/Transform.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/GameObject.h"

namespace {
const Transform* parentOf(const GameObject& owner) {
    return owner.parent() ? &owner.parent()->transform() : nullptr;
}
}  // namespace

glm::mat4 Transform::localToWorld() const {
    glm::mat4 local = glm::translate(glm::mat4(1.0f), localPosition) * glm::mat4_cast(localRotation) *
                      glm::scale(glm::mat4(1.0f), localScale);
    const Transform* parent = parentOf(owner_);
    return parent ? parent->localToWorld() * local : local;
}

// One walk up the parents composing position, rotation and scale (no 4x4 matrices): animals
// and their waypoints ask for world positions every frame.
Transform::WorldPose Transform::worldPose() const {
    const Transform* parent = parentOf(owner_);
    if (!parent) return {localPosition, localRotation, localScale};
    const WorldPose p = parent->worldPose();
    return {p.position + p.rotation * (p.scale * localPosition), p.rotation * localRotation, p.scale * localScale};
}

glm::vec3 Transform::position() const { return worldPose().position; }
glm::quat Transform::rotation() const { return worldPose().rotation; }
glm::vec3 Transform::lossyScale() const { return worldPose().scale; }

void Transform::setPosition(const glm::vec3& world) {
    const Transform* parent = parentOf(owner_);
    if (!parent) {
        localPosition = world;
        return;
    }
    const WorldPose p = parent->worldPose();
    localPosition = (glm::inverse(p.rotation) * (world - p.position)) / p.scale;
}

void Transform::setRotation(const glm::quat& world) {
    const Transform* parent = parentOf(owner_);
    localRotation = parent ? glm::inverse(parent->rotation()) * world : world;
}

glm::vec3 Transform::forward() const { return rotation() * glm::vec3(0.0f, 0.0f, 1.0f); }
