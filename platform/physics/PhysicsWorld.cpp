#include "platform/physics/PhysicsWorld.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <string>

#include <glm/glm.hpp>

#include "platform/app/Log.h"
#include "platform/physics/PhysicsConvert.h"
#include "platform/physics/PhysicsWorldBodies.h"
#include "platform/physics/Prefetch.h"
#include "platform/physics/ShapeOverlap.h"

namespace kestravel {

namespace {

constexpr float kMinHalfExtent = 0.001f;
const glm::vec3 kDefaultGravity{0.0f, -9.81f, 0.0f};
constexpr int kTriggerGroup = btBroadphaseProxy::SensorTrigger;

bool finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

glm::vec3 sanitizedExtents(glm::vec3 h) {
    if (!finite(h)) {
        Log::warn("PhysicsWorld: half extents are not finite; using 0.5");
        return glm::vec3(0.5f);
    }
    if (h.x <= 0.0f || h.y <= 0.0f || h.z <= 0.0f)
        Log::warn("PhysicsWorld: box half extents must be positive; using their size");
    return glm::max(glm::abs(h), glm::vec3(kMinHalfExtent));
}

// Game code hands over rotations that have drifted from unit length; Bullet expects unit ones.
glm::quat sanitizedRotation(glm::quat q) {
    float length = glm::length(q);
    if (!std::isfinite(length) || length < 1e-6f) {
        Log::warn("PhysicsWorld: rotation is not a usable quaternion; using identity");
        return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    }
    return q / length;
}

struct OverlapCollector : btCollisionWorld::ContactResultCallback {
    OverlapCollector(const btCollisionObject* self, std::vector<BodyId>& found) : self(self), found(found) {}

    bool needsCollision(btBroadphaseProxy*) const override { return true; }

    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* a, int, int,
                             const btCollisionObjectWrapper* b, int, int) override {
        // Closest-point queries also report near misses with a positive distance.
        if (point.getDistance() > 0.0f) return 0;
        const btCollisionObject* other = a->getCollisionObject() == self ? b->getCollisionObject()
                                                                          : a->getCollisionObject();
        found.push_back(other->getUserIndex());  // a body touching in several points comes more than once
        return 0;
    }

    const btCollisionObject* self;
    std::vector<BodyId>& found;
};

void prefetchProxy(const btBroadphaseProxy* proxy) { prefetchObject(static_cast<const btDbvtProxy*>(proxy)); }

void prefetchLeaf(const btBroadphaseProxy* proxy) {
    if (proxy) __builtin_prefetch(static_cast<const btDbvtProxy*>(proxy)->leaf);
}

}  // namespace

PhysicsWorld::PhysicsWorld() : bullet_(std::make_unique<Bullet>()) {
    // Only awake bodies get their bounds refreshed each step; setPose refreshes the static ones.
    bullet_->world.setForceUpdateAllAabbs(false);
    bullet_->world.setGravity(toBullet(kDefaultGravity));
}

PhysicsWorld::~PhysicsWorld() {
    for (auto& body : bodies_) {
        if (body && body->vehicle) bullet_->world.removeAction(body->vehicle.get());
        if (body && body->enabled) bullet_->world.removeRigidBody(body->rigid.get());
    }
}

BodyId PhysicsWorld::add(const BodyDesc& desc) {
    auto body = std::make_unique<Body>();
    body->desc = desc;
    body->desc.halfExtents = sanitizedExtents(desc.halfExtents);
    body->desc.rotation = sanitizedRotation(desc.rotation);
    body->desc.kinematic = desc.dynamic && desc.kinematic;
    if (!finite(desc.position)) {
        Log::warn("PhysicsWorld: body position is not finite; using the origin");
        body->desc.position = glm::vec3(0.0f);
    }
    if (desc.dynamic && !(desc.mass > 0.0f && std::isfinite(desc.mass))) {
        Log::warn("PhysicsWorld: dynamic body mass must be positive; using 1");
        body->desc.mass = 1.0f;
    }

    useBoxShape(*body);
    return insert(std::move(body));
}

void PhysicsWorld::useBoxShape(Body& body) {
    auto box = std::make_unique<btBoxShape>(toBullet(body.desc.halfExtents));
    body.boxHalf = box->getHalfExtentsWithoutMargin();
    body.boxMargin = box->getMargin();
    if (body.rigid) body.rigid->setCollisionShape(box.get());
    body.shape = std::move(box);
}

