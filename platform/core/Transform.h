// Position, rotation (a quaternion) and scale of a game object, local to its parent.
#pragma once
#include <cstdint>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace kestravel {

class GameObject;

class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(owner) {}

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
    glm::vec3 forward() const;  // world +Z of this object
    glm::mat4 localToWorld() const;

private:
    bool current() const;
    const WorldPose& remake() const;
    bool madeFromCurrentLocal() const;
    const Transform* parent() const;

    GameObject& owner_;
    // The local fields are written directly, so the cache keeps what it was made from and
    // compares; a generation (unique across transforms) tells children the pose was made again.
    mutable WorldPose world_{};
    mutable glm::vec3 madeFromPosition_{0.0f};
    mutable glm::quat madeFromRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    mutable glm::vec3 madeFromScale_{1.0f};
    mutable const Transform* madeUnder_ = nullptr;
    mutable uint64_t madeUnderGeneration_ = 0;
    mutable uint64_t generation_ = 0;  // 0: never made
};

}  // namespace kestravel
