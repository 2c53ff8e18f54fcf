// The bodies that are not boxes (capsules for character bodies, height fields for terrain) and
// the nearest ray hit.
#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/app/Log.h"
#include "platform/physics/PhysicsConvert.h"
#include "platform/physics/PhysicsWorldBodies.h"

namespace kestravel {

namespace {

constexpr int kTriggerGroup = btBroadphaseProxy::SensorTrigger;

struct NearestRay : btCollisionWorld::ClosestRayResultCallback {
    NearestRay(const btVector3& from, const btVector3& to) : ClosestRayResultCallback(from, to) {
        m_collisionFilterGroup = btBroadphaseProxy::DefaultFilter;
        // Leaves trigger volumes out, so a ray passes through them to the solid body behind.
        m_collisionFilterMask = btBroadphaseProxy::AllFilter & ~kTriggerGroup;
    }
};

// False for NaN and infinity as well as for zero and negatives.
bool usable(float v) { return std::isfinite(v) && v > 0; }

}  // namespace

// The height counts both caps: radius 0.5 and height 2 leave a straight part of 1, and a height
// under twice the radius gives a plain sphere.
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

// Returns 0, with nothing inserted, when the description is rejected. The product of columns and
// rows is taken in size_t so that large counts don't overflow int.
BodyId PhysicsWorld::addHeightField(HeightFieldDesc desc) {
    if (desc.columns < 2 || desc.rows < 2 || desc.heights.size() != size_t(desc.columns) * size_t(desc.rows) ||
        !usable(desc.spacing.x) || !usable(desc.spacing.y)) {
        Log::warn("PhysicsWorld: a height field needs at least 2 x 2 samples, all given, and positive spacing");
        return 0;
    }
    auto body = std::make_unique<Body>();
    body->kind = Body::Kind::HeightField;
    // Moved into the body before the shape is made: Bullet keeps a pointer to these samples
    // instead of copying them, so they must live, unresized, as long as the shape.
    body->heights = std::move(desc.heights);
    body->columns = desc.columns;
    body->rows = desc.rows;
    body->spacing = desc.spacing;
    const auto [lo, hi] = std::minmax_element(body->heights.begin(), body->heights.end());
    // A flat field still gets a little thickness: all samples at 5 give the range 5 to 5.001.
    const float low = *lo, high = std::max(*hi, *lo + 1e-3f);
    auto shape = std::make_unique<btHeightfieldTerrainShape>(desc.columns, desc.rows, body->heights.data(), 1.0f,
                                                             low, high, 1, PHY_FLOAT, false);
    // Samples lie one unit apart in the shape, so x and z are stretched to the spacing; y stays 1
    // because the heights are used as given.
    shape->setLocalScaling(btVector3(desc.spacing.x, 1, desc.spacing.y));
    body->shape = std::move(shape);
    // Bullet centres the field on its bounds: the middle of the rectangle, halfway up.
    body->desc.position = desc.origin + glm::vec3((desc.columns - 1) * desc.spacing.x * 0.5f, (low + high) * 0.5f,
                                                  (desc.rows - 1) * desc.spacing.y * 0.5f);
    // Leads from the body's centre back to the origin: 3 columns spaced 2 apart put the centre 2
    // along x, so corner.x is -2.
    body->corner = desc.origin - body->desc.position;
    body->desc.userData = desc.userData;
    const BodyId id = insert(std::move(body));
    bullet_->heightFields.push_back(id);
    return id;
}

std::optional<PhysicsHit> PhysicsWorld::rayCast(glm::vec3 from, glm::vec3 to) const {
    refreshMovedBounds();
    // A NaN or infinite coordinate makes the dot product non-finite, so one test covers all six;
    // equal ends give no direction to cast along.
    if (!std::isfinite(glm::dot(from, to)) || from == to) return std::nullopt;
    NearestRay ray(toBullet(from), toBullet(to));
    bullet_->world.rayTest(ray.m_rayFromWorld, ray.m_rayToWorld, ray);
    if (!ray.hasHit()) return std::nullopt;
    // The fraction runs from 0 at the start to 1 at the end.
    return PhysicsHit{ray.m_collisionObject->getUserIndex(), toGlm(ray.m_hitPointWorld),
                      toGlm(ray.m_hitNormalWorld.normalized()), float(ray.m_closestHitFraction)};
}

}  // namespace kestravel