BodyId PhysicsWorld::insert(std::unique_ptr<Body> body) {
    btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, body->shape.get());
    info.m_startWorldTransform = toBullet(body->desc.position, body->desc.rotation);
    body->rigid = std::make_unique<btRigidBody>(info);

    BodyId id = nextId_++;
    body->rigid->setUserIndex(id);
    applyMotion(*body);
    attach(*body);
    if (body->desc.trigger) triggers_.insert(id);
    if (bodies_.empty()) bodies_.emplace_back();  // id 0 is never given
    bodies_.push_back(std::move(body));
    ++bodyCount_;
    changed(*bodies_.back());
    return id;
}

void PhysicsWorld::remove(BodyId id) {
    Body* body = find(id, "remove");
    if (!body) return;
    if (body->vehicle) bullet_->world.removeAction(body->vehicle.get());
    if (body->enabled) {
        changed(*body);
        detach(*body);
    }
    std::erase(sleepers_, id);
    triggers_.erase(id);
    std::erase(bullet_->heightFields, id);
    bodies_[size_t(id)].reset();
    --bodyCount_;
}

bool PhysicsWorld::contains(BodyId id) const { return at(id) != nullptr; }

size_t PhysicsWorld::bodyCount() const { return bodyCount_; }

void PhysicsWorld::setEnabled(BodyId id, bool enabled) {
    Body* body = find(id, "setEnabled");
    if (!body || body->enabled == enabled) return;
    if (enabled) {
        attach(*body);
        changed(*body);
    } else {
        changed(*body);
        detach(*body);
    }
    body->enabled = enabled;
}

bool PhysicsWorld::enabled(BodyId id) const {
    Body* body = find(id, "enabled");
    return body && body->enabled;
}

void PhysicsWorld::setPose(BodyId id, glm::vec3 position, glm::quat rotation) {
    Body* body = find(id, "setPose");
    if (!body) return;
    if (!finite(position)) {
        Log::warn("PhysicsWorld: setPose with a position that is not finite; ignored");
        return;
    }
    place(*body, toBullet(position, sanitizedRotation(rotation)));
    noteMove(*body, id);
}

void PhysicsWorld::setPoses(const std::vector<Teleport>& teleports) {
    for (size_t i = 0; i < teleports.size(); ++i) {
        // Bodies and their rigid bodies lie all over the heap: each is fetched a few teleports
        // ahead, the rigid body once the body has come.
        if (i + kFetchAhead < teleports.size()) prefetchBody(at(teleports[i + kFetchAhead].body));
        if (i + kFetchAhead / 2 < teleports.size()) prefetchRigidBody(at(teleports[i + kFetchAhead / 2].body));
        setPose(teleports[i].body, teleports[i].position, teleports[i].rotation);
    }
}

void PhysicsWorld::prefetchBody(const Body* body) {
    if (body) prefetchBytes(body, &body->changedIn + 1);
}

// The rigid body's pose and where it was, which a teleport writes.
void PhysicsWorld::prefetchRigidBody(const Body* body) {
    if (!body) return;
    const btRigidBody& rigid = *body->rigid;
    prefetchBytes(&rigid.getWorldTransform(), &rigid.getInterpolationWorldTransform() + 1);
}

void PhysicsWorld::noteMove(Body& body, BodyId id) {
    Bullet& bullet = *bullet_;
    if (body.movedIn != bullet.movesRound) {
        body.movedIn = bullet.movesRound;
        body.moveIndex = int(bullet.moves.size());
        bullet.moves.push_back({id, nullptr, btVector3(0, 0, 0), btVector3(0, 0, 0)});
    }
    Bullet::Move& move = bullet.moves[size_t(body.moveIndex)];
    move.proxy = nullptr;
    if (body.kind != Body::Kind::Box || body.desc.dynamic || !body.enabled) return;
    // As Bullet's updateSingleAabb bounds a still body: its box grown by the contact threshold.
    body.bounds(move.low, move.high);
    const btVector3 threshold(gContactBreakingThreshold, gContactBreakingThreshold, gContactBreakingThreshold);
    move.low -= threshold;
    move.high += threshold;
    move.proxy = body.proxy;
}

