// The bodies that are not boxes (capsules for character bodies, height fields for terrain) and
// the single-hit queries: the nearest ray hit and the capsule sweep a character body moves by.
#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

#include <algorithm>
#include <cmath>
#include <limits>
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

constexpr float kSweepMargin = 0.1f;  // beyond Bullet's collision margins

bool isHeightField(const btCollisionObject* object) {
    return object->getCollisionShape()->getShapeType() == TERRAIN_SHAPE_PROXYTYPE;
}

float topOf(const btCollisionObject* object) {
    btVector3 low, high;
    object->getCollisionShape()->getAabb(object->getWorldTransform(), low, high);
    return float(high.y());
}

// The solid bodies whose broadphase bounds meet the box, into `found`: not `ignore`, no height
// field and none lying wholly at or under `floor`.
void bodiesNear(btDbvtBroadphase& broadphase, btNodeStack& stack, std::vector<const btCollisionObject*>& found,
                glm::vec3 low, glm::vec3 high, int ignore, float floor) {
    found.clear();
    const btVector3 from = toBullet(low), to = toBullet(high);
    forEachProxyIn(broadphase, stack, from, to, [&](const btBroadphaseProxy* proxy) {
        if (proxy->m_collisionFilterGroup & kTriggerGroup) return;
        // The tree's boxes run ahead of bodies that moved; a body's own bounds are tighter.
        if (!TestAabbAgainstAabb2(proxy->m_aabbMin, proxy->m_aabbMax, from, to)) return;
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (object->getUserIndex() == ignore || isHeightField(object)) return;
        if (floor > -std::numeric_limits<float>::infinity() && topOf(object) <= floor) return;
        found.push_back(object);
    });
}

struct HeightSample {
    float height;
    glm::vec3 normal;
};

// Bilinear in the cell holding (x, z), measured from the field's corner, with the normal of the
// bilinear patch there; none outside the field.
std::optional<HeightSample> sampleHeights(const std::vector<float>& heights, int columns, int rows, glm::vec2 spacing,
                                          float x, float z) {
    const float fx = x / spacing.x, fz = z / spacing.y;
    if (!(fx >= 0 && fz >= 0 && fx <= float(columns - 1) && fz <= float(rows - 1))) return std::nullopt;
    const int x0 = std::min(int(fx), columns - 2), z0 = std::min(int(fz), rows - 2);
    const float tx = fx - float(x0), tz = fz - float(z0);
    auto h = [&](int ix, int iz) { return heights[size_t(iz) * size_t(columns) + size_t(ix)]; };
    const float h00 = h(x0, z0), h10 = h(x0 + 1, z0), h01 = h(x0, z0 + 1), h11 = h(x0 + 1, z0 + 1);
    const float near = h00 + (h10 - h00) * tx, far = h01 + (h11 - h01) * tx;
    const float slopeX = ((h10 - h00) * (1 - tz) + (h11 - h01) * tz) / spacing.x;
    const float slopeZ = (far - near) / spacing.y;
    return HeightSample{near + (far - near) * tz, glm::normalize(glm::vec3(-slopeX, 1, -slopeZ))};
}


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
    body->columns = desc.columns;
    body->rows = desc.rows;
    body->spacing = desc.spacing;
    const auto [lo, hi] = std::minmax_element(body->heights.begin(), body->heights.end());
    const float low = *lo, high = std::max(*hi, *lo + 1e-3f);
    auto shape = std::make_unique<btHeightfieldTerrainShape>(desc.columns, desc.rows, body->heights.data(), 1.0f,
                                                             low, high, 1, PHY_FLOAT, false);
    shape->setLocalScaling(btVector3(desc.spacing.x, 1, desc.spacing.y));
    body->shape = std::move(shape);
    // Bullet centres the field on its bounds: the middle of the rectangle, halfway up.
    body->desc.position = desc.origin + glm::vec3((desc.columns - 1) * desc.spacing.x * 0.5f, (low + high) * 0.5f,
                                                  (desc.rows - 1) * desc.spacing.y * 0.5f);
    body->corner = desc.origin - body->desc.position;
    body->desc.userData = desc.userData;
    const BodyId id = insert(std::move(body));
    bullet_->heightFields.push_back(id);
    return id;
}

std::optional<PhysicsHit> PhysicsWorld::rayCast(glm::vec3 from, glm::vec3 to) const {
    refreshMovedBounds();
    if (!std::isfinite(glm::dot(from, to)) || from == to) return std::nullopt;
    NearestRay ray(toBullet(from), toBullet(to));
    bullet_->world.rayTest(ray.m_rayFromWorld, ray.m_rayToWorld, ray);
    if (!ray.hasHit()) return std::nullopt;
    return PhysicsHit{ray.m_collisionObject->getUserIndex(), toGlm(ray.m_hitPointWorld),
                      toGlm(ray.m_hitNormalWorld.normalized()), float(ray.m_closestHitFraction)};
}

