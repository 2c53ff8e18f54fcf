// Position, rotation (a quaternion) and scale of a game object, local to its parent.
#pragma once
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace kestravel {

class GameObject;

class Transform {
public:
    const glm::vec3& localPosition() const { return localPosition_; }
    const glm::quat& localRotation() const { return localRotation_; }
    const glm::vec3& localScale() const { return localScale_; }
    void setLocalPosition(const glm::vec3& position) {
        localPosition_ = position;
        changed();
    }
    void setLocalRotation(const glm::quat& rotation) {
        localRotation_ = rotation;
        changed();
    }
    void setLocalScale(const glm::vec3& scale) {
        localScale_ = scale;
        changed();
    }

    struct WorldPose {
        glm::vec3 position;
        glm::quat rotation;
        glm::vec3 scale;
    };
    // Cached: made again only on the first read after this pose or one above it changed.
    const WorldPose& worldPose() const { return stale_ ? remake() : world_; }
    glm::vec3 position() const { return worldPose().position; }  // world space
    glm::quat rotation() const { return worldPose().rotation; }
    glm::vec3 lossyScale() const { return worldPose().scale; }
    void setPosition(const glm::vec3& world);
    void setRotation(const glm::quat& world);
    // As setRotation then setPosition, reading the parent's pose once.
    void setPositionAndRotation(const glm::vec3& position, const glm::quat& rotation);
    glm::vec3 forward() const;  // world +Z of this object
    glm::mat4 localToWorld() const;  // from the local fields up the chain, not from the cache

    // From now on every change of the world pose is noted in the world's WatchedChanges (until
    // the transform is given back to the store with its object).
    void watch() { watched_ = true; }
    const GameObject* owner() const { return object_; }

private:
    friend class GameObject;
    friend class TransformStore;
    Transform() = default;

    // A stale pose has only stale poses below it, so marking stops at the first one already stale.
    void changed() {
        if (!stale_) markStale();
    }
    void markStale();
    const WorldPose& remake() const;
    void makeUnder(const WorldPose* above) const;

    glm::vec3 localPosition_{0.0f};
    glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale_{1.0f};
    mutable bool stale_ = true;
    bool watched_ = false;
    mutable WorldPose world_{};
    const Transform* parent_ = nullptr;  // the parent object's transform, kept by GameObject
    const GameObject* object_ = nullptr;  // the owner, whose children are marked with it
};

}  // namespace kestravel