void PhysicsWorld::refreshMovedBounds() const {
    Bullet& bullet = *bullet_;
    std::vector<Bullet::Move>& moves = bullet.moves;
    if (moves.empty()) return;
    for (size_t i = 0; i < moves.size(); ++i) {
        // Proxies and their tree leaves lie all over the heap: each is fetched a few moves ahead,
        // the leaf once its proxy has come.
        if (i + kFetchAhead < moves.size()) prefetchProxy(moves[i + kFetchAhead].proxy);
        if (i + kFetchAhead / 2 < moves.size()) prefetchLeaf(moves[i + kFetchAhead / 2].proxy);
        const Bullet::Move& move = moves[i];
        if (move.proxy) {
            bullet.broadphase.setAabb(move.proxy, move.low, move.high, &bullet.dispatcher);
            continue;
        }
        const Body* body = at(move.id);
        if (body && body->enabled) bullet.world.updateSingleAabb(body->rigid.get());
    }
    moves.clear();
    ++bullet.movesRound;
}

void PhysicsWorld::pose(BodyId id, glm::vec3& position, glm::quat& rotation) const {
    Body* body = find(id, "pose");
    if (!body) return;
    const btTransform& transform = body->rigid->getWorldTransform();
    position = toGlm(transform.getOrigin());
    rotation = toGlm(transform.getRotation());
}

void PhysicsWorld::setHalfExtents(BodyId id, glm::vec3 halfExtents) {
    Body* body = find(id, "setHalfExtents");
    if (!body) return;
    if (body->kind != Body::Kind::Box) {
        Log::warn("PhysicsWorld: setHalfExtents on body " + std::to_string(id) + ", which is not a box; ignored");
        return;
    }
    changed(*body);  // and again at the new size
    if (body->enabled) detach(*body);
    body->desc.halfExtents = sanitizedExtents(halfExtents);
    useBoxShape(*body);
    if (body->moves()) {
        btVector3 inertia;
        body->shape->calculateLocalInertia(body->desc.mass, inertia);
        body->rigid->setMassProps(body->desc.mass, inertia);
        body->rigid->updateInertiaTensor();
    }
    if (body->enabled) attach(*body);
    changed(*body);
}

glm::vec3 PhysicsWorld::halfExtents(BodyId id) const {
    Body* body = find(id, "halfExtents");
    return body ? body->desc.halfExtents : glm::vec3(0.0f);
}

void PhysicsWorld::setKinematic(BodyId id, bool kinematic) {
    Body* body = find(id, "setKinematic");
    if (!body) return;
    if (!body->desc.dynamic) {
        Log::warn("PhysicsWorld: setKinematic on static body " + std::to_string(id) + "; ignored");
        return;
    }
    if (body->desc.kinematic == kinematic) return;
    if (body->enabled) detach(*body);
    body->desc.kinematic = kinematic;
    body->rigid->setLinearVelocity(btVector3(0, 0, 0));
    body->rigid->setAngularVelocity(btVector3(0, 0, 0));
    applyMotion(*body);
    if (body->enabled) attach(*body);
    changed(*body);
}

bool PhysicsWorld::kinematic(BodyId id) const {
    Body* body = find(id, "kinematic");
    return body && body->desc.kinematic;
}

void PhysicsWorld::setFreezeAll(BodyId id, bool frozen) {
    if (!find(id, "setFreezeAll")) return;
    setFreeze(id, frozen ? FreezeAxes::all() : FreezeAxes{});
}

bool PhysicsWorld::freezeAll(BodyId id) const {
    Body* body = find(id, "freezeAll");
    return body && body->freeze == FreezeAxes::all();
}

void PhysicsWorld::setFreeze(BodyId id, FreezeAxes axes) {
    Body* body = find(id, "setFreeze");
    if (!body || body->freeze == axes) return;
    wake(*body);
    body->freeze = axes;
    auto factor = [](glm::bvec3 frozen) {
        return btVector3(frozen.x ? 0 : 1, frozen.y ? 0 : 1, frozen.z ? 0 : 1);
    };
    const btVector3 linear = factor(axes.position), angular = factor(axes.rotation);
    body->rigid->setLinearFactor(linear);
    body->rigid->setAngularFactor(angular);
    // What a frozen axis carried would otherwise resume when it is freed.
    body->rigid->setLinearVelocity(body->rigid->getLinearVelocity() * linear);
    body->rigid->setAngularVelocity(body->rigid->getAngularVelocity() * angular);
}