std::optional<PhysicsHit> PhysicsWorld::sweepCapsule(float radius, float height, glm::vec3 from, glm::vec3 to,
                                                     BodyId ignore, float floor) const {
    refreshMovedBounds();
    if (!std::isfinite(glm::dot(from, to)) || from == to) return std::nullopt;
    const glm::vec3 reach = glm::vec3(radius, std::max(radius, height * 0.5f), radius) + kSweepMargin;
    std::vector<const btCollisionObject*>& near = bullet_->found;
    bodiesNear(bullet_->broadphase, bullet_->treeStack, near, glm::min(from, to) - reach, glm::max(from, to) + reach,
               ignore, floor);
    if (near.empty()) return std::nullopt;
    btCapsuleShape capsule(radius, std::max(0.0f, height - 2 * radius));
    const btTransform start(btQuaternion::getIdentity(), toBullet(from));
    const btTransform end(btQuaternion::getIdentity(), toBullet(to));
    SweepCallback sweep(start.getOrigin(), end.getOrigin(), ignore);
    for (const btCollisionObject* object : near)
        btCollisionWorld::objectQuerySingle(&capsule, start, end, const_cast<btCollisionObject*>(object),
                                            object->getCollisionShape(), object->getWorldTransform(), sweep, 0);
    if (!sweep.hasHit()) return std::nullopt;
    return PhysicsHit{sweep.m_hitCollisionObject->getUserIndex(), toGlm(sweep.m_hitPointWorld),
                      toGlm(sweep.m_hitNormalWorld.normalized()), float(sweep.m_closestHitFraction)};
}

bool PhysicsWorld::anyBodyNear(glm::vec3 low, glm::vec3 high, BodyId ignore, float floor) const {
    refreshMovedBounds();
    bodiesNear(bullet_->broadphase, bullet_->treeStack, bullet_->found, low, high, ignore, floor);
    return !bullet_->found.empty();
}

std::optional<float> PhysicsWorld::groundFloor(glm::vec3 low, glm::vec3 high) const {
    if (!std::isfinite(glm::dot(low, low) + glm::dot(high, high))) return std::nullopt;
    std::optional<float> floor;
    for (const BodyId id : bullet_->heightFields) {
        const Body* body = find(id, "groundFloor");
        if (!body || !body->enabled) continue;
        const glm::vec3 corner = toGlm(body->rigid->getWorldTransform().getOrigin()) + body->corner;
        const float x0 = (low.x - corner.x) / body->spacing.x, x1 = (high.x - corner.x) / body->spacing.x;
        const float z0 = (low.z - corner.z) / body->spacing.y, z1 = (high.z - corner.z) / body->spacing.y;
        if (!(x0 >= 0 && z0 >= 0 && x1 <= float(body->columns - 1) && z1 <= float(body->rows - 1))) continue;
        // Between its samples the ground never dips below the lowest of them.
        float lowest = std::numeric_limits<float>::infinity();
        for (int z = int(z0); z <= int(std::ceil(z1)); ++z)
            for (int x = int(x0); x <= int(std::ceil(x1)); ++x)
                lowest = std::min(lowest, body->heights[size_t(z) * size_t(body->columns) + size_t(x)]);
        floor = std::max(floor.value_or(lowest + corner.y), lowest + corner.y);
    }
    return floor;
}

std::optional<PhysicsHit> PhysicsWorld::heightFieldBelow(glm::vec3 point) const {
    refreshMovedBounds();
    if (!std::isfinite(point.x) || !std::isfinite(point.z)) return std::nullopt;
    std::optional<PhysicsHit> best;
    for (const BodyId id : bullet_->heightFields) {
        const Body* body = find(id, "heightFieldBelow");
        if (!body || !body->enabled) continue;
        const glm::vec3 corner = toGlm(body->rigid->getWorldTransform().getOrigin()) + body->corner;
        const auto sample = sampleHeights(body->heights, body->columns, body->rows, body->spacing,
                                          point.x - corner.x, point.z - corner.z);
        if (!sample) continue;
        const PhysicsHit hit{id, {point.x, corner.y + sample->height, point.z},
                             sample->normal, 0};
        if (!best || hit.point.y > best->point.y) best = hit;
    }
    return best;
}

}  // namespace kestravel
