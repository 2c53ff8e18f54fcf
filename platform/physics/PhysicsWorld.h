// A world of boxes simulated by Bullet: static, dynamic and kinematic bodies, triggers and
// segment casts. It knows nothing of game objects; colliders and rigid bodies wrap it and keep
// whatever finds their owner again in a body's userData. Bullet stays behind this header.
// A call naming an unknown body (contains() aside) logs one warning and does nothing; getters
// then answer false, zero or leave their outputs untouched.
#pragma once
#include <cstddef>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vector_relational.hpp>
#include <optional>

#include "platform/physics/Vehicle.h"

class btTransform;  // named by a private member only

namespace kestravel {

using BodyId = int;  // never reused within one PhysicsWorld

// Which axes of a dynamic body physics may no longer move or turn (world axes).
struct FreezeAxes {
    glm::bvec3 position{false};
    glm::bvec3 rotation{false};
    static FreezeAxes all() { return {glm::bvec3(true), glm::bvec3(true)}; }
    bool operator==(const FreezeAxes&) const = default;
};

// A height field: rows x columns samples of world height, laid over a rectangle whose corner
// is `origin`, `spacing` apart (x along columns, z along rows). Samples are row by row.
struct HeightFieldDesc {
    int columns = 0;
    int rows = 0;
    std::vector<float> heights;
    glm::vec3 origin{0.0f};
    glm::vec2 spacing{1.0f};
    uint64_t userData = 0;
};

// The nearest thing a ray or a sweep met.
struct PhysicsHit {
    BodyId body = 0;
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f, 1.0f, 0.0f};
    float fraction = 0;  // of the way from the start to the end
};

struct BodyDesc {
    glm::vec3 halfExtents{0.5f};
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    bool trigger = false;    // reports overlaps; never blocks rays or collides
    bool dynamic = false;    // moved by physics (gravity, contacts) unless kinematic
    float mass = 1.0f;       // dynamic bodies only
    bool kinematic = false;  // dynamic bodies only
    uint64_t userData = 0;
};

class PhysicsWorld {
public:
    struct TriggerEvent {
        BodyId trigger;
        BodyId other;
        enum Kind { Stay, Leave } kind;
        uint64_t otherUserData = 0;  // still readable when `other` has been removed
        bool operator==(const TriggerEvent&) const = default;
    };

    PhysicsWorld();
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    BodyId add(const BodyDesc& desc);
    // A static upright capsule (moved by setPose): a character body others' rays and sweeps meet.
    BodyId addCapsule(float radius, float height, glm::vec3 centre, uint64_t userData = 0);
    // Static ground; bad sizes are refused with a warning (returns 0).
    BodyId addHeightField(HeightFieldDesc desc);
    void remove(BodyId id);
    bool contains(BodyId id) const;
    size_t bodyCount() const;

    // A disabled body is out of every query, contact and trigger until enabled again.
    void setEnabled(BodyId id, bool enabled);
    bool enabled(BodyId id) const;

    // A teleport: seen by the next query at once, velocity kept.
    void setPose(BodyId id, glm::vec3 position, glm::quat rotation);
    struct Teleport {
        BodyId body;
        glm::vec3 position;
        glm::quat rotation;
    };
    // setPose for each in turn; for thousands at once, as walking animals are moved.
    void setPoses(const std::vector<Teleport>& teleports);
    void pose(BodyId id, glm::vec3& position, glm::quat& rotation) const;

    void setHalfExtents(BodyId id, glm::vec3 halfExtents);  // negative sizes are taken as positive
    glm::vec3 halfExtents(BodyId id) const;

    // Dynamic bodies only: a kinematic body is no longer moved by physics; turning it back to
    // dynamic starts it again from rest.
    void setKinematic(BodyId id, bool kinematic);
    bool kinematic(BodyId id) const;

    // Freezes position and rotation on every axis; the body still blocks others.
    void setFreezeAll(BodyId id, bool frozen);
    bool freezeAll(BodyId id) const;
    // Per axis; a teleport by setPose still moves a frozen body.
    void setFreeze(BodyId id, FreezeAxes axes);
    FreezeAxes freeze(BodyId id) const;

    void setGravity(glm::vec3 gravity);  // starts at 9.81 m/s² down -y
    glm::vec3 gravity() const;

    // Exactly one simulation step of `seconds`, then the trigger events for the new poses.
    void step(float seconds);
    // A dynamic body that has rested for a while sleeps: physics leaves it where it lies until
    // something that could move it happens (it or a body near it is moved, resized, added,
    // removed, enabled or disabled, gravity changes, its wheels get new controls) or an awake
    // body runs into it. Kinematic bodies never sleep.
    bool sleeping(BodyId id) const;

    // Every enabled non-trigger body the segment crosses, in the order Bullet reports them
    // (not sorted by distance). The box the segment starts inside is not among them.
    std::vector<BodyId> rayCastAll(glm::vec3 from, glm::vec3 to) const;