FreezeAxes PhysicsWorld::freeze(BodyId id) const {
    Body* body = find(id, "freeze");
    return body ? body->freeze : FreezeAxes{};
}

void PhysicsWorld::setGravity(glm::vec3 gravity) {
    if (!finite(gravity)) {
        Log::warn("PhysicsWorld: gravity is not finite; ignored");
        return;
    }
    wakeAll();
    bullet_->world.setGravity(toBullet(gravity));
}

glm::vec3 PhysicsWorld::gravity() const { return toGlm(bullet_->world.getGravity()); }

void PhysicsWorld::step(float seconds) {
    if (!(seconds >= 0.0f) || !std::isfinite(seconds)) {
        Log::warn("PhysicsWorld: step of " + std::to_string(seconds) + " s; not simulated");
        seconds = 0.0f;
    }
    refreshMovedBounds();
    stampAwakeBodies();
    // No sub-steps: a variable step of exactly `seconds`, the frame loop owns the fixed rate.
    if (seconds > 0.0f) bullet_->world.stepSimulation(seconds, 0);
    // Bullet sizes bounds before solving, over the motion it predicts; a body the solver pushes
    // elsewhere (out of an overlap, say) would be missed by the queries below without this. Only
    // moving bodies move in a step: Bullet's own pass would also walk every static one.
    refreshAwakeBounds();
    noteSleepers();
    collectTriggerEvents();
}

void PhysicsWorld::refreshAwakeBounds() {
    const auto& moving = bullet_->world.getNonStaticRigidBodies();
    for (int i = 0; i < moving.size(); ++i)
        if (moving[i]->isActive()) bullet_->world.updateSingleAabb(moving[i]);
}

std::vector<BodyId> PhysicsWorld::rayCastAll(glm::vec3 from, glm::vec3 to) const {
    if (!finite(from) || !finite(to)) {
        Log::warn("PhysicsWorld: ray cast with a point that is not finite; no hits");
        return {};
    }
    if (glm::all(glm::equal(from, to))) return {};
    refreshMovedBounds();
    btCollisionWorld::AllHitsRayResultCallback hits(toBullet(from), toBullet(to));
    hits.m_collisionFilterGroup = btBroadphaseProxy::DefaultFilter;
    hits.m_collisionFilterMask = btBroadphaseProxy::AllFilter & ~kTriggerGroup;
    bullet_->world.rayTest(hits.m_rayFromWorld, hits.m_rayToWorld, hits);

    std::vector<BodyId> ids;
    ids.reserve(hits.m_collisionObjects.size());
    for (int i = 0; i < hits.m_collisionObjects.size(); ++i)
        ids.push_back(hits.m_collisionObjects[i]->getUserIndex());
    return ids;
}

uint64_t PhysicsWorld::userData(BodyId id) const {
    Body* body = find(id, "userData");
    return body ? body->desc.userData : 0;
}

PhysicsWorld::Body* PhysicsWorld::find(BodyId id, const char* call) const {
    if (Body* body = at(id)) return body;
    Log::warn(std::string("PhysicsWorld: ") + call + " on unknown body " + std::to_string(id));
    return nullptr;
}

void PhysicsWorld::attach(Body& body) {
    int group;
    int mask;
    if (body.desc.trigger) {
        // Nothing pairs with a trigger in the broadphase; its overlaps are asked for after each step.
        group = kTriggerGroup;
        mask = 0;
    } else if (body.moves()) {
        group = btBroadphaseProxy::DefaultFilter;
        mask = btBroadphaseProxy::AllFilter;
    } else {
        group = btBroadphaseProxy::StaticFilter;
        mask = btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter;
    }
    bullet_->world.addRigidBody(body.rigid.get(), group, mask);
    body.proxy = body.rigid->getBroadphaseHandle();
}

void PhysicsWorld::detach(Body& body) {
    // A move whose bounds were worked out for this proxy waits for the body as it is when back.
    if (body.movedIn == bullet_->movesRound) bullet_->moves[size_t(body.moveIndex)].proxy = nullptr;
    bullet_->world.removeRigidBody(body.rigid.get());
    body.proxy = nullptr;
}

