#include "platform/physics/SettledGrid.h"

#include <BulletCollision/BroadphaseCollision/btBroadphaseProxy.h>
#include <BulletCollision/CollisionDispatch/btCollisionObject.h>
#include <BulletCollision/CollisionShapes/btCollisionShape.h>

#include <limits>

namespace kestravel {

namespace {
constexpr float kLargeSpan = 64;  // wider than this along x or z: one by one, not in the grid
constexpr float kSmallestCell = 4;
constexpr int kMostCells = 32;  // along x and along z

bool solidNonField(const btBroadphaseProxy& proxy) {
    if (proxy.m_collisionFilterGroup & btBroadphaseProxy::SensorTrigger) return false;
    const auto* object = static_cast<const btCollisionObject*>(proxy.m_clientObject);
    return object->getCollisionShape()->getShapeType() != TERRAIN_SHAPE_PROXYTYPE;
}
}  // namespace

btBroadphaseProxy* TrackedBroadphase::createProxy(const btVector3& low, const btVector3& high, int shapeType,
                                                  void* user, int group, int mask, btDispatcher* d) {
    ++revision_;
    return btDbvtBroadphase::createProxy(low, high, shapeType, user, group, mask, d);
}

// A proxy of the fixed set that moves goes to the moving set; proxies that stood still long
// enough go the other way while the pairs are searched.
void TrackedBroadphase::setAabb(btBroadphaseProxy* proxy, const btVector3& low, const btVector3& high,
                                btDispatcher* d) {
    ++revision_;
    if (static_cast<btDbvtProxy*>(proxy)->stage == STAGECOUNT) ++fixedGeneration_;
    btDbvtBroadphase::setAabb(proxy, low, high, d);
}

void TrackedBroadphase::destroyProxy(btBroadphaseProxy* proxy, btDispatcher* d) {
    ++revision_;
    if (static_cast<btDbvtProxy*>(proxy)->stage == STAGECOUNT) ++fixedGeneration_;
    btDbvtBroadphase::destroyProxy(proxy, d);
}

void TrackedBroadphase::calculateOverlappingPairs(btDispatcher* d) {
    if (m_stageRoots[(m_stageCurrent + 1) % STAGECOUNT]) ++fixedGeneration_;
    btDbvtBroadphase::calculateOverlappingPairs(d);
}

void TrackedBroadphase::resetPool(btDispatcher* d) {
    ++revision_;
    ++fixedGeneration_;
    btDbvtBroadphase::resetPool(d);
}

void SettledGrid::rebuild(const TrackedBroadphase& broadphase) {
    generation_ = broadphase.fixedGeneration();
    large_.clear();
    entries_.clear();
    float lowX = std::numeric_limits<float>::infinity(), lowZ = lowX, highX = -lowX, highZ = -lowX;
    for (const btDbvtProxy* p = broadphase.m_stageRoots[btDbvtBroadphase::STAGECOUNT]; p; p = p->links[1]) {
        if (!solidNonField(*p)) continue;
        const Entry e{p, p->m_aabbMin, p->m_aabbMax, 0, 0};
        if (e.high.x() - e.low.x() > kLargeSpan || e.high.z() - e.low.z() > kLargeSpan) {
            large_.push_back(e);
            continue;
        }
        entries_.push_back(e);
        lowX = std::min(lowX, float(e.low.x()));
        lowZ = std::min(lowZ, float(e.low.z()));
        highX = std::max(highX, float(e.high.x()));
        highZ = std::max(highZ, float(e.high.z()));
    }
    if (entries_.empty()) return;
    cell_ = std::max({kSmallestCell, (highX - lowX) / kMostCells, (highZ - lowZ) / kMostCells});
    originX_ = lowX;
    originZ_ = lowZ;
    columns_ = std::clamp(int((highX - lowX) / cell_) + 1, 1, kMostCells + 1);
    rows_ = std::clamp(int((highZ - lowZ) / cell_) + 1, 1, kMostCells + 1);

    // Counted, summed, then filled: each entry goes into every cell its bounds cover.
    cellStart_.assign(size_t(columns_) * size_t(rows_) + 1, 0);
    for (Entry& e : entries_) {
        e.x0 = column(float(e.low.x()));
        e.z0 = row(float(e.low.z()));
        for (int z = e.z0; z <= row(float(e.high.z())); ++z)
            for (int x = e.x0; x <= column(float(e.high.x())); ++x) ++cellStart_[size_t(z * columns_ + x) + 1];
    }
    for (size_t i = 1; i < cellStart_.size(); ++i) cellStart_[i] += cellStart_[i - 1];
    cellEntries_.resize(size_t(cellStart_.back()));
    std::vector<int>& next = fill_;
    next.assign(cellStart_.begin(), cellStart_.end() - 1);
    for (size_t i = 0; i < entries_.size(); ++i) {
        const Entry& e = entries_[i];
        for (int z = e.z0; z <= row(float(e.high.z())); ++z)
            for (int x = e.x0; x <= column(float(e.high.x())); ++x)
                cellEntries_[size_t(next[size_t(z * columns_ + x)]++)] = int(i);
    }
}

}  // namespace kestravel
