// A character body: an upright capsule moved by Move(displacement), which climbs steps up to
// stepOffset, slides along walls and walkable slopes, stops at obstacles and settles onto the
// ground below, reporting whether it stands on something after the move. Its capsule is a body
// of the physics world, so others' rays and sweeps meet it; its own moves never push bodies.
#pragma once
#include <glm/glm.hpp>

#include "platform/core/Registry.h"
#include "platform/physics/BoxCollider.h"

namespace kestravel {

class PhysicsSystem;

class CharacterController : public Collider {
public:
    float radius = 0.5f;
    float height = 2.0f;
    glm::vec3 center{0.0f};   // of the capsule, from the object's position
    float stepOffset = 0.3f;  // highest step it walks up without help
    float slopeLimit = 45.0f; // degrees: steeper surfaces are walls
    float skinWidth = 0.02f;  // kept between the capsule and what it stops at

    void Move(glm::vec3 displacement);
    bool isGrounded() const { return grounded_; }
    glm::vec3 boundsCenter() const override;
    BodyId body() const { return body_; }

    void onEnable() override;
    void onDisable() override;

    static void describe(ClassInfo<CharacterController>& c);

private:
    float sweep(const PhysicsWorld& world, glm::vec3& centre, glm::vec3 motion, PhysicsHit* hit = nullptr) const;
    void slide(const PhysicsWorld& world, glm::vec3& centre, glm::vec3 motion) const;
    float restHeight(glm::vec3 normal) const;

    PhysicsSystem* physics_ = nullptr;  // found when enabled
    BodyId body_ = 0;
    glm::vec3 placed_{0.0f};  // where the capsule was last put, to tell when the object was moved
    bool grounded_ = false;
    bool openSpace_ = false;  // during a move: no body near it, so its sweeps meet nothing
    float floor_ = 0;         // during a move: bodies lying wholly at or under this height are not met
    mutable PhysicsWorld::SweepMemo lastSweep_;  // standing idle on a box sweeps the same each frame
};

}  // namespace kestravel
