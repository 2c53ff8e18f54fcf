#include "platform/core/Transform.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"

namespace kestravel {

glm::mat4 Transform::localToWorld() const {
    glm::mat4 local = glm::translate(glm::mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                      glm::scale(glm::mat4(1.0f), localScale_);
    return parent_ ? parent_->localToWorld() * local : local;
}

void Transform::markStale() {
    stale_ = true;
    if (!object_) return;
    if (watched_) object_->world().watchedChanges().note(this);
    for (GameObject* child : object_->children()) child->transform().changed();
}

const Transform::WorldPose& Transform::remake() const {
    makeUnder(parent_ ? &parent_->worldPose() : nullptr);
    return world_;
}

void Transform::makeUnder(const WorldPose* above) const {
    if (above)
        world_ = {above->position + above->rotation * (above->scale * localPosition_), above->rotation * localRotation_,
                  above->scale * localScale_};
    else
        world_ = {localPosition_, localRotation_, localScale_};
    stale_ = false;
}

void Transform::setPosition(const glm::vec3& world) {
    if (!parent_) {
        setLocalPosition(world);
        return;
    }
    const WorldPose& p = parent_->worldPose();
    setLocalPosition((glm::inverse(p.rotation) * (world - p.position)) / p.scale);
}

void Transform::setRotation(const glm::quat& world) {
    setLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * world : world);
}

// The new world pose is made at once from the parent's pose at hand: the next read finds it current.
void Transform::setPositionAndRotation(const glm::vec3& position, const glm::quat& rotation) {
    if (!parent_) {
        localRotation_ = rotation;
        localPosition_ = position;
        changed();
        makeUnder(nullptr);
        return;
    }
    const WorldPose& p = parent_->worldPose();
    const glm::quat toLocal = glm::inverse(p.rotation);
    localRotation_ = toLocal * rotation;
    localPosition_ = (toLocal * (position - p.position)) / p.scale;
    changed();
    makeUnder(&p);
}

glm::vec3 Transform::forward() const { return rotation() * glm::vec3(0.0f, 0.0f, 1.0f); }

}  // namespace kestravel
