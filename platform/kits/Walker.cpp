#include "platform/kits/Walker.h"

#include "platform/core/Registry.h"
#include "platform/time/Clock.h"
#include "platform/input/Input.h"
#include "platform/kits/Scope.h"
#include "platform/kits/ShootingKit.h"
#include "platform/physics/CharacterController.h"

namespace kestravel {

void Walker::awake() { placed_ = transform().localPosition(); }

void Walker::onEnable() {
    transform().setLocalPosition(placed_);
    falling_ = 0;
}

void Walker::update() {
    const Rifle* rifle = getComponent<Rifle>();
    CharacterController* body = getComponent<CharacterController>();
    // Riding, the body would stand where it got in, a post in the car's way.
    if (body && rifle) body->setEnabled(!rifle->riding());
    if (!rifle || !rifle->takesKeys()) return;
    const float dt = Time::deltaTime();
    const glm::vec3 across = stride() * (speed() * dt);
    if (!body) {  // nothing to stand on: it walks at the height it has
        transform().setPosition(transform().position() + across);
        return;
    }
    falling_ += gravity * dt;
    body->Move(across - glm::vec3(0, falling_ * dt, 0));
    if (body->isGrounded()) falling_ = 0;
}

glm::vec3 Walker::stride() const {
    auto held = [](const char* action) { return Input::action(action) ? 1.0f : 0.0f; };
    const float ahead = held("walkForward") - held("walkBack");
    const float aside = held("walkRight") - held("walkLeft");
    if (ahead == 0 && aside == 0) return glm::vec3(0.0f);
    // Along the ground only: looking up or down does not lift the walk off it.
    glm::vec3 forward = transform().forward();
    forward.y = 0;
    if (glm::length(forward) < 1e-4f) return glm::vec3(0.0f);  // looking straight up or down
    forward = glm::normalize(forward);
    const glm::vec3 right(forward.z, 0, -forward.x);
    return glm::normalize(forward * ahead + right * aside);
}

// A shooter looking through a zoomed scope walks, whatever it holds.
float Walker::speed() const {
    const Scope* scope = getComponent<Scope>();
    const bool scoped = scope && scope->zoom() > 1.0f;
    return Input::action("run") && !scoped ? runSpeed : walkSpeed;
}

void Walker::describe(ClassInfo<Walker>& c) {
    c.field("walkSpeed", &Walker::walkSpeed).field("runSpeed", &Walker::runSpeed).field("gravity", &Walker::gravity);
}

}  // namespace kestravel
