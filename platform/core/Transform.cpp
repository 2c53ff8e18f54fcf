#include "platform/core/Transform.h"

#include <cstring>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/GameObject.h"

namespace kestravel {

namespace {
uint64_t g_lastGeneration = 0;

}  // namespace

const Transform* Transform::parent() const { return owner_.parent() ? &owner_.parent()->transform() : nullptr; }

namespace {
// Bitwise, so that a change between 0 and -0 (or to another NaN) is a change too.
template <class T>
bool same(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}
}  // namespace

glm::mat4 Transform::localToWorld() const {
    glm::mat4 local = glm::translate(glm::mat4(1.0f), localPosition) * glm::mat4_cast(localRotation) *
                      glm::scale(glm::mat4(1.0f), localScale);
    const Transform* parent = this->parent();
    return parent ? parent->localToWorld() * local : local;
}

bool Transform::madeFromCurrentLocal() const {
    return same(localPosition, madeFromPosition_) && same(localRotation, madeFromRotation_) &&
           same(localScale, madeFromScale_);
}

// Checked up the whole chain on every read: nothing above may have changed either.
bool Transform::current() const {
    for (const Transform* t = this; t; t = t->madeUnder_) {
        if (t->generation_ == 0 || t->parent() != t->madeUnder_ || !t->madeFromCurrentLocal()) return false;
        if (t->madeUnder_ && t->madeUnder_->generation_ != t->madeUnderGeneration_) return false;
    }
    return true;
}

const Transform::WorldPose& Transform::remake() const {
    const Transform* parent = this->parent();
    const WorldPose* above = parent ? &parent->worldPose() : nullptr;
    const uint64_t aboveGeneration = parent ? parent->generation_ : 0;
    if (generation_ != 0 && parent == madeUnder_ && aboveGeneration == madeUnderGeneration_ && madeFromCurrentLocal())
        return world_;
    if (above)
        world_ = {above->position + above->rotation * (above->scale * localPosition), above->rotation * localRotation,
                  above->scale * localScale};
    else
        world_ = {localPosition, localRotation, localScale};
    madeFromPosition_ = localPosition;
    madeFromRotation_ = localRotation;
    madeFromScale_ = localScale;
    madeUnder_ = parent;
    madeUnderGeneration_ = aboveGeneration;
    generation_ = ++g_lastGeneration;
    return world_;
}

void Transform::setPosition(const glm::vec3& world) {
    const Transform* parent = this->parent();
    if (!parent) {
        localPosition = world;
        return;
    }
    const WorldPose& p = parent->worldPose();
    localPosition = (glm::inverse(p.rotation) * (world - p.position)) / p.scale;
}

void Transform::setRotation(const glm::quat& world) {
    const Transform* parent = this->parent();
    localRotation = parent ? glm::inverse(parent->rotation()) * world : world;
}

glm::vec3 Transform::forward() const { return rotation() * glm::vec3(0.0f, 0.0f, 1.0f); }

}  // namespace kestravel
