#include "wildlife/Enemy.h"

#include <algorithm>

#include <glm/gtc/quaternion.hpp>

#include "platform/anim/Animation.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/World.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/time/Clock.h"

namespace kestravel {

namespace {
constexpr int kRoamMin = -200, kRoamMax = 200;        // upper bounds exclusive
constexpr int kThinkMin = 100, kThinkMax = 500;
constexpr float kTurnRate = 5;
constexpr float kFade = 0.3f;
constexpr float kGravity = -90;
constexpr float kProbeExtra = 0.1f;
const glm::vec3 kWorldUp{0, 1, 0};

glm::vec3 normalizedOrZero(glm::vec3 v) {
    const float length = glm::length(v);
    return length > 1e-6f ? v / length : glm::vec3(0);
}
}  // namespace

void Enemy::start() {
    if (!Myself) Myself = &gameObject();
    characterController = getComponent<CharacterController>();
    withAnimation([this](Animation& a) { a.PlayQueued(IdlePose); });
}

void Enemy::update() {
    decide();
    isGrounded_ = GroundChecking();
    targetPosition.y = transform().position().y;  // every direction below is horizontal
    turnTowardsTarget();
    steer();
    moveDirection_.y = fallvelocity_;
    const float dt = Time::deltaTime();
    characterController.with("Enemy.characterController",
                             [&](CharacterController& body) { body.Move(moveDirection_ * Speed * dt); });
    // Not reset on landing: the body resolves the downward push against the ground.
    if (!isGrounded_) fallvelocity_ += GravityMult * kGravity * dt;
}

// Counts frames, not seconds; with timethink starting at 0 the first frame decides.
void Enemy::decide() {
    if (timethink > 0) {
        --timethink;
        return;
    }
    const int a = Random::Range(kRoamMin, kRoamMax);
    const int b = Random::Range(kRoamMin, kRoamMax);
    targetPosition = glm::vec3(a, 0, b);
    timethink = Random::Range(kThinkMin, kThinkMax);
    state_ = Random::Range(0, 2);
}

void Enemy::turnTowardsTarget() {
    Transform& t = transform();
    const glm::vec3 direction = normalizedOrZero(targetPosition - t.position());
    if (direction == glm::vec3(0)) return;  // standing on the point: no facing to turn to
    const glm::quat facing = glm::quatLookAtLH(direction, kWorldUp);
    const float f = std::clamp(kTurnRate * Time::deltaTime(), 0.0f, 1.0f);
    glm::quat from = t.rotation();
    if (glm::dot(from, facing) < 0) from = -from;  // the short way, as a rotation lerp does
    t.setRotation(glm::normalize(glm::lerp(from, facing, f)));
}

void Enemy::steer() {
    if (state_ == 0) {
        withAnimation([this](Animation& a) { a.CrossFade(RunPose, kFade); });
        const glm::vec3 towards = normalizedOrZero(targetPosition - transform().position());
        moveDirection_ = glm::mix(moveDirection_, towards, std::clamp(Slip * Time::deltaTime(), 0.0f, 1.0f));
    } else if (state_ == 1) {
        withAnimation([this](Animation& a) { a.CrossFade(IdlePose, kFade); });
        moveDirection_ = glm::vec3(0);
    }
}

bool Enemy::GroundChecking() {
    // The own character body is a collider, so standing on it settles the check without a search.
    if (characterController && characterController->isGrounded()) return true;
    const Collider* collider = getComponent<Collider>();
    if (!collider) return false;
    PhysicsSystem& physics = gameObject().world().service<PhysicsSystem>();
    return physics.raycast(collider->boundsCenter(), -kWorldUp, DistanceToGround + kProbeExtra).has_value();
}

// The holder's Animation is looked up again only when the holder changes or the clip player
// found last is gone, not in every frame.
template <class F>
void Enemy::withAnimation(F&& f) {
    GameObject* holder = Myself ? Myself.get() : &gameObject();
    if (holder != animationHolder_ || !animation_) {
        animationHolder_ = holder;
        animation_ = holder->getComponent<Animation>();
    }
    if (animation_) f(*animation_);
}

// Private fields too, so that the driver and tests can read and set every one.
void Enemy::describe(ClassInfo<Enemy>& c) {
    c.field("GravityMult", &Enemy::GravityMult).field("Slip", &Enemy::Slip);
    c.field("fallvelocity", &Enemy::fallvelocity_).field("moveDirection", &Enemy::moveDirection_);
    c.field("Myself", &Enemy::Myself).field("Speed", &Enemy::Speed).field("footstepSound", &Enemy::footstepSound);
    c.field("targetPosition", &Enemy::targetPosition).field("timethink", &Enemy::timethink);
    c.field("RunPose", &Enemy::RunPose).field("IdlePose", &Enemy::IdlePose);
    c.field("state", &Enemy::state_).field("DistanceToGround", &Enemy::DistanceToGround);
    c.field("isGrounded", &Enemy::isGrounded_);
    c.check([](const Enemy& e) -> std::optional<std::string> {
        if (!e.getComponent<CharacterController>()) return "Enemy needs a CharacterController on its object";
        return std::nullopt;
    });
}

}  // namespace kestravel
