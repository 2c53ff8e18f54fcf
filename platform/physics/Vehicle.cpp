// PhysicsWorld's raycast vehicles: Bullet's raycast vehicle with a ground ray that sees no
// triggers and not the body itself, and an engine that pushes no harder than the tyres grip.
#include "platform/physics/Vehicle.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "platform/app/Log.h"
#include "platform/physics/PhysicsConvert.h"
#include "platform/physics/PhysicsWorldBodies.h"

namespace kestravel {

namespace {

// The nearest solid body under a wheel, other than the vehicle's own.
class GroundRays : public btVehicleRaycaster {
public:
    GroundRays(btDynamicsWorld& world, const btCollisionObject& chassis) : world_(world), chassis_(chassis) {}

    void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override {
        // Bullet's ray against a convex shape is iterative, and on a box hundreds of metres wide (a
        // floor) it is slow and comes back a centimetre or so off, which a spring turns into a
        // jitter. Boxes the ray's broadphase meets are set aside and hit exactly afterwards.
        struct Nearest : btCollisionWorld::ClosestRayResultCallback {
            Nearest(const btVector3& from, const btVector3& to, const btCollisionObject& self,
                    std::vector<const btCollisionObject*>& boxes)
                : ClosestRayResultCallback(from, to), self(self), boxes(boxes) {
                m_collisionFilterGroup = btBroadphaseProxy::DefaultFilter;
                m_collisionFilterMask = btBroadphaseProxy::AllFilter & ~btBroadphaseProxy::SensorTrigger;
            }
            bool needsCollision(btBroadphaseProxy* proxy) const override {
                if (proxy->m_clientObject == &self || !ClosestRayResultCallback::needsCollision(proxy)) return false;
                const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
                if (object->getCollisionShape()->getShapeType() != BOX_SHAPE_PROXYTYPE) return true;
                boxes.push_back(object);
                return false;
            }
            const btCollisionObject& self;
            std::vector<const btCollisionObject*>& boxes;
        } nearest(from, to, chassis_, boxes_);
        boxes_.clear();
        world_.rayTest(from, to, nearest);
        const btCollisionObject* hit = nullptr;
        if (nearest.hasHit()) {
            hit = nearest.m_collisionObject;
            result.m_hitPointInWorld = nearest.m_hitPointWorld;
            result.m_hitNormalInWorld = nearest.m_hitNormalWorld.normalized();
            result.m_distFraction = nearest.m_closestHitFraction;
        } else {
            result.m_distFraction = 1;
        }
        for (const btCollisionObject* box : boxes_)
            if (exactOnBox(*box, from, to, result)) hit = box;
        if (!hit) result.m_distFraction = -1;  // what Bullet's own raycaster leaves on a miss
        // Bullet pushes back on what a wheel stands on as on a rigid body; static ones take no push.
        return const_cast<btCollisionObject*>(hit);
    }

private:
    // Takes the box's hit when it is nearer than the one in `result`.
    static bool exactOnBox(const btCollisionObject& object, const btVector3& from, const btVector3& to,
                           btVehicleRaycasterResult& result) {
        const btVector3 half = static_cast<const btBoxShape*>(object.getCollisionShape())->getHalfExtentsWithMargin();
        const btTransform toLocal = object.getWorldTransform().inverse();
        btScalar fraction = 1;
        btVector3 normal;
        if (!btRayAabb(toLocal(from), toLocal(to), -half, half, fraction, normal)) return false;
        if (!(fraction < result.m_distFraction)) return false;
        result.m_distFraction = fraction;
        result.m_hitPointInWorld = from.lerp(to, fraction);
        const btVector3 face = object.getWorldTransform().getBasis() * normal;
        result.m_hitNormalInWorld = face.dot(to - from) > 0 ? -face : face;  // the face the ray meets
        return true;
    }

    btDynamicsWorld& world_;
    const btCollisionObject& chassis_;
    std::vector<const btCollisionObject*> boxes_;  // kept between rays
};

struct RaysHolder {
    GroundRays rays;
};

// The rays are a base before the vehicle, so they are made first and outlive it.
class Wheels : private RaysHolder, public btRaycastVehicle {
public:
    Wheels(btDynamicsWorld& world, btRigidBody& chassis, const btVehicleTuning& tuning)
        : RaysHolder{GroundRays(world, chassis)}, btRaycastVehicle(tuning, &chassis, &rays) {}

    // A parked (kinematic), disabled or sleeping body stands where it is: no wheel pushes it.
    void updateAction(btCollisionWorld* world, btScalar step) override {
        btRigidBody* body = getRigidBody();
        if (!body->isInWorld() || body->isStaticOrKinematicObject() || !body->isActive()) return;
        if (!started_) settleOnSprings(*body, step);
        btRaycastVehicle::updateAction(world, step);
        tellRest(*body, step);
    }

