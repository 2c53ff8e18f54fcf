#include "platform/kits/Scope.h"

#include <algorithm>
#include <cmath>

#include <glm/glm.hpp>

#include "platform/core/Registry.h"
#include "platform/input/Input.h"
#include "platform/kits/ShootingKit.h"
#include "platform/render/Camera.h"
#include "platform/time/Clock.h"

namespace kestravel {

void Scope::awake() {
    if (const Camera* camera = getComponent<Camera>()) bareFieldOfView_ = camera->fieldOfView;
    breath_ = steadySeconds;
    apply();
}

void Scope::update() {
    const Rifle* rifle = getComponent<Rifle>();
    if (!rifle || !rifle->takesKeys()) return;
    if (Input::actionDown("zoom")) zoomIn();
    sway(Input::action("steady"));
}

void Scope::onDisable() {
    zoomOut();
    transform().setLocalRotation(transform().localRotation() * glm::inverse(swayed_));
    swayed_ = glm::quat(1, 0, 0, 0);
}

// Two slow waves at unrelated rates, so the wander never repeats a line; it fades in and out
// over a fifth of a second as the steadying starts and ends.
void Scope::sway(bool steadyHeld) {
    const float dt = Time::deltaTime();
    steadying_ = steadyHeld && breath_ > 0 && zoom() > 1.0f;
    breath_ = steadying_ ? std::max(0.0f, breath_ - dt) : steadyHeld ? breath_ : std::min(steadySeconds, breath_ + dt);
    swayTime_ += dt;
    strength_ = std::clamp(strength_ + (steadying_ || zoom() <= 1.0f ? -dt : dt) * 5.0f, 0.0f, 1.0f);
    const float amount = glm::radians(swayDegrees) * strength_;
    const glm::quat next = glm::angleAxis(amount * std::sin(swayTime_ * 1.3f), glm::vec3(0, 1, 0)) *
                           glm::angleAxis(amount * 0.6f * std::sin(swayTime_ * 2.1f + 0.7f), glm::vec3(1, 0, 0));
    Transform& t = transform();
    t.setLocalRotation(t.localRotation() * glm::inverse(swayed_) * next);
    swayed_ = next;
}

void Scope::zoomIn() {
    step = (std::clamp(step, 0, int(kZoomSteps.size()) - 1) + 1) % int(kZoomSteps.size());
    apply();
}

void Scope::zoomOut() {
    step = 0;
    apply();
}

float Scope::zoom() const { return kZoomSteps[std::size_t(std::clamp(step, 0, int(kZoomSteps.size()) - 1))]; }

// A zoom of z shows 1/z of the view's height: the tangent of the half angle shrinks z times.
void Scope::apply() {
    Camera* camera = getComponent<Camera>();
    if (!camera || bareFieldOfView_ <= 0) return;
    const float half = glm::radians(bareFieldOfView_) * 0.5f;
    camera->fieldOfView = glm::degrees(2.0f * std::atan(std::tan(half) / zoom()));
}

void Scope::describe(ClassInfo<Scope>& c) {
    c.field("step", &Scope::step);
    c.op("zoomIn", &Scope::zoomIn).op("zoomOut", &Scope::zoomOut);
}

}  // namespace kestravel
