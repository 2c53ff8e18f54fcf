// The shooting kit: a rifle on the on-foot shooter fires bullets that cast a segment when fired
// and once per physics step while they fly. Right after each cast, the game's shot hook sees
// every collider hit, in query order; only then does the kit sort the hits by distance, stop
// the bullet at the nearest and count its impact. A rifle with an audio source sounds it on each
// shot.
#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/core/ClassInfoFwd.h"
#include "platform/core/System.h"
#include "platform/core/Transform.h"

namespace kestravel {

class BoxCollider;
class GameObject;
class Input;
class World;

using ShotHook = std::function<void(BoxCollider& hit)>;

class Rifle : public Component {
public:
    float bulletSpeed = 400.0f;   // world units per second
    float range = 600.0f;         // a bullet ends after this distance
    float lifetime = 3.0f;        // or after this many scaled seconds
    glm::vec3 muzzle{0.0f, 0.0f, 0.5f};  // in the rifle's own space
    float aimSpeed = 60.0f;       // degrees per second while an aiming key is held
    float lookDegreesPerPixel = 0.12f;  // of the captured pointer's motion
    // Sent by name to the object a bullet stops at and the objects above it (every component
    // with an operation of that name, no argument); only when the hit object has hitMessageTag,
    // if one is set. Empty: no message.
    std::string hitMessage;
    std::string hitMessageTag;

    // On foot, the aiming actions (the arrows, the right stick) and the captured pointer turn and
    // tilt it, slower through a zoomed scope; the fire action (Space, the left mouse button, the
    // pad's A or right trigger) fires.
    void update() override;

    // Fires along a world direction from the muzzle; returns false when the rifle is not active.
    bool fire(glm::vec3 direction);
    bool fireAt(glm::vec3 worldPoint);
    glm::vec3 muzzlePosition() const;
    // Keys belong to one mode: false while riding, or while scaled time stands still under a panel.
    bool takesKeys() const;
    // In a vehicle that physics drives.
    bool riding() const;

    static void describe(ClassInfo<Rifle>& c);

private:
    void fireForward() { fire(transform().forward()); }
    void aim(const Input& input);
};

class ShootingKit : public System {
public:
    struct Impact {
        BoxCollider* collider;
        glm::vec3 point;
    };
    // The flight of a recent shot, for what a window shows of it (flash, tracer, dust where it lands).
    struct Trace {
        glm::vec3 origin;
        glm::vec3 direction;  // unit length
        float speed;
        double firedAt;
        glm::vec3 end;            // where it landed, or where its range runs out
        std::optional<double> landedAt;
    };
    static constexpr size_t kTracesKept = 16;

    explicit ShootingKit(World& world);
    static ShootingKit& current();
    // The game's hook on this world's shots; a later one replaces it.
    void setShotHook(ShotHook hook) { hook_ = std::move(hook); }

    struct HitMessage {
        std::string name;
        std::string tag;
    };
    void fire(glm::vec3 origin, glm::vec3 direction, float speed, float range, float lifetime,
              HitMessage message = {});
    // Fires the first active rifle, in scene order, along the ray from its muzzle to the target's
    // centre (its collider's, else its position). Nothing when no rifle is active.
    struct Shot {
        glm::vec3 from;
        glm::vec3 at;
    };
    std::optional<Shot> shootAt(const GameObject& target);
    size_t bulletsInFlight() const { return bullets_.size(); }
    size_t casts() const { return casts_; }
    const std::vector<Impact>& impacts() const { return impacts_; }
    // The last shots fired, oldest first.
    const std::deque<Trace>& traces() const { return traces_; }
    // The game tells the kit when a shot struck what the player hunts, for the hit marker.
    void noteHit();
    // Real seconds since the last such hit; nothing before the first.
    std::optional<double> sinceLastHit() const;

private:
    struct Bullet {
        glm::vec3 position;
        glm::vec3 direction;
        float speed;
        float travelled;
        float rangeLeft;
        double dieAt;
        uint64_t shot;  // its number among the shots fired
        HitMessage message;
    };
    void sendHitMessage(const Bullet& bullet, BoxCollider& hit);
    // Casts the next stretch of the bullet's flight; false when the bullet is spent.
    bool advance(Bullet& bullet);
    void land(const Bullet& bullet, const BoxCollider& collider);
    void flyAll();

    World& world_;
    ShotHook hook_;
    std::vector<Bullet> bullets_;
    std::vector<Impact> impacts_;
    std::deque<Trace> traces_;
    std::optional<double> lastHitAt_;  // real time
    uint64_t shotsFired_ = 0;
    size_t casts_ = 0;
};

}  // namespace kestravel
