#include "platform/kits/Walker.h"

#include "platform/core/Registry.h"
#include "platform/time/Clock.h"
#include "platform/input/Input.h"
#include "platform/kits/ShootingKit.h"

namespace kestravel {

void Walker::awake() { placed_ = transform().localPosition; }

void Walker::onEnable() { transform().localPosition = placed_; }

void Walker::update() {
    const Rifle* rifle = getComponent<Rifle>();
    if (!rifle || !rifle->takesKeys()) return;
    auto held = [](const char* key) { return Input::getKey(key) ? 1.0f : 0.0f; };
    const float ahead = held("W") - held("S");
    const float aside = held("D") - held("A");
    if (ahead == 0 && aside == 0) return;
    Transform& t = transform();
    // Along the ground only: looking up or down does not lift the walk off it.
    glm::vec3 forward = t.forward();
    forward.y = 0;
    if (glm::length(forward) < 1e-4f) return;  // looking straight up or down
    forward = glm::normalize(forward);
    const glm::vec3 right(forward.z, 0, -forward.x);
    const glm::vec3 way = forward * ahead + right * aside;
    t.setPosition(t.position() + glm::normalize(way) * (walkSpeed * Time::deltaTime()));
}

void Walker::describe(ClassInfo<Walker>& c) { c.field("walkSpeed", &Walker::walkSpeed); }

}  // namespace kestravel
