#include "wildlife/Movementpoints.h"

#include <algorithm>
#include <string>

#include <glm/gtc/quaternion.hpp>

#include "level/GUIManager.h"
#include "platform/audio/Audio.h"
#include "platform/app/Log.h"
#include "platform/core/World.h"
#include "platform/kits/ShootingKit.h"
#include "platform/physics/BoxCollider.h"
#include "platform/time/Clock.h"
#include "wildlife/TargetDown.h"

namespace {

constexpr float kTurnRate = 2;  // fixed; the `smooth` field is a scene setting nobody reads
constexpr float kArrivalHalfWidth = 1;
constexpr float kRemoveAfterHit = 3.1f;
constexpr float kFailAfterTimeout = 3;
const glm::vec3 kWorldUp{0, 1, 0};

glm::vec3 moveTowards(glm::vec3 from, glm::vec3 to, float maxStep) {
    const glm::vec3 delta = to - from;
    const float distance = glm::length(delta);
    if (distance <= maxStep || distance == 0) return to;
    return from + delta / distance * maxStep;
}

// A look rotation needs a direction that has length and does not run along the up axis.
bool canFace(glm::vec3 direction) {
    const float length = glm::length(direction);
    return length > 1e-6f && glm::length(glm::cross(kWorldUp, direction / length)) > 1e-6f;
}

}  // namespace

const std::array<Movementpoints::Point, Movementpoints::kWaypoints> Movementpoints::kPoints = {
    &Movementpoints::pointa, &Movementpoints::pointb, &Movementpoints::pointc, &Movementpoints::pointd,
    &Movementpoints::pointe, &Movementpoints::pointf, &Movementpoints::pointg, &Movementpoints::pointh,
};

const std::array<Movementpoints::Flag, Movementpoints::kWaypoints> Movementpoints::kFlags = {
    &Movementpoints::pA, &Movementpoints::pB, &Movementpoints::pC, &Movementpoints::pD,
    &Movementpoints::pE, &Movementpoints::pF, &Movementpoints::pG, &Movementpoints::pH,
};

void Movementpoints::awake() {
    instance = this;
    gameObject().world().service<ShootingKit>().setShotHook(&Movementpoints::handShot);
}

void Movementpoints::handShot(BoxCollider& hit) {
    GameObject& animal = hit.gameObject();
    if (!animal.compareTag(kTargetTag)) return;
    if (Movementpoints* mover = animal.getComponent<Movementpoints>()) mover->OnBullitHit();
    else Log::warn("shot hook: " + animal.path() + " is tagged \"wolf\" but has no Movementpoints");
}

// Only pA is set here: flags the scene set as well stay until the first arrival rewrites all eight.
void Movementpoints::start() {
    anim = getComponent<Animator>();
    pA = true;
}

void Movementpoints::update() {
    walkTowardsCurrent();
    testArrivals();
    watchCountdown();
}

void Movementpoints::walkTowardsCurrent() {
    if (movement) return;
    const Flag* current = std::find_if(kFlags.begin(), kFlags.end(), [this](Flag f) { return this->*f; });
    if (current == kFlags.end()) return;
    const GameObject* point = (this->*kPoints[current - kFlags.begin()]).get();
    if (!point) return;  // destroyed during play; the load check saw all eight set
    Transform& t = transform();
    const glm::vec3 here = t.position();
    const glm::vec3 there = point->transform().position();
    const float dt = Time::deltaTime();
    if (canFace(there - here)) {
        const glm::quat facing = glm::quatLookAtLH(glm::normalize(there - here), kWorldUp);
        t.setRotation(glm::slerp(t.rotation(), facing, std::min(1.0f, kTurnRate * dt)));
    }
    t.setPosition(moveTowards(here, there, speed * dt));
}

// Every waypoint is tested, current or not, in the order a to h, and each arrival rewrites all
// flags: where squares overlap, the last waypoint in that order decides.
void Movementpoints::testArrivals() {
    const glm::vec3 s = transform().position();
    for (int i = 0; i < kWaypoints; ++i) {
        const GameObject* point = (this->*kPoints[i]).get();
        if (!point) continue;
        const glm::vec3 p = point->transform().position();
        if (s.x <= p.x + kArrivalHalfWidth && s.x >= p.x - kArrivalHalfWidth && s.z <= p.z + kArrivalHalfWidth &&
            s.z >= p.z - kArrivalHalfWidth)
            headFor((i + 1) % kWaypoints);
    }
}

void Movementpoints::headFor(int waypoint) {
    for (int i = 0; i < kWaypoints; ++i) this->*kFlags[i] = i == waypoint;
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
    gameOverBool = true;
    invoke("failedlvl", kFailAfterTimeout);
    gui->timermain = 0;
    gui->Onstoptimer();
}

void Movementpoints::OnBullitHit() {
    playHitAnimation();
    if (auto* cry = getComponent<AudioSource>()) cry->play();
    for (Flag f : kFlags) this->*f = false;
    movement = true;
    GUIManager* gui = GUIManager::Instance();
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
    static const char* const kPointNames[kWaypoints] = {"pointa", "pointb", "pointc", "pointd",
                                                        "pointe", "pointf", "pointg", "pointh"};
    static const char* const kFlagNames[kWaypoints] = {"pA", "pB", "pC", "pD", "pE", "pF", "pG", "pH"};
    c.field("Timer", &Movementpoints::Timer);
    for (int i = 0; i < kWaypoints; ++i) c.field(kPointNames[i], kPoints[i]);
    for (int i = 0; i < kWaypoints; ++i) c.field(kFlagNames[i], kFlags[i]);
    c.field("smooth", &Movementpoints::smooth).field("speed", &Movementpoints::speed);
    c.field("gameOverBool", &Movementpoints::gameOverBool).field("hitdone", &Movementpoints::hitdone);
    c.field("movement", &Movementpoints::movement);
    c.op("OnBullitHit", &Movementpoints::OnBullitHit).op("failedlvl", &Movementpoints::failedlvl);
    c.statics([] { instance = nullptr; });
    // A mover needs all of these the first time it walks or is hit; missing, they are scene faults.
    c.check([](const Movementpoints& m) -> std::optional<std::string> {
        for (int i = 0; i < kWaypoints; ++i)
            if (!(m.*kPoints[i])) return std::string("Movementpoints needs its waypoint \"") + kPointNames[i] + "\"";
        if (!m.getComponent<Animator>()) return "Movementpoints needs an Animator on its object";
        if (!m.getComponent<BoxCollider>()) return "Movementpoints needs a BoxCollider on its object";
        return std::nullopt;
    });
}
