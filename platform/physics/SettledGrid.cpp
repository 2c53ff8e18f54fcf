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
constexpr size_t kCellRoom = 16;  // entries a cell has room for beyond what it holds when made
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

// A simulated proxy of the fixed set that moves goes to the moving set; one moved by code stays,
// and the grid follows it. Proxies that stood still long enough join the fixed set while the
// pairs are searched.
void TrackedBroadphase::setAabb(btBroadphaseProxy* proxy, const btVector3& low, const btVector3& high,
                                btDispatcher* d) {
    ++revision_;
    auto* moved = static_cast<btDbvtProxy*>(proxy);
    const bool wasFixed = moved->stage == STAGECOUNT;
    PhysicsBroadphase::setAabb(proxy, low, high, d);
    if (!wasFixed) return;
    ++fixedGeneration_;
    if (moved->stage != STAGECOUNT) ++membersGeneration_;
    else if (settled_.madeFor(membersGeneration_)) settled_.moved(*moved);
}

void TrackedBroadphase::destroyProxy(btBroadphaseProxy* proxy, btDispatcher* d) {
    ++revision_;
    if (static_cast<btDbvtProxy*>(proxy)->stage == STAGECOUNT) {
        ++fixedGeneration_;
        ++membersGeneration_;
    }
    PhysicsBroadphase::destroyProxy(proxy, d);
}

void TrackedBroadphase::calculateOverlappingPairs(btDispatcher* d) {
    if (m_stageRoots[(m_stageCurrent + 1) % STAGECOUNT]) {
        ++fixedGeneration_;
        ++membersGeneration_;
    }
    PhysicsBroadphase::calculateOverlappingPairs(d);
}

void TrackedBroadphase::resetPool(btDispatcher* d) {
    ++revision_;
    ++fixedGeneration_;
    ++membersGeneration_;
    PhysicsBroadphase::resetPool(d);
}

void SettledGrid::moved(const btDbvtProxy& proxy) {
    const size_t id = size_t(proxy.m_uniqueId);
    const int at = id < entryOf_.size() ? entryOf_[id] : kNoEntry;
    if (at == kNoEntry) return;  // a trigger or a height field: never in the grid
    if (isLarge(proxy.m_aabbMin, proxy.m_aabbMax) != (at < 0)) {
        generation_ = 0;  // it turned, so that it now belongs in the grid or no longer does
        return;
    }
    Entry& e = at >= 0 ? entries_[size_t(at)] : large_[size_t(~at)];
    e.low = proxy.m_aabbMin;
    e.high = proxy.m_aabbMax;
    if (at < 0) return;
    const Cells now = cellsOf(e.low, e.high);
    if (now == e.cells) return;  // a few steps of a walk mostly stay within one cell
    forEachCell(e.cells, [&](std::vector<int>& cell, int x, int z) {
        if (!now.contain(x, z)) cell.erase(std::lower_bound(cell.begin(), cell.end(), at));
    });
    forEachCell(now, [&](std::vector<int>& cell, int x, int z) {
        if (!e.cells.contain(x, z)) cell.insert(std::lower_bound(cell.begin(), cell.end(), at), at);
    });
    e.cells = now;
}

void SettledGrid::rebuild(const btDbvtProxy* fixedSet, unsigned membersGeneration) {
    generation_ = membersGeneration;
    large_.clear();
    entries_.clear();
    entryOf_.clear();
    float lowX = std::numeric_limits<float>::infinity(), lowZ = lowX, highX = -lowX, highZ = -lowX;
    for (const btDbvtProxy* p = fixedSet; p; p = p->links[1]) {
        if (!solidNonField(*p)) continue;
        const Entry e{p, p->m_aabbMin, p->m_aabbMax, {}};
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
    // Sized for the bounds as they are now; what later walks out of them stays in the edge cells.
    cellSize_ = std::max({kSmallestCell, (highX - lowX) / kMostCells, (highZ - lowZ) / kMostCells});
    originX_ = lowX;
    originZ_ = lowZ;
    columns_ = std::clamp(int((highX - lowX) / cellSize_) + 1, 1, kMostCells + 1);
    rows_ = std::clamp(int((highZ - lowZ) / cellSize_) + 1, 1, kMostCells + 1);
    cellEntries_.resize(std::max(cellEntries_.size(), size_t(columns_) * size_t(rows_)));
    for (std::vector<int>& cell : cellEntries_) cell.clear();
    for (size_t i = 0; i < entries_.size(); ++i) {
        Entry& e = entries_[i];
        e.cells = cellsOf(e.low, e.high);
        forEachCell(e.cells, [&](std::vector<int>& cell, int, int) { cell.push_back(int(i)); });
    }
    // Walkers move from cell to cell between rebuilds: with room made here, following them
    // allocates nothing in a frame unless a crowd gathers in one cell.
    for (std::vector<int>& cell : cellEntries_) cell.reserve(cell.size() + kCellRoom);
}

}  // namespace kestravel
