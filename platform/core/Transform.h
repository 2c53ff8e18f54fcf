// Position, rotation (a quaternion) and scale of a game object, local to its parent.
#pragma once
#include <cstdint>
#include <cstring>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace kestravel {

class Transform {
public:
    glm::vec3 localPosition{0.0f};
    glm::quat localRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale{1.0f};

    struct WorldPose {
        glm::vec3 position;
        glm::quat rotation;
        glm::vec3 scale;
    };
    // Cached: made again only when this local pose, the parent or a pose above has changed.
    const WorldPose& worldPose() const { return current() ? world_ : remake(); }
    glm::vec3 position() const { return worldPose().position; }  // world space
    glm::quat rotation() const { return worldPose().rotation; }
    glm::vec3 lossyScale() const { return worldPose().scale; }
    void setPosition(const glm::vec3& world);
    void setRotation(const glm::quat& world);
    // As setRotation then setPosition, reading the parent's pose once.
    void setPositionAndRotation(const glm::vec3& position, const glm::quat& rotation);
    glm::vec3 forward() const;  // world +Z of this object
    glm::mat4 localToWorld() const;

private:
    friend class GameObject;
    friend class TransformStore;
    friend class PoseReader;
    Transform() = default;

    // Bitwise, so that a change between 0 and -0 (or to another NaN) is a change too.
    template <class T>
    static bool same(const T& a, const T& b) {
        return std::memcmp(&a, &b, sizeof(T)) == 0;
    }
    bool madeFromCurrentLocal() const {
        return same(localPosition, madeFromPosition_) && same(localRotation, madeFromRotation_) &&
               same(localScale, madeFromScale_);
    }
    // Checked up the whole chain on every read: nothing above may have changed either.
    bool current() const {
        for (const Transform* t = this;; t = t->parent_) {
            if (t->generation_ == 0 || t->parent_ != t->madeUnder_ || !t->madeFromCurrentLocal()) return false;
            if (!t->parent_) return true;
            if (t->parent_->generation_ != t->madeUnderGeneration_) return false;
        }
    }
    const WorldPose& remake() const;
    const WorldPose& makeUnder(const WorldPose* above, uint64_t aboveGeneration) const;

    // The local fields are written directly, so the cache keeps what it was made from and
    // compares; a generation (unique across transforms) tells children the pose was made again.
    mutable glm::vec3 madeFromPosition_{0.0f};
    mutable glm::quat madeFromRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    mutable glm::vec3 madeFromScale_{1.0f};
    mutable WorldPose world_{};
    const Transform* parent_ = nullptr;  // the parent object's transform, kept by GameObject
    mutable const Transform* madeUnder_ = nullptr;
    mutable uint64_t madeUnderGeneration_ = 0;
    mutable uint64_t generation_ = 0;  // 0: never made
};

// Reads the world poses of several transforms in a row, while nothing writes a pose or a parent:
// the chain above a parent that several of them share is checked once, not at every read.
class PoseReader {
public:
    const Transform::WorldPose& read(const Transform& t) {
        if (!t.parent_ || t.parent_ != checkedParent_) {
            const Transform::WorldPose& pose = t.worldPose();
            checkedParent_ = t.parent_;  // the read above checked or made every pose up the chain
            return pose;
        }
        // Made under this parent (so made at all) from its current pose, and from the current local one.
        if (t.madeUnder_ == t.parent_ && t.parent_->generation_ == t.madeUnderGeneration_ && t.madeFromCurrentLocal())
            return t.world_;
        return t.makeUnder(&t.parent_->world_, t.parent_->generation_);
    }

private:
    const Transform* checkedParent_ = nullptr;
};

}  // namespace kestravel
