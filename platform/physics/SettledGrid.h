// Bullet's broadphase keeps the proxies that have not moved for a couple of steps in a tree of
// their own, its fixed set. Character moves ask what lies near them hundreds of times a frame,
// and that tree walks poorly: big bodies such as a catch-all floor make every node above them
// big too, so a small box visits most of the tree. SettledGrid keeps the fixed set's solid
// proxies in a grid over x and z as well, remade only when the set's members change, and
// following each member's moves from cell to cell in between.
// Only PhysicsWorld's own files include this header.
#pragma once
#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>

#include <algorithm>
#include <vector>

#include "platform/physics/PhysicsBroadphase.h"

namespace kestravel {

class SettledGrid {
public:
    bool madeFor(unsigned membersGeneration) const { return generation_ == membersGeneration; }
    // Made anew from the fixed set's list of proxies, as they stand now.
    void rebuild(const btDbvtProxy* fixedSet, unsigned membersGeneration);
    // A member of the fixed set was given new bounds; it stays a member.
    void moved(const btDbvtProxy& proxy);
    // Calls visit(proxy) once for each solid proxy of the fixed set whose own bounds meet the box,
    // other than triggers and height fields, though not in the tree's order. (A walk of the fixed
    // set's tree goes by its leaves' boxes, which run ahead of proxies moved by code, so it may
    // find a few more.)
    template <class Visit>
    void forEachIn(const btVector3& low, const btVector3& high, Visit visit) const;

private:
    struct Cells {
        int x0, z0, x1, z1;  // first and last, both ways
        bool operator==(const Cells&) const = default;
        bool contain(int x, int z) const { return x >= x0 && x <= x1 && z >= z0 && z <= z1; }
    };
    struct Entry {
        const btBroadphaseProxy* proxy;
        btVector3 low, high;
        Cells cells;
    };

    Cells cellsOf(const btVector3& low, const btVector3& high) const {
        return {column(float(low.x())), row(float(low.z())), column(float(high.x())), row(float(high.z()))};
    }
    void forEachCell(const Cells& cells, auto each) {
        for (int z = cells.z0; z <= cells.z1; ++z)
            for (int x = cells.x0; x <= cells.x1; ++x) each(cellEntries_[size_t(z * columns_ + x)], x, z);
    }
    int column(float x) const { return std::clamp(int((x - originX_) / cellSize_), 0, columns_ - 1); }
    int row(float z) const { return std::clamp(int((z - originZ_) / cellSize_), 0, rows_ - 1); }
    static bool meets(const Entry& e, const btVector3& low, const btVector3& high) {
        return TestAabbAgainstAabb2(e.low, e.high, low, high);
    }

    unsigned generation_ = 0;     // of the fixed set's members it was made for; 0: to be made
    std::vector<Entry> large_;    // too wide for the grid: checked one by one
    std::vector<Entry> entries_;  // in the grid
    std::vector<int> entryOf_;    // by proxy id: its entry, in entries_ (>= 0) or large_ (~index), or none
    // Per cell (row by row), its entries in the order of entries_, so that visits keep one order
    // however the entries came there.
    std::vector<std::vector<int>> cellEntries_;
    float originX_ = 0, originZ_ = 0, cellSize_ = 1;
    int columns_ = 1, rows_ = 1;
};

// The world's broadphase, counting every change of the fixed set (members or bounds), every
// change of who is in it, and every change of any proxy at all (added, removed or given new
// bounds). Bodies moved by code stay in the fixed set when they move, and its grid follows them.
class TrackedBroadphase : public PhysicsBroadphase {
public:
    unsigned fixedGeneration() const { return fixedGeneration_; }
    unsigned membersGeneration() const { return membersGeneration_; }
    unsigned revision() const { return revision_; }
    // SettledGrid::forEachIn over the fixed set as it stands now.
    template <class Visit>
    void forEachSettledIn(const btVector3& low, const btVector3& high, Visit visit) {
        if (!settled_.madeFor(membersGeneration_)) settled_.rebuild(m_stageRoots[STAGECOUNT], membersGeneration_);
        settled_.forEachIn(low, high, visit);
    }

    btBroadphaseProxy* createProxy(const btVector3& low, const btVector3& high, int shapeType, void* user,
                                   int group, int mask, btDispatcher* d) override;
    void setAabb(btBroadphaseProxy* proxy, const btVector3& low, const btVector3& high, btDispatcher* d) override;
    void destroyProxy(btBroadphaseProxy* proxy, btDispatcher* d) override;
    void calculateOverlappingPairs(btDispatcher* d) override;
    void resetPool(btDispatcher* d) override;

private:
    unsigned fixedGeneration_ = 1;
    unsigned membersGeneration_ = 1;
    unsigned revision_ = 1;
    SettledGrid settled_;
};

template <class Visit>
void SettledGrid::forEachIn(const btVector3& low, const btVector3& high, Visit visit) const {
    for (const Entry& e : large_)
        if (meets(e, low, high)) visit(e.proxy);
    if (entries_.empty()) return;
    const Cells box = cellsOf(low, high);
    for (int z = box.z0; z <= box.z1; ++z)
        for (int x = box.x0; x <= box.x1; ++x)
            for (int i : cellEntries_[size_t(z * columns_ + x)]) {
                const Entry& e = entries_[size_t(i)];
                // An entry over several of the box's cells is taken in the first of them only.
                if (std::max(e.cells.x0, box.x0) != x || std::max(e.cells.z0, box.z0) != z) continue;
                if (meets(e, low, high)) visit(e.proxy);
            }
}

}  // namespace kestravel
