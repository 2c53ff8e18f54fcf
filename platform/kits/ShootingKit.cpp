/*
 * Carries a shot from the fire action to its impact. Rifle::update aims and then fires through
 * ShootingKit::fire, which records a trace, casts the first stretch at once and queues the bullet
 * if it is not spent; after a physics step, flyAll casts the next stretch of the queued bullets.
 * Both paths go through advance, which runs the game's hook, then records the impact, marks the
 * trace and sends the hit message. Bullets find their traces by shot number, so fire must push one
 * trace for each number it hands out.
 */
#include "platform/kits/ShootingKit.h"

#include <algorithm>
#include <limits>
#include <utility>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/audio/Audio.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/kits/Scope.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsSystem.h"

namespace kestravel {

namespace {
// A rifle with an audio source sounds it on every shot, from the start each time.
void sound(const GameObject& object) {
    if (auto* source = object.getComponent<AudioSource>(); source && source->isActiveAndEnabled()) {
        source->stop();
        source->play();
    }
}
}  // namespace

ShootingKit::ShootingKit(World& world) : world_(world) {
    // The callback holds a bare `this`, so the kit must live for as long as the physics system may
    // call it.
    world_.service<PhysicsSystem>().addAfterStep([this] { flyAll(); });
}

ShootingKit& ShootingKit::current() { return World::current().service<ShootingKit>(); }

void ShootingKit::fire(glm::vec3 origin, glm::vec3 direction, float speed, float range, float lifetime,
                       HitMessage message) {
    // A direction this short cannot be normalised; it uses up neither a trace nor a shot number.
    if (glm::length(direction) < 1e-6f) return;
    const glm::vec3 unit = glm::normalize(direction);
    // Pushed before the first cast, because land() may fill it in during this very call. Until
    // then its end is where the range runs out.
    traces_.push_back({origin, unit, speed, world_.clock().time, origin + unit * range, std::nullopt});
    if (traces_.size() > kTracesKept) traces_.pop_front();
    Bullet b{origin, unit, speed, 0, range, world_.clock().time + lifetime, shotsFired_++, std::move(message)};
    // A bullet that hits something within its first stretch is finished here and never enters
    // bullets_.
    if (advance(b)) bullets_.push_back(b);
}

std::optional<ShootingKit::Shot> ShootingKit::shootAt(const GameObject& target) {
    for (GameObject* o : world_.allObjects())
        if (auto* rifle = o->getComponent<Rifle>(); rifle && rifle->isActiveAndEnabled()) {
            const auto* collider = target.getComponent<BoxCollider>();
            const glm::vec3 at = collider ? collider->worldCenter() : target.transform().position();
            // Read before firing: the first cast runs inside fireAt, and a hook or hit message may
            // move things.
            const glm::vec3 from = rifle->muzzlePosition();
            rifle->fireAt(at);
            return Shot{from, at};
        }
    return std::nullopt;
}

bool ShootingKit::advance(Bullet& b) {
    // The last stretch is cut to the range left, so rangeLeft comes down to exactly 0 and the
    // bullet ends there. With the rifle's defaults, 600 units at 400 a second last 1.5 seconds, so
    // range ends the flight before the 3 second lifetime.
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
        // The impact and the trace are written before the message goes out, so an operation it
        // calls already finds both. The impact's point is the collider's centre, while the trace's
        // end is the entry point found by land().
        impacts_.push_back({hits.front(), hits.front()->worldCenter()});
        land(b, *hits.front());
        sendHitMessage(b, *hits.front());
        return false;
    }
    b.position = to;
    b.rangeLeft -= stretch;
    return b.rangeLeft > 0 && !world_.clock().reached(b.dieAt);
}

void ShootingKit::sendHitMessage(const Bullet& b, BoxCollider& hit) {
    if (b.message.name.empty()) return;
    // Only the object that was hit is tested for the tag; the objects above it get the message
    // whatever their own tags.
    if (!b.message.tag.empty() && !hit.gameObject().compareTag(b.message.tag)) return;
    for (GameObject* o = &hit.gameObject(); o; o = o->parent()) {
        // Gathered before any call, since an operation may change the object's components while
        // they are being walked; each reference is tested again just before use.
        std::vector<Ref<Component>> receivers;
        for (const auto& c : o->components()) receivers.push_back(c.get());
        for (const Ref<Component>& c : receivers) {
            const OpInfo* op = c ? c->classInfo().op(b.message.name) : nullptr;
            if (op && op->arg == ArgKind::None && c->isActiveAndEnabled()) callOperation(*c, op->name, nullptr);
        }
    }
}

