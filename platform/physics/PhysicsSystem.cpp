#include "platform/physics/PhysicsSystem.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/physics/Prefetch.h"

namespace kestravel {

namespace {
const Rigidbody* liveRigidbody(const BoxCollider& c) {
    const Rigidbody* rb = c.rigidbody_.get();
    return rb && rb->isActiveAndEnabled() ? rb : nullptr;
}
}  // namespace

PhysicsSystem::Entry* PhysicsSystem::entryOf(Entries& entries, BodyId id) {
    auto it = std::lower_bound(entries.begin(), entries.end(), id, [](const Entry& e, BodyId id) { return e.id < id; });
    return it != entries.end() && it->id == id ? &*it : nullptr;
}

BoxCollider* PhysicsSystem::lookUp(Entries& entries, BodyId id) {
    const Entry* entry = entryOf(entries, id);
    return entry ? entry->collider.get() : nullptr;
}

BodyDesc PhysicsSystem::describeBody(const BoxCollider& c) const {
    BodyDesc d;
    d.halfExtents = glm::abs(c.size() * c.transform().lossyScale()) * 0.5f;
    d.position = c.worldCenter();
    d.rotation = c.transform().rotation();
    d.trigger = c.isTrigger();
    if (const Rigidbody* rb = liveRigidbody(c)) {
        d.dynamic = !c.isTrigger();
        d.mass = rb->mass;
        d.kinematic = rb->isKinematic;
    }
    d.userData = static_cast<uint64_t>(c.body_);
    return d;
}

void PhysicsSystem::colliderEnabled(BoxCollider& c) {
    if (c.body_) return;
    c.rigidbody_ = c.gameObject().getComponent<Rigidbody>();  // looked up once, not on every step
    c.transform().watch();  // its moves are noted, for the syncs to visit just what moved
    const BodyDesc desc = describeBody(c);
    c.body_ = physics_.add(desc);
    c.appliedHalfExtents_ = desc.halfExtents;
    c.appliedTrigger_ = desc.trigger;
    c.appliedPosition_ = desc.position;
    c.appliedRotation_ = desc.rotation;
    colliders_.push_back({c.body_, &c});
    if (desc.dynamic) dynamic_.push_back({c.body_, &c});
    if (const Rigidbody* rb = liveRigidbody(c))
        physics_.setFreeze(c.body_, Rigidbody::freezeAxes(rb->constraints));
}

void PhysicsSystem::colliderDisabled(BoxCollider& c) {
    if (!c.body_) return;
    physics_.remove(c.body_);
    // Emptied in place (a scene's teardown disables thousands) and swept at the next step.
    for (Entries* entries : {&colliders_, &dynamic_})
        if (Entry* entry = entryOf(*entries, c.body_)) entry->collider = nullptr;
    emptied_ = true;
    departed_.push_back({c.body_, &c});  // its leave events still name it after the next step
    c.body_ = 0;
}

void PhysicsSystem::rigidbodyChanged(GameObject& object) {
    // A body changes between static and dynamic only by being made again.
    object.forEachComponent<BoxCollider>([this](BoxCollider& c) {
        if (!c.body_) return;
        colliderDisabled(c);
        colliderEnabled(c);
    });
}

void PhysicsSystem::kinematicChanged(GameObject& object, bool kinematic) {
    object.forEachComponent<BoxCollider>([&](BoxCollider& c) {
        if (c.body_ && !c.isTrigger()) physics_.setKinematic(c.body_, kinematic);
    });
}

void PhysicsSystem::constraintsChanged(GameObject& object) {
    const Rigidbody* rb = object.getComponent<Rigidbody>();
    const FreezeAxes axes = Rigidbody::freezeAxes(rb ? rb->constraints : 0);
    object.forEachComponent<BoxCollider>([&](BoxCollider& c) {
        if (c.body_ && !c.isTrigger()) physics_.setFreeze(c.body_, axes);
    });
}

void PhysicsSystem::syncPoses() {
    if (emptied_) {
        std::erase_if(colliders_, [](const Entry& e) { return !e.collider; });
        std::erase_if(dynamic_, [](const Entry& e) { return !e.collider; });
    }
    emptied_ = false;
    remake_.clear();
    // Colliders change nothing unless their transform or shape changed since the last sync. A
    // short list of those is followed instead of walking them all: with thousands of colliders
    // most syncs of a frame come after few moves. Both visit the colliders in order.
    WatchedChanges& changes = world_.watchedChanges();
    if (changes.overflowed || changes.listed.size() * kListedShare >= colliders_.size()) syncAll();
    else syncListed(changes.listed);
    changes.clear();
    teleport();
    // A collider switched between solid and trigger since its body was made gets a new body.
    for (BoxCollider* c : remake_) {
        colliderDisabled(*c);
        colliderEnabled(*c);
    }
}

void PhysicsSystem::syncAll() {
    for (size_t i = 0; i < colliders_.size(); ++i) {
        // Colliders and their transforms lie all over the heap: each is fetched a few colliders
        // ahead, the transform once its collider has come.
        if (i + kFetchAhead < colliders_.size()) prefetchObject(colliders_[i + kFetchAhead].collider.get());
        if (i + kFetchAhead / 2 < colliders_.size())
            if (const BoxCollider* ahead = colliders_[i + kFetchAhead / 2].collider.get())
                prefetchObject(&ahead->transform());
        if (BoxCollider* c = colliders_[i].collider.get()) sync(colliders_[i].id, *c);
    }
}

void PhysicsSystem::syncListed(const std::vector<const Transform*>& changed) {
    listed_.clear();
    for (const Transform* t : changed) {
        const GameObject* object = t->owner();
        if (!object) continue;  // given back to the store since
        object->forEachComponent<BoxCollider>([this](BoxCollider& c) {
            if (c.body_) listed_.push_back({c.body_, &c});
        });
    }
    std::sort(listed_.begin(), listed_.end(), [](const Entry& a, const Entry& b) { return a.id < b.id; });
    listed_.erase(std::unique(listed_.begin(), listed_.end(), [](const Entry& a, const Entry& b) { return a.id == b.id; }),
                  listed_.end());
    for (const Entry& e : listed_) sync(e.id, *e.collider.get());
}

void PhysicsSystem::sync(BodyId id, BoxCollider& c) {
    if (c.isTrigger() != c.appliedTrigger_) remake_.push_back(&c);
    else syncBody(id, c);
}

void PhysicsSystem::syncBody(BodyId id, BoxCollider& c) {
    const Transform::WorldPose& pose = c.transform().worldPose();
    const glm::vec3 half = glm::abs(c.size() * pose.scale) * 0.5f;
    if (half != c.appliedHalfExtents_) {
        teleport();  // the bodies are changed in the order of their colliders
        physics_.setHalfExtents(id, half);
        c.appliedHalfExtents_ = half;
    }
    // Physics owns a dynamic body's pose, but an object moved by code since the last step
    // (even a frozen one) takes its body along: the move is a teleport.
    const glm::vec3 position = c.centerIn(pose);
    if (position == c.appliedPosition_ && pose.rotation == c.appliedRotation_) return;  // most never move
    teleports_.push_back({id, position, pose.rotation});
    c.appliedPosition_ = position;
    c.appliedRotation_ = pose.rotation;
}

void PhysicsSystem::teleport() {
    physics_.setPoses(teleports_);
    teleports_.clear();
}

void PhysicsSystem::writeBackDynamic() {
    for (auto& [id, ref] : dynamic_) {
        BoxCollider* c = ref.get();
        if (!c || c->isTrigger()) continue;
        const Rigidbody* rb = liveRigidbody(*c);
        if (!rb || rb->isKinematic) continue;
        glm::vec3 position;
        glm::quat rotation;
        physics_.pose(id, position, rotation);
        Transform& t = c->transform();
        t.setRotation(rotation);
        t.setPosition(position - rotation * (c->center() * t.lossyScale()));
        const Transform::WorldPose& now = t.worldPose();
        c->appliedPosition_ = c->centerIn(now);  // as the object now reads, so only a real move counts
        c->appliedRotation_ = now.rotation;
    }
}

void PhysicsSystem::deliverTriggerEvents() {
    auto colliderOf = [&](BodyId id) -> BoxCollider* {
        if (BoxCollider* c = lookUp(colliders_, id)) return c;
        return lookUp(departed_, id);
    };
    for (const auto& e : physics_.triggerEvents()) {
        BoxCollider* trigger = colliderOf(e.trigger);
        BoxCollider* other = colliderOf(e.other);
        if (!trigger || !other) continue;
        // Copied first: a receiver may add components to the trigger's object.
        receivers_.clear();
        for (auto& c : trigger->gameObject().components()) receivers_.push_back(c.get());
        for (Component* receiver : receivers_) {
            if (!receiver->isActiveAndEnabled()) continue;
            if (e.kind == PhysicsWorld::TriggerEvent::Stay) receiver->onTriggerStay(*other);
            else receiver->onTriggerExit(*other);
        }
    }
    departed_.clear();
}

void PhysicsSystem::fixedStep() {
    syncPoses();
    physics_.step(Clock::kFixedDeltaTime);
    writeBackDynamic();
    deliverTriggerEvents();
    for (size_t i = 0; i < afterStep_.size(); ++i) afterStep_[i]();  // a hook may add another
}

void PhysicsSystem::syncOncePerFrame() {
    if (syncedFrame_ == world_.clock().frame) return;
    syncedFrame_ = world_.clock().frame;
    syncPoses();
}

std::optional<PhysicsHit> PhysicsSystem::raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance) {
    if (!(maxDistance > 0) || glm::length(direction) < 1e-6f) return std::nullopt;
    syncPoses();
    return physics_.rayCast(origin, origin + glm::normalize(direction) * maxDistance);
}

std::vector<BoxCollider*> PhysicsSystem::rayCastAll(glm::vec3 from, glm::vec3 to) {
    syncPoses();
    std::vector<BoxCollider*> hits;
    for (BodyId id : physics_.rayCastAll(from, to))
        if (BoxCollider* c = lookUp(colliders_, id)) hits.push_back(c);
    return hits;
}

bool PhysicsSystem::driveVehicle(const BoxCollider& chassis, const VehicleDesc& desc, const VehicleControls& controls) {
    const BodyId id = chassis.body();
    if (!id || chassis.isTrigger() || !liveRigidbody(chassis)) return false;
    if (!physics_.hasVehicle(id)) physics_.addVehicle(id, desc);
    physics_.driveVehicle(id, controls);
    return true;
}

VehicleState PhysicsSystem::vehicleState(const BoxCollider& chassis) const {
    return chassis.body() && physics_.hasVehicle(chassis.body()) ? physics_.vehicleState(chassis.body()) : VehicleState{};
}

}  // namespace kestravel
