/*
 * Runs a huntable animal's frame and its reaction to shots on top of the shared patrol walk. A
 * bullet reaches it through the static handShot, which passes the hit to the mover on the struck
 * object. Hits and the countdown both work on the GUIManager: a hit lowers target and may complete
 * the level, while a spent timermain queues the failure. Without a GUIManager the animal still
 * walks and falls, but nothing is counted.
 */
#include "wildlife/Movementpoints.h"

#include <string>

#include "level/GUIManager.h"
#include "platform/audio/Audio.h"
#include "platform/app/Log.h"
#include "platform/core/World.h"
#include "platform/kits/ShootingKit.h"
#include "platform/physics/BoxCollider.h"
#include "platform/time/Clock.h"
#include "wildlife/TargetDown.h"

namespace kestravel {

namespace {
constexpr float kRemoveAfterHit = 3.1f;
constexpr float kFailAfterTimeout = 3;
}  // namespace

void Movementpoints::awake() {
    instance = this;
    // The hook is static and finds its mover from the struck collider, so it does not depend on
    // which mover set it.
    gameObject().world().service<ShootingKit>().setShotHook(&Movementpoints::handShot);
}

void Movementpoints::handShot(BoxCollider& hit) {
    GameObject& animal = hit.gameObject();
    if (!animal.compareTag(kTargetTag)) return;
    if (Movementpoints* mover = animal.getComponent<Movementpoints>()) {
        mover->OnBullitHit();
        animal.world().service<ShootingKit>().noteHit();
    } else Log::warn("shot hook: " + animal.path() + " is tagged \"wolf\" but has no Movementpoints");
}

// Only pA is set here: flags the scene set as well stay until the first arrival rewrites all eight.
void Movementpoints::start() {
    anim = getComponent<Animator>();
    pA = true;
}

// Walking comes first, so arrival is tested at the new position; a changed heading takes effect on
// the next frame's walk.
void Movementpoints::update() {
    walkTowardsCurrent();
    testArrivals();
    watchCountdown();
}

// Each mover fails the level on its own, once: n movers schedule n failures.
void Movementpoints::watchCountdown() {
    GUIManager* gui = GUIManager::Instance();
    if (!gui) {
        if (!warnedNoController_) Log::warn("Movementpoints " + gameObject().path() + ": no GUIManager; countdown not watched");
        warnedNoController_ = true;
        return;
    }
    if (gui->timermain > 0 || gameOverBool) return;
    // Set before anything else, since timermain stays at 0 and the test above would otherwise pass
    // again each frame and queue another failure.
    gameOverBool = true;
    invoke("failedlvl", kFailAfterTimeout);
    gui->timermain = 0;
    gui->Onstoptimer();
}

void Movementpoints::OnBullitHit() {
    playHitAnimation();
    if (auto* cry = getComponent<AudioSource>()) cry->play();
    stopForGood();
    GUIManager* gui = GUIManager::Instance();
    // The object stays for another 3.1 s after its first hit, so hitdone keeps it from being
    // counted twice: with target at 3, two hits leave 2.
    if (gameObject().compareTag(kTargetTag) && !hitdone) {
        if (gui) gui->target -= 1;
        if (gui && TargetDown::instance) TargetDown::instance->announce(gui->target);
        hitdone = true;
        gameObject().world().destroy(gameObject(), kRemoveAfterHit);
    }
    if (BoxCollider* collider = getComponent<BoxCollider>()) collider->setEnabled(false);
    if (!gui) {
        Log::warn("Movementpoints " + gameObject().path() + ": no GUIManager; the hit is not counted");
        return;
    }
    // Tested after the decrement, so the hit that takes target from 1 to 0 completes the level.
    if (gui->target <= 0) gui->levelcompleteinvoke();
}

// All four are set whatever the animal is; its controller reacts to its own kind's parameter.
void Movementpoints::playHitAnimation() {
    if (!anim) anim = getComponent<Animator>();  // a hit can come before this mover has started
    anim.with("Movementpoints.anim", [](Animator& a) {
        a.SetInteger("wolf", 4);
        a.SetInteger("stagdeer", 3);
        a.SetInteger("rabbit", 3);
        a.SetInteger("rinos", 3);
    });
}

void Movementpoints::failedlvl() {
    GUIManager::instance.with("Movementpoints.failedlvl", [](GUIManager& gui) { gui.levelfail(); });
}

void Movementpoints::describe(ClassInfo<Movementpoints>& c) {
    describeWalk(c);
    c.field("gameOverBool", &Movementpoints::gameOverBool).field("hitdone", &Movementpoints::hitdone);
    c.field<bool>("movement", &Movementpoints::movement);
    c.op("OnBullitHit", &Movementpoints::OnBullitHit).op("failedlvl", &Movementpoints::failedlvl);
    c.statics([] { instance = nullptr; });
    c.check([](const Movementpoints& m) { return checkWalk(m, "Movementpoints"); });
}

}  // namespace kestravel
