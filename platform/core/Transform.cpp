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

glm::vec3 Transform::position() const {
    const Transform* parent = parentOf(owner_);
    return parent ? glm::vec3(parent->localToWorld() * glm::vec4(localPosition, 1.0f)) : localPosition;
}

glm::quat Transform::rotation() const {
    const Transform* parent = parentOf(owner_);
    return parent ? parent->rotation() * localRotation : localRotation;
}

glm::vec3 Transform::lossyScale() const {
    const Transform* parent = parentOf(owner_);
    return parent ? parent->lossyScale() * localScale : localScale;
}

void Transform::setPosition(const glm::vec3& world) {
    const Transform* parent = parentOf(owner_);
    localPosition = parent ? glm::vec3(glm::inverse(parent->localToWorld()) * glm::vec4(world, 1.0f)) : world;
}

void Transform::setRotation(const glm::quat& world) {
    const Transform* parent = parentOf(owner_);
    localRotation = parent ? glm::inverse(parent->rotation()) * world : world;
}

glm::vec3 Transform::forward() const { return rotation() * glm::vec3(0.0f, 0.0f, 1.0f); }
