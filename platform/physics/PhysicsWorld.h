// A world of boxes simulated by Bullet: static, dynamic and kinematic bodies, triggers and
// segment casts. It knows nothing of game objects; colliders and rigid bodies wrap it and keep
// whatever finds their owner again in a body's userData. Bullet stays behind this header.
// A call naming an unknown body (contains() aside) logs one warning and does nothing; getters
// then answer false, zero or leave their outputs untouched.
#pragma once
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

using BodyId = int;  // never reused within one PhysicsWorld

struct BodyDesc {
    glm::vec3 halfExtents{0.5f};
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    bool trigger = false;    // reports overlaps; never blocks rays or collides
    bool dynamic = false;    // moved by physics (gravity, contacts) unless kinematic; never sleeps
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
    void remove(BodyId id);
    bool contains(BodyId id) const;
    size_t bodyCount() const;

    // A disabled body is out of every query, contact and trigger until enabled again.
    void setEnabled(BodyId id, bool enabled);
    bool enabled(BodyId id) const;

    // A teleport: seen by the next query at once, velocity kept.
    void setPose(BodyId id, glm::vec3 position, glm::quat rotation);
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

    void setGravity(glm::vec3 gravity);  // starts at 9.81 m/s² down -y
    glm::vec3 gravity() const;

    // Exactly one simulation step of `seconds`, then the trigger events for the new poses.
    void step(float seconds);

    // Every enabled non-trigger body the segment crosses, in the order Bullet reports them
    // (not sorted by distance). The box the segment starts inside is not among them.
    std::vector<BodyId> rayCastAll(glm::vec3 from, glm::vec3 to) const;

    uint64_t userData(BodyId id) const;

    // From the last step, by trigger id: Stay for each body whose shape overlaps or touches an
    // enabled trigger (other triggers included), then Leave once for each body that overlapped
    // after the step before and no longer does, whether it moved away or was disabled or
    // removed. A disabled trigger reports only its leaves; a removed one reports nothing more.
    const std::vector<TriggerEvent>& triggerEvents() const { return events_; }

private:
    struct Bullet;
    struct Body;

    Body* find(BodyId id, const char* call) const;
    Body* at(BodyId id) const { return id > 0 && size_t(id) < bodies_.size() ? bodies_[size_t(id)].get() : nullptr; }
    void refreshMovedBounds() const;
    void attach(Body& body);
    void detach(Body& body);
    void applyMotion(Body& body);
    using Overlaps = std::vector<std::pair<BodyId, uint64_t>>;  // sorted by id
    void overlapsOf(Body& trigger, Overlaps& out);
    void collectTriggerEvents();

    std::unique_ptr<Bullet> bullet_;
    std::vector<std::unique_ptr<Body>> bodies_;  // by id; ids are never reused, so a removed one stays empty
    size_t bodyCount_ = 0;
    // Bodies teleported since the last query: their bounds are refreshed together, once.
    mutable std::vector<BodyId> moved_;
    std::set<BodyId> triggers_;
    std::vector<TriggerEvent> events_;
    // Kept between steps so that a step allocates nothing once they have grown.
    Overlaps overlapsNow_;
    std::vector<BodyId> contacts_;
    BodyId nextId_ = 1;
};
