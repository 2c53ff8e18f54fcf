#include "platform/kits/ShootingKit.h"

#include <algorithm>
#include <utility>

#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsSystem.h"

ShootingKit::ShootingKit(World& world) : world_(world) {
    world_.service<PhysicsSystem>().addAfterStep([this] { flyAll(); });
}

ShootingKit& ShootingKit::current() { return World::current().service<ShootingKit>(); }

void ShootingKit::fire(glm::vec3 origin, glm::vec3 direction, float speed, float range, float lifetime,
                       HitMessage message) {
    if (glm::length(direction) < 1e-6f) return;
    Bullet b{origin, glm::normalize(direction), speed, 0, range, world_.clock().time + lifetime, std::move(message)};
    if (advance(b)) bullets_.push_back(b);
}

std::optional<ShootingKit::Shot> ShootingKit::shootAt(const GameObject& target) {
    for (GameObject* o : world_.allObjects())
        if (auto* rifle = o->getComponent<Rifle>(); rifle && rifle->isActiveAndEnabled()) {
            const auto* collider = target.getComponent<BoxCollider>();
            const glm::vec3 at = collider ? collider->worldCenter() : target.transform().position();
            const glm::vec3 from = rifle->muzzlePosition();
            rifle->fireAt(at);
            return Shot{from, at};
        }
    return std::nullopt;
}

bool ShootingKit::advance(Bullet& b) {
    const float stretch = std::min(b.speed * Clock::kFixedDeltaTime, b.rangeLeft);
    const glm::vec3 from = b.position;
    const glm::vec3 to = from + b.direction * stretch;
    ++casts_;
    std::vector<BoxCollider*> hits = world_.service<PhysicsSystem>().rayCastAll(from, to);
    if (hook_)
        for (BoxCollider* hit : hits) hook_(*hit);
    // The kit's own handling comes after the hook: nearest hit still solid ends the bullet.
    std::erase_if(hits, [](BoxCollider* c) { return !c->isActiveAndEnabled(); });
    std::sort(hits.begin(), hits.end(), [&](BoxCollider* a, BoxCollider* c) {
        return glm::distance(from, a->worldCenter()) < glm::distance(from, c->worldCenter());
    });
    if (!hits.empty()) {
        impacts_.push_back({hits.front(), hits.front()->worldCenter()});
        sendHitMessage(b, *hits.front());
        return false;
    }
    b.position = to;
    b.rangeLeft -= stretch;
    return b.rangeLeft > 0 && !world_.clock().reached(b.dieAt);
}

void ShootingKit::sendHitMessage(const Bullet& b, BoxCollider& hit) {
    if (b.message.name.empty()) return;
    if (!b.message.tag.empty() && !hit.gameObject().compareTag(b.message.tag)) return;
    for (GameObject* o = &hit.gameObject(); o; o = o->parent()) {
        std::vector<Ref<Component>> receivers;
        for (const auto& c : o->components()) receivers.push_back(c.get());
        for (const Ref<Component>& c : receivers) {
            const OpInfo* op = c ? c->classInfo().op(b.message.name) : nullptr;
            if (op && op->arg == ArgKind::None && c->isActiveAndEnabled()) callOperation(*c, op->name, nullptr);
        }
    }
}

// A shot hook may fire again: bullets fired during the pass join after the ones still flying.
void ShootingKit::flyAll() {
    std::vector<Bullet> flying = std::exchange(bullets_, {});
    std::vector<Bullet> still;
    for (Bullet& b : flying)
        if (advance(b)) still.push_back(b);
    still.insert(still.end(), bullets_.begin(), bullets_.end());
    bullets_ = std::move(still);
}

glm::vec3 Rifle::muzzlePosition() const { return glm::vec3(transform().localToWorld() * glm::vec4(muzzle, 1.0f)); }

bool Rifle::fire(glm::vec3 direction) {
    if (!isActiveAndEnabled()) return false;
    gameObject().world().service<ShootingKit>().fire(muzzlePosition(), direction, bulletSpeed, range, lifetime,
                                                     {hitMessage, hitMessageTag});
    return true;
}

bool Rifle::fireAt(glm::vec3 worldPoint) { return fire(worldPoint - muzzlePosition()); }

void Rifle::update() {
    auto held = [](const char* key) { return Input::getKey(key) ? 1.0f : 0.0f; };
    const float turn = held("RightArrow") - held("LeftArrow");
    const float tilt = held("UpArrow") - held("DownArrow");
    const float step = glm::radians(aimSpeed) * Time::deltaTime();
    Transform& t = transform();
    // Turning is about the world's up, tilting about the rifle's own right, so aim never rolls.
    if (turn != 0) t.localRotation = glm::angleAxis(turn * step, glm::vec3(0, 1, 0)) * t.localRotation;
    if (tilt != 0) t.localRotation = t.localRotation * glm::angleAxis(-tilt * step, glm::vec3(1, 0, 0));
    if (Input::getKeyDown("Space")) fireForward();
}

void Rifle::describe(ClassInfo<Rifle>& c) {
    c.field("bulletSpeed", &Rifle::bulletSpeed).field("range", &Rifle::range).field("lifetime", &Rifle::lifetime);
    c.field("muzzle", &Rifle::muzzle).field("aimSpeed", &Rifle::aimSpeed);
    c.field("hitMessage", &Rifle::hitMessage).field("hitMessageTag", &Rifle::hitMessageTag);
    c.op("fire", &Rifle::fireForward);
}
