// The patrol mover of a huntable animal: walks a closed loop of eight waypoints, stops for good
// when the rifle hits it (counting a "wolf" off the level's targets), and fails the level once
// the countdown has run out.
#pragma once
#include <array>

#include "platform/anim/Animator.h"
#include "platform/core/Component.h"
#include "platform/core/Registry.h"

class BoxCollider;

class Movementpoints : public Component {
public:
    static inline Ref<Movementpoints> instance;
    static Movementpoints* Instance() { return instance.get(); }

    float Timer = 0;
    Ref<GameObject> pointa, pointb, pointc, pointd, pointe, pointf, pointg, pointh;
    bool pA = true, pB = false, pC = false, pD = false, pE = false, pF = false, pG = false, pH = false;
    float smooth = 2;
    float speed = 0;
    bool gameOverBool = false;
    bool hitdone = false;
    bool movement = false;  // true once hit: the animal stands still

    static constexpr const char* kTargetTag = "wolf";
    static constexpr int kWaypoints = 8;

    // Also hands the world's shots to the animals: every collider each bullet cast crosses, in
    // query order, before the kit's own sorting, so a target behind a nearer collider is hit too.
    void awake() override;
    void start() override;
    void update() override;

    void OnBullitHit();
    void failedlvl();

    static void describe(ClassInfo<Movementpoints>& c);

private:
    using Point = Ref<GameObject> Movementpoints::*;
    using Flag = bool Movementpoints::*;
    static const std::array<Point, kWaypoints> kPoints;
    static const std::array<Flag, kWaypoints> kFlags;

    void walkTowardsCurrent();
    void testArrivals();
    void watchCountdown();
    void headFor(int waypoint);
    void playHitAnimation();
    static void handShot(BoxCollider& hit);

    Ref<Animator> anim;
    bool warnedNoController_ = false;
};
