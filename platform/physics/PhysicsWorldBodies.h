// PhysicsWorld's private parts, shared by the files that implement it (bodies, shapes, queries).
// Only those include this header: Bullet stays behind PhysicsWorld.h for everyone else.
#pragma once
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/SettledGrid.h"

namespace kestravel {

// Slower than this a body counts as resting (metres or radians per second); far below any speed
// the game moves at.
constexpr btScalar kRestingSpeed = 0.05f;

// Members are built in the order Bullet needs them and torn down in reverse.
struct PhysicsWorld::Bullet {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    TrackedBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    std::vector<BodyId> heightFields;  // few, and sampled by every character move
    // Bodies teleported since the last query: their bounds are refreshed together, once. A still
    // box in the world has its new bounds worked out as it is moved, so that refreshing thousands
    // of walking animals touches their proxies only.
    struct Move {
        BodyId id;
        btBroadphaseProxy* proxy;  // none: Bullet works the bounds out from the body as it then is
        btVector3 low, high;
    };
    std::vector<Move> moves;
    uint64_t movesRound = 1;  // one per refresh of some moves: a body's entry is valid in its round only
    // Kept between queries, so that a query allocates nothing once they have grown.
    btAlignedObjectArray<const btDbvtNode*> treeStack;
    std::vector<const btCollisionObject*> found;
    // What the last anyBodyNear found: while no proxy has changed since, a sweep of the same move
    // whose box lies inside that box takes its candidates from these instead of searching again.
    struct NearQuery {
        btVector3 low, high;
        int ignore = 0;
        float floor = 0;
        unsigned revision = 0;  // of the broadphase; 0: none kept
        std::vector<const btCollisionObject*> found;
    } lastNear;
};

struct PhysicsWorld::Body {
    enum class Kind { Box, Capsule, HeightField };
    // What a teleport reads and writes comes first, up to changedIn: a few cache lines.
    Kind kind = Kind::Box;
    BodyDesc desc;
    bool enabled = true;
    FreezeAxes freeze;
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btRigidBody> rigid;
    btBroadphaseProxy* proxy = nullptr;  // the rigid body's while in the world, kept here with the rest a teleport reads
    uint64_t movedIn = 0;  // the moves round it was teleported in, and its entry there
    int moveIndex = 0;
    btVector3 boxHalf{0, 0, 0};  // a box's shape as Bullet bounds it: half extents less the margin, and the margin
    btScalar boxMargin = 0;
    // The trigger round (PhysicsWorld::round_) of this body's last move, resize or entry into the
    // world; for a trigger, also the round its overlaps were last worked out in.
    uint64_t changedIn = 0;
    uint64_t checkedIn = 0;
    btVector3 reachLow, reachHigh;  // asleep: where a change could wake it
    std::vector<float> heights;  // a height field's samples, which Bullet reads in place
    int columns = 0, rows = 0;   // a height field's grid
    glm::vec2 spacing{1.0f};
    glm::vec3 corner{0.0f};      // the grid's corner from the body's position (Bullet's centre)
    std::vector<std::pair<BodyId, uint64_t>> overlaps;  // triggers: what overlapped after the last step, by id
    std::unique_ptr<btRaycastVehicle> vehicle;  // its wheels, if it has any (an action of the world)

    bool moves() const { return desc.dynamic && !desc.kinematic; }
    // Bullet's bounds of the body's shape where it stands; a box's from the body alone.
    void bounds(btVector3& low, btVector3& high) const {
        if (kind == Kind::Box) btTransformAabb(boxHalf, boxMargin, rigid->getWorldTransform(), low, high);
        else shape->getAabb(rigid->getWorldTransform(), low, high);
    }
};

// Calls visit(proxy) for every proxy of one of the broadphase's trees whose bounds meet the box,
// as Bullet's aabbTest does, but on a kept stack instead of one allocated per query.
template <class Visit>
void forEachProxyInTree(btDbvt& tree, btNodeStack& stack, const btVector3& low, const btVector3& high, Visit visit) {
    struct Leaves : btDbvt::ICollide {
        explicit Leaves(Visit& visit) : visit(visit) {}
        void Process(const btDbvtNode* leaf) override { visit(static_cast<const btBroadphaseProxy*>(leaf->data)); }
        Visit& visit;
    } leaves(visit);
    const ATTRIBUTE_ALIGNED16(btDbvtVolume) bounds = btDbvtVolume::FromMM(low, high);
    tree.collideTVNoStackAlloc(tree.m_root, bounds, stack, leaves);
}

// The same over both of the broadphase's trees: its moving and its fixed set.
template <class Visit>
void forEachProxyIn(btDbvtBroadphase& broadphase, btNodeStack& stack, const btVector3& low, const btVector3& high,
                    Visit visit) {
    for (btDbvt& tree : broadphase.m_sets) forEachProxyInTree(tree, stack, low, high, visit);
}

}  // namespace kestravel
