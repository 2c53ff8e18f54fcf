// Resting bodies and their wake-ups. A body that has lain still for a while sleeps: Bullet stops
// simulating it, and its contacts with static ground are no longer worked out. Bullet itself
// wakes a sleeper only when an awake body runs into it, so everything else that could move it
// (a teleport, a new size, a body appearing, vanishing or moving next to it, a new gravity or
// new controls for its wheels) wakes it here.
#include <algorithm>

#include "platform/physics/PhysicsWorldBodies.h"

namespace kestravel {

namespace {

// How near a change must come to a sleeper's bounds to wake it.
constexpr btScalar kWakeReach = 0.1f;

}  // namespace

bool PhysicsWorld::sleeping(BodyId id) const {
    const Body* body = find(id, "sleeping");
    return body && body->moves() && body->rigid->getActivationState() == ISLAND_SLEEPING;
}

void PhysicsWorld::restsAfterAWhile(Body& body) {
    body.rigid->setSleepingThresholds(kRestingSpeed, kRestingSpeed);
}

template <class Reached>
void PhysicsWorld::wakeSleepersWhere(Reached reached) {
    std::erase_if(sleepers_, [&](BodyId id) {
        Body* sleeper = at(id);
        if (!sleeper) return true;
        if (!reached(*sleeper)) return false;
        sleeper->rigid->activate(true);
        return true;
    });
}

void PhysicsWorld::changed(Body& body) {
    body.changedIn = round_;
    if (body.moves()) wake(body);
    if (sleepers_.empty() || body.desc.trigger) return;  // triggers push nothing
    btVector3 low, high;
    body.bounds(low, high);
    wakeSleepersWhere([&](const Body& sleeper) { return TestAabbAgainstAabb2(low, high, sleeper.reachLow, sleeper.reachHigh); });
}

// As changed() before and after the move, in one pass over the sleepers: those by the old place
// and those by the new one wake.
void PhysicsWorld::place(Body& body, const btTransform& transform) {
    body.changedIn = round_;
    if (body.moves()) wake(body);
    const bool mayWake = !sleepers_.empty() && !body.desc.trigger;
    btVector3 fromLow, fromHigh;
    if (mayWake) body.bounds(fromLow, fromHigh);
    body.rigid->setWorldTransform(transform);
    // Also the interpolation pose, or Bullet would read the jump as a kinematic body's velocity.
    body.rigid->setInterpolationWorldTransform(transform);
    if (!mayWake) return;
    btVector3 toLow, toHigh;
    body.bounds(toLow, toHigh);
    wakeSleepersWhere([&](const Body& sleeper) {
        return TestAabbAgainstAabb2(fromLow, fromHigh, sleeper.reachLow, sleeper.reachHigh) ||
               TestAabbAgainstAabb2(toLow, toHigh, sleeper.reachLow, sleeper.reachHigh);
    });
}

void PhysicsWorld::wake(Body& body) {
    if (!body.moves()) return;
    body.rigid->activate(true);  // also restarts the time a body must rest before it sleeps
    std::erase(sleepers_, body.rigid->getUserIndex());
}

void PhysicsWorld::wakeAll() {
    for (BodyId id : sleepers_)
        if (Body* sleeper = at(id)) sleeper->rigid->activate(true);
    sleepers_.clear();
}

void PhysicsWorld::stampAwakeBodies() {
    const auto& moving = bullet_->world.getNonStaticRigidBodies();
    for (int i = 0; i < moving.size(); ++i)
        if (moving[i]->isActive()) at(moving[i]->getUserIndex())->changedIn = round_;
}

void PhysicsWorld::noteSleepers() {
    sleepers_.clear();
    const auto& moving = bullet_->world.getNonStaticRigidBodies();
    for (int i = 0; i < moving.size(); ++i) {
        if (moving[i]->getActivationState() != ISLAND_SLEEPING) continue;
        Body& sleeper = *at(moving[i]->getUserIndex());
        sleepers_.push_back(moving[i]->getUserIndex());
        // The bounds within which a change could move it, its wheels' reach included.
        btScalar reach = kWakeReach;
        if (sleeper.vehicle)
            for (int w = 0; w < sleeper.vehicle->getNumWheels(); ++w) {
                const btWheelInfo& wheel = sleeper.vehicle->getWheelInfo(w);
                reach = std::max(reach, wheel.m_suspensionRestLength1 + wheel.m_wheelsRadius + kWakeReach);
            }
        sleeper.bounds(sleeper.reachLow, sleeper.reachHigh);
        sleeper.reachLow -= btVector3(reach, reach, reach);
        sleeper.reachHigh += btVector3(reach, reach, reach);
    }
}

}  // namespace kestravel
