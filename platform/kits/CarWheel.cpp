#include "platform/kits/CarWheel.h"

#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "platform/core/Registry.h"
#include "platform/core/GameObject.h"
#include "platform/kits/Car.h"
#include "platform/time/Clock.h"

namespace kestravel {

void CarWheel::update() {
    const Car* driven = car.get();
    if (!driven || radius <= 0) return;
    constexpr float kTurn = 2.0f * 3.14159265f;
    rolled_ = std::fmod(rolled_ + driven->speed * Time::deltaTime() / radius, kTurn);  // kept small: no precision lost
    const glm::quat steer = glm::angleAxis(glm::radians(steerAngle * driven->wheel), glm::vec3(0, 1, 0));
    transform().localRotation = steer * glm::angleAxis(rolled_, glm::vec3(1, 0, 0));
}

void CarWheel::describe(ClassInfo<CarWheel>& c) {
    c.field("car", &CarWheel::car).field("radius", &CarWheel::radius).field("steerAngle", &CarWheel::steerAngle);
}

}  // namespace kestravel
