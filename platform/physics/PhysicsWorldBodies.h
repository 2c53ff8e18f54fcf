// PhysicsWorld's private parts, shared by the files that implement it (bodies, shapes, queries).
// Only those include this header: Bullet stays behind PhysicsWorld.h for everyone else.
#pragma once
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

#include "platform/physics/PhysicsWorld.h"

namespace kestravel {

// Members are built in the order Bullet needs them and torn down in reverse.
struct PhysicsWorld::Bullet {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    std::vector<BodyId> heightFields;  // few, and sampled by every character move
};

struct PhysicsWorld::Body {
    enum class Kind { Box, Capsule, HeightField };
    Kind kind = Kind::Box;
    BodyDesc desc;
    bool enabled = true;
    FreezeAxes freeze;
    bool boundsStale = false;  // teleported; in moved_ until the next query
    std::unique_ptr<btCollisionShape> shape;
    std::vector<float> heights;  // a height field's samples, which Bullet reads in place
    int columns = 0, rows = 0;   // a height field's grid
    glm::vec2 spacing{1.0f};
    glm::vec3 corner{0.0f};      // the grid's corner from the body's position (Bullet's centre)
    std::unique_ptr<btRigidBody> rigid;
    std::vector<std::pair<BodyId, uint64_t>> overlaps;  // triggers: what overlapped after the last step, by id
    std::unique_ptr<btRaycastVehicle> vehicle;  // its wheels, if it has any (an action of the world)

    bool moves() const { return desc.dynamic && !desc.kinematic; }
};

}  // namespace kestravel