// Where the bullet stopped: where its line of flight enters the collider's box (a slab test in
// the box's own space), else the collider's centre.
void ShootingKit::land(const Bullet& b, const BoxCollider& collider) {
    // Counts back from the newest trace, using the shot count as it is now, so shots fired by a
    // hook since then are allowed for. With 20 shots fired and 16 traces kept, shot 17 is 2 back,
    // at index 13; shot 3 is 16 back and gone.
    const size_t back = size_t(shotsFired_ - 1 - b.shot);
    if (back >= traces_.size()) return;  // an old shot no longer kept
    Trace& shot = traces_[traces_.size() - 1 - back];
    const glm::mat4 toBox = glm::inverse(glm::translate(collider.transform().localToWorld(), collider.center()));
    // The direction is not normalised again in box space, so distances along it stay in world
    // units. For a box of size 2 on an object scaled by 2, 10 units ahead, the start becomes -5
    // and the direction 0.5, giving an entry at (-1 + 5) / 0.5 = 8.
    const glm::vec3 from(toBox * glm::vec4(shot.origin, 1.0f)), along(toBox * glm::vec4(shot.direction, 0.0f));
    float enter = 0.0f, leave = std::numeric_limits<float>::max();
    for (int axis = 0; axis < 3; ++axis) {
        const float half = std::abs(collider.size()[axis]) * 0.5f;
        if (std::abs(along[axis]) < 1e-9f) {
            // Parallel to this pair of faces and outside them: a negative leave can't reach enter,
            // which starts at 0, so the box counts as missed.
            if (std::abs(from[axis]) > half) leave = -1.0f;
            continue;
        }
        float t0 = (-half - from[axis]) / along[axis], t1 = (half - from[axis]) / along[axis];
        if (t0 > t1) std::swap(t0, t1);
        enter = std::max(enter, t0);
        leave = std::min(leave, t1);
    }
    shot.end = enter <= leave ? shot.origin + shot.direction * enter : collider.worldCenter();
    shot.landedAt = world_.clock().time;
}

// A shot hook may fire again: bullets fired during the pass join after the ones still flying.
void ShootingKit::flyAll() {
    // Taking the list out first lets a hook's fire() append to bullets_ without disturbing this
    // loop, and keeps those new bullets from being advanced twice in one pass.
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
    sound(gameObject());
    return true;
}

bool Rifle::fireAt(glm::vec3 worldPoint) { return fire(worldPoint - muzzlePosition()); }

// Compares with exactly zero, the scaled step while time is stopped.
bool Rifle::takesKeys() const { return Time::deltaTime() != 0 && !riding(); }

// The search starts at the parent, so a body on the rifle's own object doesn't count; nor does a
// kinematic one above it, such as a parked car.
bool Rifle::riding() const {
    for (const GameObject* o = gameObject().parent(); o; o = o->parent())
        if (const auto* body = o->getComponent<Rigidbody>(); body && !body->isKinematic) return true;
    return false;
}

void Rifle::update() {
    if (!takesKeys()) return;
    Input& input = Input::current();
    input.capturePointer();
    aim(input);
    // Fires after aiming, so the shot leaves along this frame's direction.
    if (Input::actionDown("fire")) fireForward();
}

// Keys or a stick turn at aimSpeed, the pointer by lookDegreesPerPixel; both scaled by the
// player's sensitivity and slowed by the scope's zoom, so the view moves as fast at any zoom.
void Rifle::aim(const Input& input) {
    auto held = [](const char* action) { return Input::action(action) ? 1.0f : 0.0f; };
    const float upward = input.invertY ? -1.0f : 1.0f;
    const Scope* scope = getComponent<Scope>();
    const float scale = input.aimSensitivity / (scope ? scope->zoom() : 1.0f);
    // Keys are a rate and need the frame time; pointer motion is already an amount for the frame
    // and must not be multiplied by it. At 60 degrees a second, a 0.02 second frame gives 1.2
    // degrees, or 0.3 through a 4x scope at sensitivity 1.
    const float keyStep = aimSpeed * Time::deltaTime();
    const glm::vec2 look = input.lookDelta() * lookDegreesPerPixel;
    const float turn = ((held("aimRight") - held("aimLeft")) * keyStep + look.x) * scale;
    const float tilt = ((held("aimUp") - held("aimDown")) * keyStep - look.y) * upward * scale;
    Transform& t = transform();
    // Turning is about the world's up, tilting about the rifle's own right, so aim never rolls.
    if (turn != 0) t.setLocalRotation(glm::angleAxis(glm::radians(turn), glm::vec3(0, 1, 0)) * t.localRotation());
    // A positive angle about +x tips +z downwards, hence the minus for tilting up.
    if (tilt != 0) t.setLocalRotation(t.localRotation() * glm::angleAxis(glm::radians(-tilt), glm::vec3(1, 0, 0)));
}

void Rifle::describe(ClassInfo<Rifle>& c) {
    c.field("bulletSpeed", &Rifle::bulletSpeed).field("range", &Rifle::range).field("lifetime", &Rifle::lifetime);
    c.field("muzzle", &Rifle::muzzle).field("aimSpeed", &Rifle::aimSpeed).field("lookDegreesPerPixel", &Rifle::lookDegreesPerPixel);
    c.field("hitMessage", &Rifle::hitMessage).field("hitMessageTag", &Rifle::hitMessageTag);
    // The operation named "fire" is fireForward, which takes no argument, not fire(direction).
    c.op("fire", &Rifle::fireForward);
}

// Uses real time, unlike the bullets' scaled time; sinceLastHit() must subtract on the same clock.
void ShootingKit::noteHit() { lastHitAt_ = world_.clock().realTime; }

std::optional<double> ShootingKit::sinceLastHit() const {
    if (!lastHitAt_) return std::nullopt;
    return world_.clock().realTime - *lastHitAt_;
}

}  // namespace kestravel
