/*
 * Keeps a pose as local fields plus a world pose worked out on demand. A local change marks this
 * transform and those below it stale, and the next read takes the parent's current pose, which may
 * climb the chain, and combines it with the local fields. A current pose thus has only current
 * poses above it, and marking relies on that to stop early. The world setters convert into the
 * parent's space, then go through the same marking.
 */
#include "platform/core/Transform.h"

#include <bit>
#include <cstdint>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"

namespace kestravel {

namespace {

// Most objects hang under a parent at the origin, unturned and unscaled. Converting a pose to or
// from such a parent's space gives back the very same floats (x * 1 is x, x + 0 and x - 0 are x)
// as long as each is finite and not -0 (-0 + 0 is +0; inf * 0 is NaN), so those skip the maths.
bool passesUnchanged(float v) {
    const uint32_t bits = std::bit_cast<uint32_t>(v);
    return (bits & 0x7f800000u) != 0x7f800000u && bits != 0x80000000u;
}
bool passesUnchanged(const glm::vec3& v) { return passesUnchanged(v.x) && passesUnchanged(v.y) && passesUnchanged(v.z); }
bool passesUnchanged(const glm::quat& q) {
    return passesUnchanged(q.w) && passesUnchanged(q.x) && passesUnchanged(q.y) && passesUnchanged(q.z);
}

bool sameBits(float a, float b) { return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b); }
bool sameBits(const glm::vec3& a, const glm::vec3& b) { return sameBits(a.x, b.x) && sameBits(a.y, b.y) && sameBits(a.z, b.z); }
// Compared bit by bit, so a position of -0 or a quaternion with w = -1, which turns nothing
// either, takes the full maths and gets its exact signs.
bool atOriginUnturnedUnscaled(const Transform::WorldPose& pose) {
    const glm::quat& q = pose.rotation;
    return sameBits(q.w, 1.0f) && sameBits(q.x, 0.0f) && sameBits(q.y, 0.0f) && sameBits(q.z, 0.0f) &&
           sameBits(pose.position, glm::vec3(0.0f)) && sameBits(pose.scale, glm::vec3(1.0f));
}

}  // namespace

glm::mat4 Transform::localToWorld() const {
    // Applied right to left: scale, turn, move. Under an unevenly scaled parent a turned child is
    // sheared in this matrix, which the position, rotation and scale of a world pose can't
    // express.
    glm::mat4 local = glm::translate(glm::mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                      glm::scale(glm::mat4(1.0f), localScale_);
    return parent_ ? parent_->localToWorld() * local : local;
}

void Transform::markStale() {
    stale_ = true;
    if (!object_) return;
    // Noted only on the step from current to stale: further changes add nothing until the pose has
    // been made again.
    if (watched_) object_->world().watchedChanges().note(this);
    for (GameObject* child : object_->children()) child->transform().changed();
}

const Transform::WorldPose& Transform::remake() const {
    makeUnder(parent_ ? &parent_->worldPose() : nullptr);
    return world_;
}

void Transform::makeUnder(const WorldPose* above) const {
    if (!above)
        world_ = {localPosition_, localRotation_, localScale_};
    else if (atOriginUnturnedUnscaled(*above) && passesUnchanged(localPosition_) && passesUnchanged(localRotation_))
        world_ = {localPosition_, localRotation_, above->scale * localScale_};
    else
        world_ = {above->position + above->rotation * (above->scale * localPosition_), above->rotation * localRotation_,
                  above->scale * localScale_};
    stale_ = false;
}

void Transform::setPosition(const glm::vec3& world) {
    if (!parent_) {
        setLocalPosition(world);
        return;
    }
    // Undoes makeUnder in reverse order. With an unturned parent at x = 10 and scale 2, world x =
    // 14 gives (14 - 10) / 2 = 2, and 10 + 2 * 2 is 14 again.
    const WorldPose& p = parent_->worldPose();
    if (atOriginUnturnedUnscaled(p) && passesUnchanged(world)) setLocalPosition(world);
    else setLocalPosition((glm::inverse(p.rotation) * (world - p.position)) / p.scale);
}

void Transform::setRotation(const glm::quat& world) {
    if (!parent_) {
        setLocalRotation(world);
        return;
    }
    const WorldPose& p = parent_->worldPose();
    if (atOriginUnturnedUnscaled(p) && passesUnchanged(world)) setLocalRotation(world);
    else setLocalRotation(glm::inverse(p.rotation) * world);
}

// The new world pose is made at once from the parent's pose at hand: the next read finds it current.
void Transform::setPositionAndRotation(const glm::vec3& position, const glm::quat& rotation) {
    if (!parent_) {
        localRotation_ = rotation;
        localPosition_ = position;
        // Marks before making: makeUnder clears stale_, so a later mark would throw the fresh pose
        // away. The children need the mark, as their poses were built on the old one.
        changed();
        makeUnder(nullptr);
        return;
    }
    const WorldPose& p = parent_->worldPose();
    if (atOriginUnturnedUnscaled(p) && passesUnchanged(position) && passesUnchanged(rotation)) {
        localRotation_ = rotation;
        localPosition_ = position;
        changed();
        world_ = {position, rotation, p.scale * localScale_};
        stale_ = false;
        return;
    }
    const glm::quat toLocal = glm::inverse(p.rotation);
    localRotation_ = toLocal * rotation;
    localPosition_ = (toLocal * (position - p.position)) / p.scale;
    changed();
    makeUnder(&p);
}

glm::vec3 Transform::forward() const { return rotation() * glm::vec3(0.0f, 0.0f, 1.0f); }

}  // namespace kestravel
