#include "platform/physics/PhysicsBroadphase.h"

namespace kestravel {

namespace {
// A leaf that outgrew its bounds goes back in near where it was, this many levels up, rather
// than from the top of a tree of thousands: a walking body stays in its neighbourhood.
constexpr int kReinsertLookAhead = 3;
// Room all round a moved leaf, as a share of its longest side, where Bullet gives 0.05 whatever
// the size: a walking animal's leaf is then re-inserted every eleventh step or so instead of
// every seventh, and a box turning on the spot (its bounds widen by up to 0.21 of its side) stays.
constexpr float kRoomAllRound = 0.5f;
}  // namespace

PhysicsBroadphase::PhysicsBroadphase() {
    m_deferedcollide = true;
    // A moving body's tree bounds run ahead of it by half its size, so a walking animal's leaf
    // is re-inserted every few steps instead of at every one.
    m_prediction = 1;
    m_sets[FIXED_SET].m_lkhd = kReinsertLookAhead;
}

void PhysicsBroadphase::setAabb(btBroadphaseProxy* base, const btVector3& low, const btVector3& high,
                                btDispatcher* dispatcher) {
    if (base->m_collisionFilterGroup & btBroadphaseProxy::DefaultFilter) {
        btDbvtBroadphase::setAabb(base, low, high, dispatcher);
        return;
    }
    auto* proxy = static_cast<btDbvtProxy*>(base);
    btDbvt& tree = m_sets[proxy->stage == STAGECOUNT ? FIXED_SET : DYNAMIC_SET];
    ATTRIBUTE_ALIGNED16(btDbvtVolume) bounds = btDbvtVolume::FromMM(low, high);
    bool moved = true;
    if (Intersect(proxy->leaf->volume, bounds)) {
        // The same look-ahead as Bullet gives moving bodies, towards where this one went.
        const btVector3 size = proxy->m_aabbMax - proxy->m_aabbMin;
        btVector3 ahead = size * (0.5f * m_prediction);
        const btVector3 delta = low - proxy->m_aabbMin;
        for (int axis = 0; axis < 3; ++axis)
            if (delta[axis] < 0) ahead[axis] = -ahead[axis];
        moved = tree.update(proxy->leaf, bounds, ahead, btMax(gDbvtMargin, kRoomAllRound * size[size.maxAxis()]));
    } else {
        // A jump: placed from the top of the tree, wherever it now belongs.
        tree.remove(proxy->leaf);
        proxy->leaf = tree.insert(bounds, proxy);
    }
    proxy->m_aabbMin = low;
    proxy->m_aabbMax = high;
    if (moved) m_needcleanup = true;  // pairs whose leaves no longer meet go at the next search
}

}  // namespace kestravel