    // The engine's push goes in at the height of the body's centre, as under a car whose weight
    // sits low: at the tyres, the hard pull of a game's car would lift its nose off the ground.
    // Bullet's own friction then only holds the wheels sideways and brakes them.
    void updateFriction(btScalar step) override {
        for (int i = 0; i < getNumWheels(); ++i) std::swap(drive_[size_t(i)], getWheelInfo(i).m_engineForce);
        btRaycastVehicle::updateFriction(step);
        btRigidBody& body = *getRigidBody();
        for (int i = 0; i < getNumWheels(); ++i) {
            btWheelInfo& wheel = getWheelInfo(i);
            std::swap(drive_[size_t(i)], wheel.m_engineForce);
            // A tyre pushes along at most twice its grip on the load it carries, as Bullet's own
            // friction reckons it; beyond that it would spin or lock.
            const btScalar most = 2.0f * wheel.m_frictionSlip * wheel.m_wheelsSuspensionForce;
            const btScalar push = std::clamp(wheel.m_engineForce, -most, most);
            if (!wheel.m_raycastInfo.m_isInContact || push == 0) continue;
            const btVector3 axle = -wheel.m_worldTransform.getBasis().getColumn(0);
            const btVector3 along = wheel.m_raycastInfo.m_contactNormalWS.cross(axle).normalized();
            btVector3 at = wheel.m_raycastInfo.m_contactPointWS - body.getCenterOfMassPosition();
            at -= wheel.m_raycastInfo.m_contactNormalWS * at.dot(wheel.m_raycastInfo.m_contactNormalWS);
            body.applyImpulse(along * (push * step), at);
        }
        holdSideways(body, step);
    }

private:
    // Bullet's sideways friction takes out a fifth of a wheel's sliding per step, so a car
    // standing across a slope creeps down it. Braked wheels on the ground hold it still sideways
    // too, as far as their grip allows.
    void holdSideways(btRigidBody& body, btScalar step) {
        int braked = 0;
        for (int i = 0; i < getNumWheels(); ++i)
            if (getWheelInfo(i).m_brake > 0 && getWheelInfo(i).m_raycastInfo.m_isInContact) ++braked;
        if (braked == 0) return;
        const btScalar mass = 1.0f / body.getInvMass();
        for (int i = 0; i < getNumWheels(); ++i) {
            const btWheelInfo& wheel = getWheelInfo(i);
            if (wheel.m_brake <= 0 || !wheel.m_raycastInfo.m_isInContact) continue;
            const btVector3 axle = wheel.m_worldTransform.getBasis().getColumn(0);
            const btScalar slide = body.getLinearVelocity().dot(axle);
            const btScalar most = wheel.m_frictionSlip * wheel.m_wheelsSuspensionForce * step;
            body.applyCentralImpulse(axle * std::clamp(-slide * mass / btScalar(braked), -most, most));
        }
    }

    // Wheels run after Bullet has moved the body, so the springs answer the fall of each step
    // after it: resting, a body leaves a step rising as fast as gravity pulls it down in the next.
    // A body that gets its wheels starts in that state instead of first dropping into its springs.
    void settleOnSprings(btRigidBody& body, btScalar step) {
        started_ = true;
        const btVector3 fall = body.getGravity() * step;
        btTransform pose = body.getWorldTransform();
        pose.setOrigin(pose.getOrigin() - fall * step);
        body.setWorldTransform(pose);
        body.setLinearVelocity(body.getLinearVelocity() - fall);
    }

    // Resting on its springs, a body leaves each step with the speed gravity takes away in the
    // next, so Bullet, which tells rest by speed, would never let it sleep. How far it moved over
    // the step tells instead: Bullet counts its time at rest while it stands still, as a body
    // under its own speed limits would, and starts again when it moves.
    void tellRest(btRigidBody& body, btScalar step) {
        const btTransform& pose = body.getWorldTransform();
        const btScalar most = kRestingSpeed * step;
        const bool still = pose.getOrigin().distance(lastPose_.getOrigin()) < most &&
                           pose.getRotation().angleShortestPath(lastPose_.getRotation()) < most;
        const btScalar limit = still ? std::numeric_limits<btScalar>::infinity() : 0;
        body.setSleepingThresholds(limit, limit);
        lastPose_ = pose;
    }

