// The world's Bullet simulation: bodies for enabled colliders, their poses taken from the
// objects before each step and each query, dynamic bodies written back after each step,
// trigger stay and leave handed to the trigger object's components, then after-step hooks
// (the shooting kit's bullet casts).
#pragma once
#include <functional>
#include <optional>
#include <vector>

#include "platform/core/System.h"
#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"

namespace kestravel {

class PhysicsSystem : public System {
public:
    explicit PhysicsSystem(World& world) : world_(world) { listed_.reserve(WatchedChanges::kMostListed); }
    static PhysicsSystem& current() { return World::current().service<PhysicsSystem>(); }

    void fixedStep() override;
    // Every enabled solid collider along the segment, in the order Bullet reports them.
    std::vector<BoxCollider*> rayCastAll(glm::vec3 from, glm::vec3 to);
    // The nearest enabled solid body (box, character body or terrain) the ray meets within
    // maxDistance, with the engine's default filter (triggers are passed through).
    std::optional<PhysicsHit> raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance);
    // Brings the bodies up to the objects once per frame, for queries that many make per frame
    // (character bodies' moves): what moves later in the same frame is seen from the next one.
    void syncOncePerFrame();
    void addAfterStep(std::function<void()> hook) { afterStep_.push_back(std::move(hook)); }

    PhysicsWorld& bullet() { return physics_; }

    // Raycast wheels under the collider's dynamic body, made on first use (and again when the body
    // is made anew), driven by `controls` from the next step on. False when it has no such body.
    bool driveVehicle(const BoxCollider& chassis, const VehicleDesc& desc, const VehicleControls& controls);
    VehicleState vehicleState(const BoxCollider& chassis) const;  // as of the last step

    void colliderEnabled(BoxCollider& collider);
    void colliderDisabled(BoxCollider& collider);
    void rigidbodyChanged(GameObject& object);  // added or removed: bodies are made again
    void kinematicChanged(GameObject& object, bool kinematic);
    void constraintsChanged(GameObject& object);

private:
    void syncPoses();
    void syncAll();
    void syncListed(const std::vector<const Transform*>& changed);
    void sync(BodyId id, BoxCollider& collider);
    void syncBody(BodyId id, BoxCollider& collider);
    void teleport();  // hands the teleports gathered so far to the bodies
    void writeBackDynamic();
    void deliverTriggerEvents();
    BodyDesc describeBody(const BoxCollider& collider) const;

    World& world_;
    PhysicsWorld physics_;
    struct Entry {
        BodyId id;
        Ref<BoxCollider> collider;
    };
    using Entries = std::vector<Entry>;  // by id: new bodies get higher ids, so appending keeps the order
    static Entry* entryOf(Entries& entries, BodyId id);
    static BoxCollider* lookUp(Entries& entries, BodyId id);
    Entries colliders_;
    Entries dynamic_;  // those of colliders_ whose body physics moves (it had a live rigid body when made)
    Entries departed_;
    bool emptied_ = false;  // some entries of colliders_ were emptied since the last sweep
    std::vector<std::function<void()>> afterStep_;
    int64_t syncedFrame_ = -1;
    std::vector<Component*> receivers_;  // kept, so that delivering allocates nothing
    std::vector<BoxCollider*> remake_;   // kept, as receivers_
    std::vector<PhysicsWorld::Teleport> teleports_;  // kept, as receivers_
    Entries listed_;  // kept, as receivers_: the colliders of the changes a sync follows
    // A list of changes at least this many times shorter than the colliders is followed.
    static constexpr size_t kListedShare = 4;
};

}  // namespace kestravel
