#include "platform/physics/CharacterController.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/physics/PhysicsSystem.h"

namespace kestravel {

namespace {
constexpr int kSlideIterations = 4;
constexpr float kGroundProbe = 0.03f;  // how far below the capsule a contact still counts as standing
constexpr float kTiny = 1e-5f;
constexpr float kMoveMargin = 0.1f;  // beyond Bullet's collision margins
// The move's box is this much wider than its sweeps' own boxes, so that theirs lie inside it
// despite rounding and take their candidates from its search.
constexpr float kShareMargin = 0.01f;

PhysicsSystem& system(const Component& c) { return c.gameObject().world().service<PhysicsSystem>(); }
PhysicsWorld& physics(const Component& c) { return system(c).bullet(); }
}  // namespace

glm::vec3 CharacterController::boundsCenter() const { return transform().position() + center; }

void CharacterController::onEnable() {
    physics_ = &system(*this);  // the world's systems outlive its components
    if (!body_) body_ = physics_->bullet().addCapsule(radius, height, placed_ = boundsCenter());
}

void CharacterController::onDisable() {
    if (body_) physics(*this).remove(body_);
    body_ = 0;
}

// Moves the centre along `motion` until the capsule meets something; returns the distance gone.
// In open space (no body near the whole move) nothing can be met.
float CharacterController::sweep(const PhysicsWorld& world, glm::vec3& centre, glm::vec3 motion, PhysicsHit* hitOut) const {
    const float length = glm::length(motion);
    if (length < kTiny) return 0;
    const auto hit =
        openSpace_ ? std::nullopt
                   : world.sweepCapsule(radius, height, centre, centre + motion, body_, floor_, &lastSweep_);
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
void CharacterController::slide(const PhysicsWorld& world, glm::vec3& centre, glm::vec3 motion) const {
    for (int i = 0; i < kSlideIterations && glm::length(motion) > kTiny; ++i) {
        PhysicsHit hit;
        const float length = glm::length(motion);
        const float gone = sweep(world, centre, motion, &hit);
        if (gone >= length - kTiny) return;
        motion *= 1.0f - gone / length;
        glm::vec3 wall(hit.normal.x, 0, hit.normal.z);
        if (glm::length(wall) < kTiny) return;
        wall = glm::normalize(wall);
        motion -= wall * glm::dot(motion, wall);
    }
}

// Height of the centre above a surface with this normal when the bottom sphere rests on it.
float CharacterController::restHeight(glm::vec3 normal) const {
    return std::max(0.0f, height * 0.5f - radius) + radius / std::max(normal.y, kTiny) + skinWidth;
}

void CharacterController::Move(glm::vec3 displacement) {
    if (!body_ || !std::isfinite(glm::dot(displacement, displacement))) return;
    physics_->syncOncePerFrame();
    PhysicsWorld& world = physics_->bullet();
    const glm::vec3 start = boundsCenter();
    glm::vec3 centre = start;
    if (centre != placed_) world.setPose(body_, centre, glm::quat(1, 0, 0, 0));  // the object was moved directly

    const glm::vec3 across(displacement.x, 0, displacement.z);
    const bool goesAcross = glm::length(across) > kTiny;
    const float rise = std::max(0.0f, displacement.y);
    const float fall = std::max(0.0f, -displacement.y);
    const float step = goesAcross ? stepOffset : 0.0f;

    // The box the whole move stays in when it meets no body: up, across, then down by at most the
    // step and the fall, but never below the height field where it ends.
    const glm::vec3 reach =
        glm::vec3(radius, std::max(radius, height * 0.5f), radius) + kMoveMargin + kShareMargin;
    const glm::vec3 end = start + across;
    float lowest = start.y - step - fall - kGroundProbe;
    const auto groundAtEnd = world.heightFieldBelow(end);
    if (groundAtEnd) lowest = std::max(lowest, std::min(start.y, groundAtEnd->point.y + restHeight(groundAtEnd->normal)));
    const glm::vec3 low = glm::vec3(std::min(start.x, end.x), lowest, std::min(start.z, end.z)) - reach;
    const glm::vec3 high = glm::max(start, end) + reach + glm::vec3(0, step + rise, 0);
    // A body starting above the ground stays above it (the drop stops at the ground), so what
    // lies under the ground there, such as a catch-all floor box, cannot be met.
    floor_ = -std::numeric_limits<float>::infinity();
    const auto ground = world.groundFloor(low, high);
    if (ground && start.y - std::max(radius, height * 0.5f) >= *ground + skinWidth * 0.5f) floor_ = *ground;
    openSpace_ = !world.anyBodyNear(low, high, body_, floor_);

    // Up by the step and any rise, across, then down by what was stepped up and any fall.
    const float lifted = sweep(world, centre, {0, step + rise, 0});
    const float liftedY = centre.y;
    slide(world, centre, across);
    const float drop = std::min(lifted, step) + fall;

    // Height fields are sampled, not swept: ground higher than the lift is a wall, ground within
    // the drop (probe included) is stood on unless a body above it is met first. A body that
    // starts sunk into the ground is lifted as if it stood on it.
    float reachDown = drop + kGroundProbe;
    bool blocked = false;
    std::optional<PhysicsHit> field;
    float fieldRest = 0;
    const bool atEnd = centre.x == end.x && centre.z == end.z;  // the slide met nothing
    if (const auto ground = atEnd ? groundAtEnd : world.heightFieldBelow(centre)) {
        const float rest = ground->point.y + restHeight(ground->normal);
        auto beyondReach = [&] {
            if (rest <= liftedY + kTiny) return false;
            const auto under = world.heightFieldBelow(start);
            return !under || rest > under->point.y + restHeight(under->normal) + (liftedY - start.y) + kTiny;
        };
        if (goesAcross && beyondReach()) {
            blocked = true;
        } else if (centre.y - rest <= reachDown) {
            reachDown = std::max(0.0f, centre.y - rest);
            field = ground;
            fieldRest = rest;
        }
    }
    PhysicsHit hit;
    const float dropped = sweep(world, centre, {0, -reachDown, 0}, &hit);
    bool landed = dropped < reachDown - kTiny;
    if (!landed && field) {
        centre.y = fieldRest;
        hit = *field;
        landed = true;
    } else if (!landed) {
        centre.y += kGroundProbe;  // the probe is not part of the move
    }
    grounded_ = landed && hit.normal.y > 0;
    // Ground steeper than the slope limit is not stood on: the move across is taken back.
    if (blocked || (landed && hit.normal.y < std::cos(glm::radians(slopeLimit)) && goesAcross)) {
        centre = start;
        grounded_ = blocked || hit.normal.y > 0;
    }

    transform().setPosition(transform().position() + (centre - start));
    placed_ = centre;
    world.setPose(body_, placed_, glm::quat(1, 0, 0, 0));
}

void CharacterController::describe(ClassInfo<CharacterController>& c) {
    c.field("radius", &CharacterController::radius).field("height", &CharacterController::height);
    c.field("center", &CharacterController::center).field("stepOffset", &CharacterController::stepOffset);
    c.field("slopeLimit", &CharacterController::slopeLimit).field("skinWidth", &CharacterController::skinWidth);
    c.readOnly("isGrounded", &CharacterController::isGrounded, "is read-only: the last move sets it");
    c.op("Move", &CharacterController::Move);
}

}  // namespace kestravel