// Called while the body is out of the world: Bullet reads these flags when a body is added.
void PhysicsWorld::applyMotion(Body& body) {
    btRigidBody& rigid = *body.rigid;
    btVector3 inertia(0, 0, 0);
    float mass = 0.0f;
    if (body.moves()) {
        mass = body.desc.mass;
        body.shape->calculateLocalInertia(mass, inertia);
    }
    rigid.setMassProps(mass, inertia);
    rigid.updateInertiaTensor();

    int flags = rigid.getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT |
                                               btCollisionObject::CF_NO_CONTACT_RESPONSE);
    if (body.desc.kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    if (body.desc.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    rigid.setCollisionFlags(flags);

    // A kinematic body is moved only by teleports, each a wake-up for what rests on it; it stays
    // awake so that Bullet keeps pairing it with what it carries.
    rigid.forceActivationState(body.desc.kinematic ? DISABLE_DEACTIVATION : ACTIVE_TAG);
    if (body.moves()) restsAfterAWhile(body);
}

// Bullet's contactTest, candidate by candidate from the same broadphase query, except that plain
// geometry settles most of them and only the close calls get Bullet's closest-point test.
void PhysicsWorld::overlapsOf(Body& trigger, Overlaps& out) {
    contacts_.clear();
    btRigidBody* self = trigger.rigid.get();
    OverlapCollector collector(self, contacts_);
    btVector3 low, high;
    self->getCollisionShape()->getAabb(self->getWorldTransform(), low, high);
    const auto& box = static_cast<const btBoxShape&>(*trigger.shape);  // only add() makes triggers: boxes
    // Two bodies neither of which has changed since the last round overlap as they did then.
    const bool triggerChanged = trigger.changedIn > trigger.checkedIn;
    auto byId = [](const std::pair<BodyId, uint64_t>& entry, BodyId id) { return entry.first < id; };
    auto overlappedBefore = [&](BodyId id) {
        auto it = std::lower_bound(trigger.overlaps.begin(), trigger.overlaps.end(), id, byId);
        return it != trigger.overlaps.end() && it->first == id;
    };
    auto settle = [&](const btCollisionObject& other) {
        const Body* body = at(other.getUserIndex());
        if (!body) return SureOverlap::Unsure;
        if (!triggerChanged && body->changedIn <= trigger.checkedIn)
            return overlappedBefore(other.getUserIndex()) ? SureOverlap::Yes : SureOverlap::No;
        if (body->kind == Body::Kind::Box)
            return boxesOverlap(box, self->getWorldTransform(), static_cast<const btBoxShape&>(*body->shape),
                                other.getWorldTransform());
        if (body->kind != Body::Kind::HeightField) return SureOverlap::Unsure;
        const HeightGrid grid{body->heights, body->columns, body->rows, body->spacing,
                              toGlm(other.getWorldTransform().getOrigin()) + body->corner};
        return boxOverlapsGround(box, self->getWorldTransform(), grid, float(body->shape->getMargin()));
    };
    forEachProxyIn(bullet_->broadphase, bullet_->treeStack, low, high, [&](const btBroadphaseProxy* proxy) {
        auto* other = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (other == self) return;
        switch (settle(*other)) {
            case SureOverlap::Yes: contacts_.push_back(other->getUserIndex()); break;
            case SureOverlap::No: break;
            case SureOverlap::Unsure: bullet_->world.contactPairTest(self, other, collector); break;
        }
    });
    std::sort(contacts_.begin(), contacts_.end());
    contacts_.erase(std::unique(contacts_.begin(), contacts_.end()), contacts_.end());
    for (BodyId other : contacts_) out.emplace_back(other, at(other)->desc.userData);
    trigger.checkedIn = round_;
}

void PhysicsWorld::collectTriggerEvents() {
    events_.clear();
    for (BodyId id : triggers_) {
        Body& trigger = *at(id);
        Overlaps& now = overlapsNow_;
        now.clear();
        if (trigger.enabled) overlapsOf(trigger, now);
        // Leaves come first: when one body takes another's place in the same step, what stays is
        // what the receiver is left with.
        auto byId = [](const std::pair<BodyId, uint64_t>& entry, BodyId id) { return entry.first < id; };
        for (const auto& [other, data] : trigger.overlaps) {
            auto it = std::lower_bound(now.begin(), now.end(), other, byId);
            if (it == now.end() || it->first != other) events_.push_back({id, other, TriggerEvent::Leave, data});
        }
        for (const auto& [other, data] : now)
            events_.push_back({id, other, TriggerEvent::Stay, data});
        trigger.overlaps.swap(now);  // both keep their storage for the next step
    }
    ++round_;
}

}  // namespace kestravel
