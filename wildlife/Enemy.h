// A creature that roams the ground on its own: every 100 to 499 frames it picks a random point
// of a 400 x 400 square around the world's origin and runs towards it or stands idle, turning
// towards it either way, moving through its character body and falling while airborne.
// active_enemy is declared beside it for the scenes; nothing reads it.
#pragma once
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/core/Registry.h"

namespace kestravel {

class Animation;
class CharacterController;

class Enemy : public Component {
public:
    float GravityMult = 1;
    float Slip = 10;
    Ref<GameObject> Myself;  // whose Animation plays the clips; the own object when unset
    float Speed = 3;
    std::vector<std::string> footstepSound;  // clip names; nothing plays them
    glm::vec3 targetPosition{0.0f};
    int timethink = 0;
    std::string RunPose = "Run";
    std::string IdlePose = "Idle";
    float DistanceToGround = 0.1f;

    void start() override;
    void update() override;

    float fallvelocity() const { return fallvelocity_; }
    int state() const { return state_; }
    bool isGrounded() const { return isGrounded_; }
    glm::vec3 moveDirection() const { return moveDirection_; }

    static void describe(ClassInfo<Enemy>& c);

private:
    void decide();
    void turnTowardsTarget();
    void steer();
    bool GroundChecking();
    template <class F>
    void withAnimation(F&& f);

    float fallvelocity_ = 0;
    glm::vec3 moveDirection_{0.0f};
    int state_ = 0;  // 0 run towards the target, 1 idle
    Ref<CharacterController> characterController;
    bool isGrounded_ = false;
    const GameObject* animationHolder_ = nullptr;
    Ref<Animation> animation_;
};

class active_enemy : public Component {
public:
    Ref<GameObject> enemies;
    std::vector<Ref<GameObject>> Currentenemies;

    static void describe(ClassInfo<active_enemy>& c) {
        c.field("enemies", &active_enemy::enemies).field("Currentenemies", &active_enemy::Currentenemies);
    }
};

}  // namespace kestravel
