// Bullet's tree broadphase, for a world where only simulated bodies have contacts: bodies moved
// by code (animals, triggers carried along, character bodies) stay in the fixed tree when they
// move, so thousands of them cost no pair search among themselves.
#pragma once
#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>

namespace kestravel {

// Only bodies in btBroadphaseProxy::DefaultFilter (the simulated ones) search for pairs; every
// other group's mask lets it pair with those alone. Bullet sets a simulated body's bounds at
// every step, so it is always in the dynamic tree, where the pair search (the dynamic tree
// against itself and against the fixed tree) finds every pair it is in. Anything else is moved in
// whichever tree it is in, and a new one leaves the dynamic tree after two steps as a still body
// does. New pairs are searched once per step.
class PhysicsBroadphase : public btDbvtBroadphase {
public:
    PhysicsBroadphase();
    void setAabb(btBroadphaseProxy* proxy, const btVector3& low, const btVector3& high, btDispatcher* dispatcher) override;
};

}  // namespace kestravel
