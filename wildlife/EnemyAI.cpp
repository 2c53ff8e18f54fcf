#include "wildlife/EnemyAI.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "platform/anim/Animation.h"
#include "platform/core/GameObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/time/Clock.h"

namespace kestravel {

namespace {
constexpr float kTurnRate = 9;
constexpr float kStepPerFrame = 0.3f;  // not scaled by frame time: the pace follows the frame rate
const glm::vec3 kWorldUp{0, 1, 0};
}  // namespace

void EnemyAI::start() {
    isfire = false;
    instance = this;
    anim = getComponent<Animation>();
}

void EnemyAI::update() {
    if (isDie || !player || !enemy) return;
    if (!(distanceToPlayer() <= float(activationDist) || isfire)) return;  // whatever clip plays keeps playing
    faceThePlayer();
    if (distanceToPlayer() <= float(attackDist)) Attack();
    else walk();
}

float EnemyAI::distanceToPlayer() const {
    return glm::distance(player->transform().position(), enemy->transform().position());
}

// A slerp towards the player, then only the heading is kept: the creature never pitches or rolls.
void EnemyAI::faceThePlayer() {
    Transform& t = enemy->transform();
    const glm::vec3 towards = player->transform().position() - t.position();
    if (glm::length(towards) > 1e-6f && glm::length(glm::cross(kWorldUp, glm::normalize(towards))) > 1e-6f) {
        const glm::quat facing = glm::quatLookAtLH(glm::normalize(towards), kWorldUp);
        t.setRotation(glm::slerp(t.rotation(), facing, std::clamp(kTurnRate * Time::deltaTime(), 0.0f, 1.0f)));
    }
    const glm::vec3 forward = t.rotation() * glm::vec3(0, 0, 1);
    const float yaw = std::atan2(forward.x, forward.z);
    t.setRotation(glm::angleAxis(yaw, kWorldUp));
}

void EnemyAI::walk() {
    Transform& t = transform();
    t.setPosition(t.position() + t.rotation() * glm::vec3(0, 0, kStepPerFrame));
    anim.with("EnemyAI.anim", [this](Animation& a) { a.Play(runAnim); });
}

// The freeze is never lifted; the walk moves the object directly, so a frozen creature still
// follows a player who steps back out of reach.
void EnemyAI::Attack() {
    if (isDie) return;
    anim.with("EnemyAI.anim", [this](Animation& a) { a.Play(attackAnim); });
    if (Rigidbody* body = getComponent<Rigidbody>(); body && body->constraints != Rigidbody::kFreezeAll)
        body->setConstraints(Rigidbody::kFreezeAll);
}

void EnemyAI::describe(ClassInfo<EnemyAI>& c) {
    c.field("player", &EnemyAI::player).field("enemy", &EnemyAI::enemy);
    c.field("activationDist", &EnemyAI::activationDist).field("attackDist", &EnemyAI::attackDist);
    c.field("attackAnim", &EnemyAI::attackAnim).field("idleAnim", &EnemyAI::idleAnim).field("runAnim", &EnemyAI::runAnim);
    c.field("isDie", &EnemyAI::isDie).field("isfire", &EnemyAI::isfire);
    c.op("Attack", &EnemyAI::Attack);
    c.statics([] { instance = nullptr; });
    c.check([](const EnemyAI& e) -> std::optional<std::string> {
        if (!e.player || !e.enemy) return "EnemyAI needs its \"player\" and \"enemy\"";
        if (!e.getComponent<Animation>()) return "EnemyAI needs an Animation on its object";
        if (!e.getComponent<Rigidbody>()) return "EnemyAI needs a Rigidbody on its object";
        return std::nullopt;
    });
}

}  // namespace kestravel
