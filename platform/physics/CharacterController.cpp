#include "platform/physics/CharacterController.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/physics/PhysicsSystem.h"

namespace {
constexpr int kSlideIterations = 4;
constexpr float kGroundProbe = 0.03f;  // how far below the capsule a contact still counts as standing
constexpr float kTiny = 1e-5f;

PhysicsSystem& system(const Component& c) { return c.gameObject().world().service<PhysicsSystem>(); }
PhysicsWorld& physics(const Component& c) { return system(c).bullet(); }
}  // namespace

glm::vec3 CharacterController::boundsCenter() const { return transform().position() + center; }

void CharacterController::onEnable() {
    if (!body_) body_ = physics(*this).addCapsule(radius, height, boundsCenter());
}

void CharacterController::onDisable() {
    if (body_) physics(*this).remove(body_);
    body_ = 0;
}

// Moves the centre along `motion` until the capsule meets something; returns the distance gone.
float CharacterController::sweep(glm::vec3& centre, glm::vec3 motion, PhysicsHit* hitOut) const {
    const float length = glm::length(motion);
    if (length < kTiny) return 0;
    const auto hit = physics(*this).sweepCapsule(radius, height, centre, centre + motion, body_);
    if (!hit) {
        centre += motion;
        return length;
    }
    const float gone = std::max(0.0f, hit->fraction * length - skinWidth);
    centre += motion / length * gone;
    if (hitOut) *hitOut = *hit;
    return gone;
}

// Across, everything met is a wall that takes away the part of the motion running into it:
// the body gets onto steps and up slopes only by the lift before and the drop after (so a
// rounded capsule cannot roll up an edge higher than its step).
void CharacterController::slide(glm::vec3& centre, glm::vec3 motion) const {
    for (int i = 0; i < kSlideIterations && glm::length(motion) > kTiny; ++i) {
        PhysicsHit hit;
        const float length = glm::length(motion);
        const float gone = sweep(centre, motion, &hit);
        if (gone >= length - kTiny) return;
        motion *= 1.0f - gone / length;
        glm::vec3 wall(hit.normal.x, 0, hit.normal.z);
        if (glm::length(wall) < kTiny) return;
        wall = glm::normalize(wall);
        motion -= wall * glm::dot(motion, wall);
    }
}

void CharacterController::Move(glm::vec3 displacement) {
    if (!body_ || !std::isfinite(glm::dot(displacement, displacement))) return;
    system(*this).syncOncePerFrame();
    PhysicsWorld& world = physics(*this);
    glm::vec3 centre = boundsCenter();
    world.setPose(body_, centre, glm::quat(1, 0, 0, 0));  // the object may have been moved directly

    const glm::vec3 across(displacement.x, 0, displacement.z);
    const float rise = std::max(0.0f, displacement.y);
    const float fall = std::max(0.0f, -displacement.y);
    const float step = glm::length(across) > kTiny ? stepOffset : 0.0f;

    // Up by the step and any rise, across, then down by what was stepped up and any fall.
    const float lifted = sweep(centre, {0, step + rise, 0});
    slide(centre, across);
    const float drop = std::min(lifted, step) + fall;
    PhysicsHit hit;
    const float dropped = sweep(centre, {0, -(drop + kGroundProbe), 0}, &hit);
    const bool landed = dropped < drop + kGroundProbe - kTiny;
    if (!landed) centre.y += kGroundProbe;  // the probe is not part of the move
    grounded_ = landed && hit.normal.y > 0;
    // Ground steeper than the slope limit is not stood on: the move across is taken back.
    if (landed && hit.normal.y < std::cos(glm::radians(slopeLimit)) && glm::length(across) > kTiny) {
        centre = boundsCenter();
        grounded_ = hit.normal.y > 0;
    }

    transform().setPosition(transform().position() + (centre - boundsCenter()));
    world.setPose(body_, centre, glm::quat(1, 0, 0, 0));
}

void CharacterController::describe(ClassInfo<CharacterController>& c) {
    c.field("radius", &CharacterController::radius).field("height", &CharacterController::height);
    c.field("center", &CharacterController::center).field("stepOffset", &CharacterController::stepOffset);
    c.field("slopeLimit", &CharacterController::slopeLimit).field("skinWidth", &CharacterController::skinWidth);
    c.readOnly("isGrounded", &CharacterController::isGrounded, "is read-only: the last move sets it");
}
