#include "platform/kits/Scope.h"

#include <algorithm>
#include <cmath>

#include <glm/glm.hpp>

#include "platform/input/Input.h"
#include "platform/kits/ShootingKit.h"
#include "platform/render/Camera.h"

namespace kestravel {

void Scope::awake() {
    if (const Camera* camera = getComponent<Camera>()) bareFieldOfView_ = camera->fieldOfView;
    apply();
}

void Scope::update() {
    const Rifle* rifle = getComponent<Rifle>();
    if (rifle && rifle->takesKeys() && Input::getKeyDown("Mouse1")) zoomIn();
}

void Scope::onDisable() { zoomOut(); }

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
