// The bodies that are not boxes (capsules for character bodies, height fields for terrain) and
// the single-hit queries: the nearest ray hit and the capsule sweep a character body moves by.
#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/app/Log.h"
#include "platform/physics/PhysicsConvert.h"
#include "platform/physics/PhysicsWorldBodies.h"

namespace {

constexpr int kTriggerGroup = btBroadphaseProxy::SensorTrigger;

struct NearestRay : btCollisionWorld::ClosestRayResultCallback {
    NearestRay(const btVector3& from, const btVector3& to) : ClosestRayResultCallback(from, to) {
        m_collisionFilterGroup = btBroadphaseProxy::DefaultFilter;
        m_collisionFilterMask = btBroadphaseProxy::AllFilter & ~kTriggerGroup;
    }
};

// Skips the sweeping body itself and contacts whose surface faces along the motion: the capsule
// touches them already and is leaving, which must not stop it.
struct SweepCallback : btCollisionWorld::ClosestConvexResultCallback {
    SweepCallback(const btVector3& from, const btVector3& to, int ignore)
        : ClosestConvexResultCallback(from, to), ignore(ignore), motion(to - from) {
        m_collisionFilterGroup = btBroadphaseProxy::DefaultFilter;
        m_collisionFilterMask = btBroadphaseProxy::AllFilter & ~kTriggerGroup;
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool normalInWorldSpace) override {
        if (result.m_hitCollisionObject->getUserIndex() == ignore) return 1;
        btVector3 normal = normalInWorldSpace ? result.m_hitNormalLocal
                                              : result.m_hitCollisionObject->getWorldTransform().getBasis() *
                                                    result.m_hitNormalLocal;
        if (normal.dot(motion) >= 0) return 1;
        return ClosestConvexResultCallback::addSingleResult(result, true);
    }
    int ignore;
    btVector3 motion;
};

bool usable(float v) { return std::isfinite(v) && v > 0; }

}  // namespace

BodyId PhysicsWorld::addCapsule(float radius, float height, glm::vec3 centre, uint64_t userData) {
    if (!usable(radius) || !std::isfinite(height)) {
        Log::warn("PhysicsWorld: capsule radius must be positive; using 0.5");
        radius = 0.5f;
    }
    auto body = std::make_unique<Body>();
    body->kind = Body::Kind::Capsule;
    body->desc.position = centre;
    body->desc.userData = userData;
    // Bullet's height is the straight part between the two half spheres.
    body->shape = std::make_unique<btCapsuleShape>(radius, std::max(0.0f, height - 2 * radius));
    return insert(std::move(body));
}

BodyId PhysicsWorld::addHeightField(HeightFieldDesc desc) {
    if (desc.columns < 2 || desc.rows < 2 || desc.heights.size() != size_t(desc.columns) * size_t(desc.rows) ||
        !usable(desc.spacing.x) || !usable(desc.spacing.y)) {
        Log::warn("PhysicsWorld: a height field needs at least 2 x 2 samples, all given, and positive spacing");
        return 0;
    }
    auto body = std::make_unique<Body>();
    body->kind = Body::Kind::HeightField;
    body->heights = std::move(desc.heights);
    const auto [lo, hi] = std::minmax_element(body->heights.begin(), body->heights.end());
    const float low = *lo, high = std::max(*hi, *lo + 1e-3f);
    auto shape = std::make_unique<btHeightfieldTerrainShape>(desc.columns, desc.rows, body->heights.data(), 1.0f,
                                                             low, high, 1, PHY_FLOAT, false);
    shape->setLocalScaling(btVector3(desc.spacing.x, 1, desc.spacing.y));
    body->shape = std::move(shape);
    // Bullet centres the field on its bounds: the middle of the rectangle, halfway up.
    body->desc.position = desc.origin + glm::vec3((desc.columns - 1) * desc.spacing.x * 0.5f, (low + high) * 0.5f,
                                                  (desc.rows - 1) * desc.spacing.y * 0.5f);
    body->desc.userData = desc.userData;
    return insert(std::move(body));
}

std::optional<PhysicsHit> PhysicsWorld::rayCast(glm::vec3 from, glm::vec3 to) const {
    if (!std::isfinite(glm::dot(from, to)) || from == to) return std::nullopt;
    NearestRay ray(toBullet(from), toBullet(to));
    bullet_->world.rayTest(ray.m_rayFromWorld, ray.m_rayToWorld, ray);
    if (!ray.hasHit()) return std::nullopt;
    return PhysicsHit{ray.m_collisionObject->getUserIndex(), toGlm(ray.m_hitPointWorld),
                      toGlm(ray.m_hitNormalWorld.normalized()), float(ray.m_closestHitFraction)};
}

std::optional<PhysicsHit> PhysicsWorld::sweepCapsule(float radius, float height, glm::vec3 from, glm::vec3 to,
                                                     BodyId ignore) const {
    if (!std::isfinite(glm::dot(from, to)) || from == to) return std::nullopt;
    btCapsuleShape capsule(radius, std::max(0.0f, height - 2 * radius));
    const btTransform start(btQuaternion::getIdentity(), toBullet(from));
    const btTransform end(btQuaternion::getIdentity(), toBullet(to));
    SweepCallback sweep(start.getOrigin(), end.getOrigin(), ignore);
    bullet_->world.convexSweepTest(&capsule, start, end, sweep);
    if (!sweep.hasHit()) return std::nullopt;
    return PhysicsHit{sweep.m_hitCollisionObject->getUserIndex(), toGlm(sweep.m_hitPointWorld),
                      toGlm(sweep.m_hitNormalWorld.normalized()), float(sweep.m_closestHitFraction)};
}
