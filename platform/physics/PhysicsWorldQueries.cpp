// What a character body asks of the world as it moves: the capsule sweep, whether any body is
// near a move, and the height fields under it.
#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/physics/PhysicsConvert.h"
#include "platform/physics/PhysicsWorldBodies.h"

namespace kestravel {

namespace {

constexpr int kTriggerGroup = btBroadphaseProxy::SensorTrigger;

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
// field and none lying wholly at or under `floor`. Those that moved lately come from the
// broadphase's moving tree, the settled ones from its fixed set's grid.
void bodiesNear(TrackedBroadphase& broadphase, btNodeStack& stack, std::vector<const btCollisionObject*>& found,
                glm::vec3 low, glm::vec3 high, int ignore, float floor) {
    found.clear();
    const btVector3 from = toBullet(low), to = toBullet(high);
    auto take = [&](const btBroadphaseProxy* proxy) {
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (object->getUserIndex() == ignore) return;
        if (floor > -std::numeric_limits<float>::infinity() && topOf(object) <= floor) return;
        found.push_back(object);
    };
    forEachProxyInTree(broadphase.m_sets[0], stack, from, to, [&](const btBroadphaseProxy* proxy) {
        if (proxy->m_collisionFilterGroup & kTriggerGroup) return;
        // The tree's boxes run ahead of bodies that moved; a body's own bounds are tighter.
        if (!TestAabbAgainstAabb2(proxy->m_aabbMin, proxy->m_aabbMax, from, to)) return;
        if (isHeightField(static_cast<const btCollisionObject*>(proxy->m_clientObject))) return;
        take(proxy);
    });
    broadphase.forEachSettledIn(from, to, take);
}

// A convex cast meets what comes within a thousandth of the capsule; this is far beyond that.
constexpr float kClearance = 0.01f;
constexpr float kUpright = 1e-5f;  // how far from vertical a body's up axis may lean to count as upright

// Whether the 2D segment from a to b meets the rectangle of these half sizes around the origin.
bool segmentMeetsRectangle(btScalar ax, btScalar az, btScalar bx, btScalar bz, btScalar halfX, btScalar halfZ) {
    btScalar enter = 0, leave = 1;
    auto clip = [&](btScalar start, btScalar delta, btScalar half) {
        if (std::abs(delta) < 1e-12f) return std::abs(start) <= half;
        btScalar t0 = (-half - start) / delta, t1 = (half - start) / delta;
        if (t0 > t1) std::swap(t0, t1);
        enter = std::max(enter, t0);
        leave = std::min(leave, t1);
        return enter <= leave;
    };
    return clip(ax, bx - ax, halfX) && clip(az, bz - az, halfZ);
}

// Whether an upright capsule of `radius` whose centre goes from `from` to `to` surely keeps more
// than kClearance from the body, so that the cast would meet nothing: seen from above, its path
// keeps that far from the outline of an upright capsule or of a box turned only about the
// vertical. Anything else is left to the cast.
bool surelyClear(const btCollisionObject& object, btScalar radius, const btVector3& from, const btVector3& to) {
    const btMatrix3x3& basis = object.getWorldTransform().getBasis();
    const bool upright = std::abs(basis[0][1]) < kUpright && std::abs(basis[2][1]) < kUpright &&
                         std::abs(basis[1][0]) < kUpright && std::abs(basis[1][2]) < kUpright;
    if (!upright) return false;
    const btVector3& centre = object.getWorldTransform().getOrigin();
    const btCollisionShape& shape = *object.getCollisionShape();
    const btVector3 a = from - centre, b = to - centre;
    if (shape.getShapeType() == CAPSULE_SHAPE_PROXYTYPE) {
        const auto& other = static_cast<const btCapsuleShape&>(shape);
        if (other.getUpAxis() != 1) return false;
        // The distance across from the other's axis to the path.
        const btVector3 path(b.x() - a.x(), 0, b.z() - a.z());
        const btScalar length2 = path.length2();
        const btScalar along = -(a.x() * path.x() + a.z() * path.z());
        const btScalar t = length2 > 0 ? std::clamp(along / length2, btScalar(0), btScalar(1)) : 0;
        const btScalar x = a.x() + path.x() * t, z = a.z() + path.z() * t;
        const btScalar apart = radius + other.getRadius() + kClearance;
        return x * x + z * z > apart * apart;
    }
    if (shape.getShapeType() == BOX_SHAPE_PROXYTYPE) {
        const btVector3 half = static_cast<const btBoxShape&>(shape).getHalfExtentsWithMargin();
        const btScalar grown = radius + kClearance;
        // In the box's own frame: its x and z axes are the basis' first and third columns.
        auto local = [&](const btVector3& p, int axis) { return basis[0][axis] * p.x() + basis[2][axis] * p.z(); };
        return !segmentMeetsRectangle(local(a, 0), local(a, 2), local(b, 0), local(b, 2), half.x() + grown,
                                      half.z() + grown);
    }
    return false;
}

// The candidates of a box inside the last near query's box, asked with the same body left out
// and the same floor while no proxy has changed: those of its candidates whose bounds meet the
// box, which are exactly what searching the box would find. False when that does not hold.
template <class NearQuery>
bool candidatesFromLastNear(const NearQuery& last, const TrackedBroadphase& broadphase,
                            std::vector<const btCollisionObject*>& found, glm::vec3 low, glm::vec3 high, int ignore,
                            float floor) {
    const btVector3 from = toBullet(low), to = toBullet(high);
    if (last.revision != broadphase.revision() || last.ignore != ignore || !(last.floor == floor)) return false;
    if (!(from.x() >= last.low.x() && from.y() >= last.low.y() && from.z() >= last.low.z() &&
          to.x() <= last.high.x() && to.y() <= last.high.y() && to.z() <= last.high.z()))
        return false;
    found.clear();
    for (const btCollisionObject* object : last.found) {
        const btBroadphaseProxy& proxy = *object->getBroadphaseHandle();
        if (TestAabbAgainstAabb2(proxy.m_aabbMin, proxy.m_aabbMax, from, to)) found.push_back(object);
    }
    return true;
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

std::optional<PhysicsHit> PhysicsWorld::sweepCapsule(float radius, float height, glm::vec3 from, glm::vec3 to,
                                                     BodyId ignore, float floor, SweepMemo* memo) const {
    refreshMovedBounds();
    if (!std::isfinite(glm::dot(from, to)) || from == to) return std::nullopt;
    const glm::vec3 reach = glm::vec3(radius, std::max(radius, height * 0.5f), radius) + kSweepMargin;
    const glm::vec3 low = glm::min(from, to) - reach, high = glm::max(from, to) + reach;
    std::vector<const btCollisionObject*>& near = bullet_->found;
    if (!candidatesFromLastNear(bullet_->lastNear, bullet_->broadphase, near, low, high, ignore, floor))
        bodiesNear(bullet_->broadphase, bullet_->treeStack, near, low, high, ignore, floor);
    if (near.empty()) return std::nullopt;
    // Bodies of the broadphase's fixed set have not changed while its members stay the same.
    const bool settled = std::all_of(near.begin(), near.end(), [](const btCollisionObject* object) {
        return static_cast<const btDbvtProxy*>(object->getBroadphaseHandle())->stage == btDbvtBroadphase::STAGECOUNT;
    });
    const unsigned generation = settled ? bullet_->broadphase.fixedGeneration() : 0;
    if (memo && generation && memo->generation == generation && memo->radius == radius && memo->height == height &&
        memo->from == from && memo->to == to && memo->ignore == ignore && memo->floor == floor)
        return memo->hit;
    btCapsuleShape capsule(radius, std::max(0.0f, height - 2 * radius));
    const btTransform start(btQuaternion::getIdentity(), toBullet(from));
    const btTransform end(btQuaternion::getIdentity(), toBullet(to));
    SweepCallback sweep(start.getOrigin(), end.getOrigin(), ignore);
    for (const btCollisionObject* object : near) {
        if (surelyClear(*object, radius, start.getOrigin(), end.getOrigin())) continue;
        btCollisionWorld::objectQuerySingle(&capsule, start, end, const_cast<btCollisionObject*>(object),
                                            object->getCollisionShape(), object->getWorldTransform(), sweep, 0);
    }
    std::optional<PhysicsHit> hit;
    if (sweep.hasHit())
        hit = PhysicsHit{sweep.m_hitCollisionObject->getUserIndex(), toGlm(sweep.m_hitPointWorld),
                         toGlm(sweep.m_hitNormalWorld.normalized()), float(sweep.m_closestHitFraction)};
    if (memo) *memo = SweepMemo{radius, height, floor, from, to, ignore, generation, hit};
    return hit;
}

bool PhysicsWorld::anyBodyNear(glm::vec3 low, glm::vec3 high, BodyId ignore, float floor) const {
    refreshMovedBounds();
    PhysicsWorld::Bullet::NearQuery& last = bullet_->lastNear;
    bodiesNear(bullet_->broadphase, bullet_->treeStack, last.found, low, high, ignore, floor);
    last.low = toBullet(low);
    last.high = toBullet(high);
    last.ignore = ignore;
    last.floor = floor;
    last.revision = bullet_->broadphase.revision();
    return !last.found.empty();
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
