#include "platform/core/Transform.h"

#include <glm/gtc/matrix_transform.hpp>

namespace kestravel {

namespace {
uint64_t g_lastGeneration = 0;
}  // namespace

glm::mat4 Transform::localToWorld() const {
    glm::mat4 local = glm::translate(glm::mat4(1.0f), localPosition) * glm::mat4_cast(localRotation) *
                      glm::scale(glm::mat4(1.0f), localScale);
    return parent_ ? parent_->localToWorld() * local : local;
}

const Transform::WorldPose& Transform::remake() const {
    const WorldPose* above = parent_ ? &parent_->worldPose() : nullptr;
    const uint64_t aboveGeneration = parent_ ? parent_->generation_ : 0;
    if (generation_ != 0 && parent_ == madeUnder_ && aboveGeneration == madeUnderGeneration_ && madeFromCurrentLocal())
        return world_;
    return makeUnder(above, aboveGeneration);
}

const Transform::WorldPose& Transform::makeUnder(const WorldPose* above, uint64_t aboveGeneration) const {
    if (above)
        world_ = {above->position + above->rotation * (above->scale * localPosition), above->rotation * localRotation,
                  above->scale * localScale};
    else
        world_ = {localPosition, localRotation, localScale};
    madeFromPosition_ = localPosition;
    madeFromRotation_ = localRotation;
    madeFromScale_ = localScale;
    madeUnder_ = parent_;
    madeUnderGeneration_ = aboveGeneration;
    generation_ = ++g_lastGeneration;
    return world_;
}

void Transform::setPosition(const glm::vec3& world) {
    if (!parent_) {
        localPosition = world;
        return;
    }
    const WorldPose& p = parent_->worldPose();
    localPosition = (glm::inverse(p.rotation) * (world - p.position)) / p.scale;
}

void Transform::setRotation(const glm::quat& world) {
    localRotation = parent_ ? glm::inverse(parent_->rotation()) * world : world;
}

// The new world pose is made at once from the parent's pose at hand: the next read finds it current.
void Transform::setPositionAndRotation(const glm::vec3& position, const glm::quat& rotation) {
    if (!parent_) {
        localRotation = rotation;
        localPosition = position;
        makeUnder(nullptr, 0);
        return;
    }
    const WorldPose& p = parent_->worldPose();
    const glm::quat toLocal = glm::inverse(p.rotation);
    localRotation = toLocal * rotation;
    localPosition = (toLocal * (position - p.position)) / p.scale;
    makeUnder(&p, parent_->generation_);
}

glm::vec3 Transform::forward() const { return rotation() * glm::vec3(0.0f, 0.0f, 1.0f); }

}  // namespace kestravel
