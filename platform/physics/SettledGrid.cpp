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
constexpr int kNoEntry = std::numeric_limits<int>::min();

bool isLarge(const btVector3& low, const btVector3& high) {
    return high.x() - low.x() > kLargeSpan || high.z() - low.z() > kLargeSpan;
}

bool solidNonField(const btBroadphaseProxy& proxy) {
    if (proxy.m_collisionFilterGroup & btBroadphaseProxy::SensorTrigger) return false;
    const auto* object = static_cast<const btCollisionObject*>(proxy.m_clientObject);
    return object->getCollisionShape()->getShapeType() != TERRAIN_SHAPE_PROXYTYPE;
}
}  // namespace

btBroadphaseProxy* TrackedBroadphase::createProxy(const btVector3& low, const btVector3& high, int shapeType,
                                                  void* user, int group, int mask, btDispatcher* d) {
    ++revision_;
    return PhysicsBroadphase::createProxy(low, high, shapeType, user, group, mask, d);
}

// A simulated proxy of the fixed set that moves goes to the moving set; one moved by code stays
// and is logged. Proxies that stood still long enough join the fixed set while the pairs are
// searched.
void TrackedBroadphase::setAabb(btBroadphaseProxy* proxy, const btVector3& low, const btVector3& high,
                                btDispatcher* d) {
    ++revision_;
    auto* moved = static_cast<btDbvtProxy*>(proxy);
    const bool wasFixed = moved->stage == STAGECOUNT;
    PhysicsBroadphase::setAabb(proxy, low, high, d);
    if (!wasFixed) return;
    ++fixedGeneration_;
    if (moved->stage != STAGECOUNT || movesInFixedSet_.size() >= kMostLoggedMoves) membersChanged();
    else movesInFixedSet_.push_back(moved);
}

void TrackedBroadphase::destroyProxy(btBroadphaseProxy* proxy, btDispatcher* d) {
    ++revision_;
    if (static_cast<btDbvtProxy*>(proxy)->stage == STAGECOUNT) {
        ++fixedGeneration_;
        membersChanged();
    }
    PhysicsBroadphase::destroyProxy(proxy, d);
}

void TrackedBroadphase::calculateOverlappingPairs(btDispatcher* d) {
    if (m_stageRoots[(m_stageCurrent + 1) % STAGECOUNT]) {
        ++fixedGeneration_;
        membersChanged();
    }
    PhysicsBroadphase::calculateOverlappingPairs(d);
}

void TrackedBroadphase::resetPool(btDispatcher* d) {
    ++revision_;
    ++fixedGeneration_;
    membersChanged();
    PhysicsBroadphase::resetPool(d);
}

void TrackedBroadphase::membersChanged() {
    ++membersGeneration_;
    movesInFixedSet_.clear();
}

bool SettledGrid::sameCells(const Entry& e, const btVector3& low, const btVector3& high) const {
    return column(float(low.x())) == e.x0 && row(float(low.z())) == e.z0 &&
           column(float(high.x())) == column(float(e.high.x())) && row(float(high.z())) == row(float(e.high.z()));
}

bool SettledGrid::followMoves(TrackedBroadphase& broadphase) {
    std::vector<const btDbvtProxy*>& moves = broadphase.movesInFixedSet();
    bool followed = true;
    for (const btDbvtProxy* proxy : moves) {
        const size_t id = size_t(proxy->m_uniqueId);
        const int at = id < entryOf_.size() ? entryOf_[id] : kNoEntry;
        if (at == kNoEntry) continue;  // a trigger or a height field: never in the grid
        Entry& e = at >= 0 ? entries_[size_t(at)] : large_[size_t(~at)];
        const bool stays = at >= 0 ? !isLarge(proxy->m_aabbMin, proxy->m_aabbMax) &&
                                         sameCells(e, proxy->m_aabbMin, proxy->m_aabbMax)
                                   : isLarge(proxy->m_aabbMin, proxy->m_aabbMax);
        if (!stays) {
            followed = false;
            break;
        }
        e.low = proxy->m_aabbMin;
        e.high = proxy->m_aabbMax;
    }
    moves.clear();
    return followed;
}

void SettledGrid::rebuild(TrackedBroadphase& broadphase) {
    generation_ = broadphase.membersGeneration();
    broadphase.movesInFixedSet().clear();  // the bounds are read as they stand now
    large_.clear();
    entries_.clear();
    entryOf_.clear();
    float lowX = std::numeric_limits<float>::infinity(), lowZ = lowX, highX = -lowX, highZ = -lowX;
    for (const btDbvtProxy* p = broadphase.m_stageRoots[btDbvtBroadphase::STAGECOUNT]; p; p = p->links[1]) {
        if (!solidNonField(*p)) continue;
        const Entry e{p, p->m_aabbMin, p->m_aabbMax, 0, 0};
        const size_t id = size_t(p->m_uniqueId);
        if (id >= entryOf_.size()) entryOf_.resize(id + 1, kNoEntry);
        if (isLarge(e.low, e.high)) {
            entryOf_[id] = ~int(large_.size());
            large_.push_back(e);
            continue;
        }
        entryOf_[id] = int(entries_.size());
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
