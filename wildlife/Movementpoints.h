// The patrol mover of a huntable animal: walks a closed loop of eight waypoints, stops for good
// when the rifle hits it (counting a "wolf" off the level's targets), and fails the level once
// the countdown has run out.
#pragma once
#include "platform/anim/Animator.h"
#include "platform/core/Registry.h"
#include "wildlife/PatrolWalker.h"

namespace kestravel {

class BoxCollider;

class Movementpoints : public PatrolWalker {
public:
    static inline Ref<Movementpoints> instance;
    static Movementpoints* Instance() { return instance.get(); }

    bool gameOverBool = false;
    bool hitdone = false;

    static constexpr const char* kTargetTag = "wolf";

    // Also hands the world's shots to the animals: every collider each bullet cast crosses, in
    // query order, before the kit's own sorting, so a target behind a nearer collider is hit too.
    void awake() override;
    void start() override;
    void update() override;

    void OnBullitHit();
    void failedlvl();

    static void describe(ClassInfo<Movementpoints>& c);

private:
    void watchCountdown();
    void playHitAnimation();
    static void handShot(BoxCollider& hit);

    Ref<Animator> anim;
    bool warnedNoController_ = false;
};

}  // namespace kestravel