    bool started_ = false;
    btTransform lastPose_ = btTransform::getIdentity();  // after the step before
    std::array<btScalar, 4> drive_{};  // the engine forces, put aside while Bullet's friction runs
};

}  // namespace

void PhysicsWorld::addVehicle(BodyId chassis, const VehicleDesc& desc) {
    Body* body = find(chassis, "addVehicle");
    if (!body) return;
    if (body->kind != Body::Kind::Box || !body->desc.dynamic || body->desc.trigger) {
        Log::warn("PhysicsWorld: addVehicle on body " + std::to_string(chassis) + ", which is not a dynamic box; ignored");
        return;
    }
    if (body->vehicle) bullet_->world.removeAction(body->vehicle.get());
    btRaycastVehicle::btVehicleTuning tuning;
    tuning.m_suspensionStiffness = desc.stiffness;
    tuning.m_suspensionCompression = desc.compressionDamping;
    tuning.m_suspensionDamping = desc.relaxationDamping;
    tuning.m_maxSuspensionTravelCm = desc.suspensionTravel * 100.0f;
    // Enough to carry the body at any compression its travel allows.
    tuning.m_maxSuspensionForce = std::max(1.0f, desc.stiffness * desc.suspensionTravel * 4.0f) * body->desc.mass;
    auto wheels = std::make_unique<Wheels>(bullet_->world, *body->rigid, tuning);
    wheels->setCoordinateSystem(0, 1, 2);
    const btVector3 down(0, -1, 0), axle(-1, 0, 0);
    for (const float along : {desc.halfWheelbase, -desc.halfWheelbase})
        for (const float side : {-desc.halfTrack, desc.halfTrack}) {
            btWheelInfo& wheel = wheels->addWheel(btVector3(side, desc.mountHeight, along), down, axle,
                                                  desc.suspensionRest, desc.wheelRadius, tuning, along > 0);
            wheel.m_rollInfluence = 0.3f;  // the body leans in a turn, less than a real one would
        }
    bullet_->world.addAction(wheels.get());
    body->vehicle = std::move(wheels);
    wake(*body);
}

bool PhysicsWorld::hasVehicle(BodyId chassis) const {
    const Body* body = at(chassis);
    return body && body->vehicle;
}

void PhysicsWorld::driveVehicle(BodyId chassis, const VehicleControls& controls) {
    Body* body = find(chassis, "driveVehicle");
    if (!body || !body->vehicle) return;
    btRaycastVehicle& vehicle = *body->vehicle;
    const float grip = std::isfinite(controls.grip) ? std::max(controls.grip, 0.0f) : 1.0f;
    const float engineForce = std::isfinite(controls.engineForce) ? controls.engineForce : 0.0f;
    const float brake = std::isfinite(controls.brake) ? std::max(controls.brake, 0.0f) : 0.0f;
    const float steering = std::isfinite(controls.steering) ? controls.steering : 0.0f;
    // A driver's engine force follows the body's speed, which a body falls asleep at a trifle
    // of and wakes at none: new pushes too weak to take it past resting speed within a second
    // leave it asleep.
    const bool pushes = std::abs(engineForce) * btScalar(vehicle.getNumWheels()) * body->rigid->getInvMass() > kRestingSpeed;
    bool changedControls = false;
    for (int i = 0; i < vehicle.getNumWheels(); ++i) {
        btWheelInfo& wheel = vehicle.getWheelInfo(i);
        changedControls = changedControls || wheel.m_frictionSlip != grip || wheel.m_brake != brake ||
                          (wheel.m_bIsFrontWheel && wheel.m_steering != steering) ||
                          (pushes && wheel.m_engineForce != engineForce);
        wheel.m_frictionSlip = grip;
        wheel.m_engineForce = engineForce;
        wheel.m_brake = brake;
        if (wheel.m_bIsFrontWheel) vehicle.setSteeringValue(steering, i);
    }
    // Awake, the body is found at rest as it comes to rest; asleep, only new controls move it.
    if (changedControls && !body->rigid->isActive()) wake(*body);
}

VehicleState PhysicsWorld::vehicleState(BodyId chassis) const {
    VehicleState state;
    const Body* body = find(chassis, "vehicleState");
    if (!body || !body->vehicle) return state;
    const btRaycastVehicle& vehicle = *body->vehicle;
    const btRigidBody& rigid = *body->rigid;
    state.forwardSpeed = rigid.getLinearVelocity().dot(rigid.getWorldTransform().getBasis().getColumn(2));
    state.steering = vehicle.getSteeringValue(0);
    state.wheelSpin = vehicle.getWheelInfo(0).m_rotation;
    state.wheelCount = std::min(vehicle.getNumWheels(), int(state.wheels.size()));
    for (int i = 0; i < state.wheelCount; ++i) {
        const btWheelInfo& info = vehicle.getWheelInfo(i);
        const btVector3& mount = info.m_chassisConnectionPointCS;
        state.wheels[size_t(i)] = {{mount.x(), mount.y(), mount.z()}, info.m_raycastInfo.m_suspensionLength,
                                   info.m_rotation, info.m_steering, info.m_bIsFrontWheel, info.m_raycastInfo.m_isInContact};
        if (info.m_raycastInfo.m_isInContact) ++state.wheelsOnGround;
    }
    return state;
}

}  // namespace kestravel
