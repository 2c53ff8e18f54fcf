/*
 * Moves the heli object along its own forward axis, while gp and gps take turns queueing each
 * other as delayed calls. They reach update only through koiv: gp clears it to request a throw,
 * and either the throw itself or the later gps sets it again.
 */
#include "wildlife/Movement.h"

#include "platform/app/Log.h"
#include "platform/core/GameObject.h"
#include "platform/time/Clock.h"

namespace kestravel {

namespace {
constexpr float kThrowSpeed = 1200;

void moveAlongOwnAxis(Transform& t, float distance) { t.setPosition(t.position() + t.rotation() * glm::vec3(0, 0, distance)); }
}  // namespace

void Movement::update() {
    if (!heli) {
        if (!warned_) Log::warn("Movement " + gameObject().path() + ": no heli to move");
        warned_ = true;
        return;
    }
    const float dt = Time::deltaTime();
    // A throw in a frame of no time moves nothing and is not repeated.
    if (!koiv) {
        // At a frame time of 0.02 s this is 24 units back, and the normal forward step below still
        // follows.
        moveAlongOwnAxis(heli->transform(), -kThrowSpeed * dt);
        koiv = true;
    }
    moveAlongOwnAxis(heli->transform(), koi * dt);
}

void Movement::gp() {
    koiv = false;
    invoke("gps", kThrowGap);
}

void Movement::gps() {
    koiv = true;
    invoke("gp", kFirstThrow);
}

void Movement::describe(ClassInfo<Movement>& c) {
    c.field("heli", &Movement::heli).field("koi", &Movement::koi).field("koiv", &Movement::koiv);
    c.op("gp", &Movement::gp).op("gps", &Movement::gps);
}

}  // namespace kestravel