    // The nearest enabled non-trigger body on the segment; none that the segment starts inside.
    std::optional<PhysicsHit> rayCast(glm::vec3 from, glm::vec3 to) const;
    // The first body an upright capsule meets on its way from `from` to `to` (centres), other
    // than `ignore`; contacts it is moving away from are not counted, so it can slide off them.
    // Height fields are not swept (stand on them with heightFieldBelow), nor bodies lying wholly
    // at or under `floor`, and a move with no body near it costs no sweep at all.
    // With a memo, the caller's last sweep is kept there, and the same sweep again, while every
    // body near it has stood still since, is answered from it (a body standing idle on a box).
    struct SweepMemo {
        float radius = 0, height = 0, floor = 0;
        glm::vec3 from{0.0f}, to{0.0f};
        BodyId ignore = 0;
        unsigned generation = 0;  // of the settled bodies it was made among; 0: nothing kept
        std::optional<PhysicsHit> hit;
    };
    std::optional<PhysicsHit> sweepCapsule(float radius, float height, glm::vec3 from, glm::vec3 to, BodyId ignore,
                                           float floor = -std::numeric_limits<float>::infinity(),
                                           SweepMemo* memo = nullptr) const;
    // Whether any enabled solid body other than `ignore`, the height fields and those lying
    // wholly at or under `floor` has bounds that meet the box: when none does, a move inside it
    // meets nothing and needs no sweep.
    bool anyBodyNear(glm::vec3 low, glm::vec3 high, BodyId ignore,
                     float floor = -std::numeric_limits<float>::infinity()) const;
    // The lowest the ground gets over the box's x and z, of the highest enabled height field
    // covering them whole; none where no height field does. A body moving above it cannot meet
    // what lies under it.
    std::optional<float> groundFloor(glm::vec3 low, glm::vec3 high) const;
    // The highest enabled height field at `point`'s x and z, sampled from its height map
    // (bilinear), with the surface normal there; none outside every height field.
    std::optional<PhysicsHit> heightFieldBelow(glm::vec3 point) const;

    uint64_t userData(BodyId id) const;

    // Raycast wheels (Vehicle.h) under a dynamic box body, replacing any it had; they go with the
    // body. While the body is kinematic or disabled they leave it alone.
    void addVehicle(BodyId chassis, const VehicleDesc& desc);
    bool hasVehicle(BodyId chassis) const;
    void driveVehicle(BodyId chassis, const VehicleControls& controls);  // for the next steps
    VehicleState vehicleState(BodyId chassis) const;  // as of the last step

    // From the last step, by trigger id: Stay for each body whose shape overlaps or touches an
    // enabled trigger (other triggers included), then Leave once for each body that overlapped
    // after the step before and no longer does, whether it moved away or was disabled or
    // removed. A disabled trigger reports only its leaves; a removed one reports nothing more.
    const std::vector<TriggerEvent>& triggerEvents() const { return events_; }

private:
    struct Bullet;
    struct Body;

    Body* find(BodyId id, const char* call) const;
    BodyId insert(std::unique_ptr<Body> body);
    Body* at(BodyId id) const { return id > 0 && size_t(id) < bodies_.size() ? bodies_[size_t(id)].get() : nullptr; }
    void refreshMovedBounds() const;
    void noteMove(Body& body, BodyId id);
    static void prefetchBody(const Body* body);
    static void prefetchRigidBody(const Body* body);
    void useBoxShape(Body& body);  // a new box of the body's half extents
    void attach(Body& body);
    void detach(Body& body);
    void applyMotion(Body& body);
    // Resting bodies sleep, and Bullet wakes a sleeper only when an awake body meets it. These
    // wake it whenever anything else that could move it happens: a body near it moves, grows,
    // shrinks, comes or goes, or the sleeper itself is moved or changed.
    void restsAfterAWhile(Body& body);  // a moving body's speeds under which it counts as resting
    void changed(Body& body);           // before and after the change
    void place(Body& body, const btTransform& transform);  // a teleport, with its changes
    template <class Reached>
    void wakeSleepersWhere(Reached reached);  // and forgets them; reached(sleeper) says which
    void wake(Body& body);
    void wakeAll();
    void stampAwakeBodies();    // before a step: what Bullet is about to move
    void refreshAwakeBounds();  // after a step
    void noteSleepers();        // after a step
    using Overlaps = std::vector<std::pair<BodyId, uint64_t>>;  // sorted by id
    void overlapsOf(Body& trigger, Overlaps& out);
    void collectTriggerEvents();

    std::unique_ptr<Bullet> bullet_;
    std::vector<std::unique_ptr<Body>> bodies_;  // by id; ids are never reused, so a removed one stays empty
    size_t bodyCount_ = 0;
    std::set<BodyId> triggers_;
    std::vector<TriggerEvent> events_;
    // Kept between steps so that a step allocates nothing once they have grown.
    Overlaps overlapsNow_;
    std::vector<BodyId> contacts_;
    std::vector<BodyId> sleepers_;  // as of the last step, until woken
    uint64_t round_ = 1;           // of trigger overlaps: one per step
    BodyId nextId_ = 1;
};

}  // namespace kestravel
