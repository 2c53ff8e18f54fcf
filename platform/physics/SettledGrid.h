// Bullet's broadphase keeps the proxies that have not moved for a couple of steps in a tree of
// their own, its fixed set. Character moves ask what lies near them hundreds of times a frame,
// and that tree walks poorly: big bodies such as a catch-all floor make every node above them
// big too, so a small box visits most of the tree. SettledGrid keeps the fixed set's solid
// proxies in a grid over x and z as well, remade only when the set's members change.
// Only PhysicsWorld's own files include this header.
#pragma once
#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>

#include <algorithm>
#include <vector>

namespace kestravel {

// Bullet's broadphase, counting every change of who is in its fixed set, and every change of
// any proxy at all (added, removed or given new bounds).
class TrackedBroadphase : public btDbvtBroadphase {
public:
    unsigned fixedGeneration() const { return fixedGeneration_; }
    unsigned revision() const { return revision_; }

    btBroadphaseProxy* createProxy(const btVector3& low, const btVector3& high, int shapeType, void* user,
                                   int group, int mask, btDispatcher* d) override;
    void setAabb(btBroadphaseProxy* proxy, const btVector3& low, const btVector3& high, btDispatcher* d) override;
    void destroyProxy(btBroadphaseProxy* proxy, btDispatcher* d) override;
    void calculateOverlappingPairs(btDispatcher* d) override;
    void resetPool(btDispatcher* d) override;

private:
    unsigned fixedGeneration_ = 1;
    unsigned revision_ = 1;
};

class SettledGrid {
public:
    // Calls visit(proxy) once for each solid proxy of the fixed set whose bounds meet the box:
    // the same proxies a walk of the fixed set's tree finds there, other than triggers and
    // height fields, though not in the tree's order.
    template <class Visit>
    void forEachIn(const TrackedBroadphase& broadphase, const btVector3& low, const btVector3& high, Visit visit);

private:
    struct Entry {
        const btBroadphaseProxy* proxy;
        btVector3 low, high;
        int x0, z0;  // its first cell
    };

    void rebuild(const TrackedBroadphase& broadphase);
    int column(float x) const { return std::clamp(int((x - originX_) / cell_), 0, columns_ - 1); }
    int row(float z) const { return std::clamp(int((z - originZ_) / cell_), 0, rows_ - 1); }
    static bool meets(const Entry& e, const btVector3& low, const btVector3& high) {
        return TestAabbAgainstAabb2(e.low, e.high, low, high);
    }

    unsigned generation_ = 0;
    std::vector<Entry> large_;    // too wide for the grid: checked one by one
    std::vector<Entry> entries_;  // in the grid
    std::vector<int> cellStart_;  // per cell (row by row), where its entries begin in cellEntries_
    std::vector<int> cellEntries_;
    std::vector<int> fill_;  // kept for rebuilds
    float originX_ = 0, originZ_ = 0, cell_ = 1;
    int columns_ = 1, rows_ = 1;
};

template <class Visit>
void SettledGrid::forEachIn(const TrackedBroadphase& broadphase, const btVector3& low, const btVector3& high,
                            Visit visit) {
    if (generation_ != broadphase.fixedGeneration()) rebuild(broadphase);
    for (const Entry& e : large_)
        if (meets(e, low, high)) visit(e.proxy);
    if (entries_.empty()) return;
    const int x0 = column(float(low.x())), x1 = column(float(high.x()));
    const int z0 = row(float(low.z())), z1 = row(float(high.z()));
    for (int z = z0; z <= z1; ++z)
        for (int x = x0; x <= x1; ++x) {
            const int cell = z * columns_ + x;
            for (int i = cellStart_[size_t(cell)]; i < cellStart_[size_t(cell) + 1]; ++i) {
                const Entry& e = entries_[size_t(cellEntries_[size_t(i)])];
                // An entry over several of the box's cells is taken in the first of them only.
                if (std::max(e.x0, x0) != x || std::max(e.z0, z0) != z) continue;
                if (meets(e, low, high)) visit(e.proxy);
            }
        }
}

}  // namespace kestravel
