#include "platform/kits/Car.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsSystem.h"

namespace kestravel {

namespace {

float towards(float from, float to, float step) { return from < to ? std::min(from + step, to) : std::max(from - step, to); }

}  // namespace

float Car::nextSpeed(float dt) {
    if (throttle >= 0) stoppedByBrake_ = false;
    if (throttle > 0 && speed >= 0) {
        const float share = std::clamp(speed / maxSpeed, 0.0f, 1.0f);  // the pull falls off as a gear tops out
        return std::min(speed + acceleration * (1.0f - share * share) * throttle * dt, maxSpeed);
    }
    if (throttle < 0 && speed <= 0 && !stoppedByBrake_)
        return std::max(speed + acceleration * 0.25f * throttle * dt, -reverseSpeed);
    // A pedal against the motion brakes, to a stop and no further.
    const float slowing = throttle != 0 ? braking * std::abs(throttle) : rolling;
    const float next = towards(speed, 0.0f, slowing * dt);
    if (throttle < 0 && speed > 0 && next == 0) stoppedByBrake_ = true;
    return next;
}

void Car::fixedUpdate() {
    Rigidbody* body = getComponent<Rigidbody>();
    if (driver) driver->setActive(body && !body->isKinematic);
    if (!body || body->isKinematic) {  // a parked (kinematic) car stays where it stands
        speed = 0;
        return;
    }
    Transform& t = transform();
    const float dt = Clock::kFixedDeltaTime;
    wheel = towards(wheel, std::clamp(steering, -1.0f, 1.0f), steeringEase * dt);
    speed = nextSpeed(dt);
    // Steering turns a moving car only, fully from walking pace, half as much at top speed.
    const float moving = std::clamp(std::abs(speed) / 3.0f, 0.0f, 1.0f) * (speed < 0 ? -1.0f : 1.0f);
    const float narrowing = 1.0f - 0.5f * std::clamp(std::abs(speed) / maxSpeed, 0.0f, 1.0f);
    if (wheel != 0 && speed != 0)
        t.localRotation = glm::angleAxis(glm::radians(turnRate * wheel * moving * narrowing * dt), glm::vec3(0, 1, 0)) * t.localRotation;
    t.setPosition(t.position() + t.forward() * (speed * dt));
    // Physics owns a dynamic body's pose and writes it back after the step, so the body has to
    // be moved too, or the drive is undone.
    gameObject().world().service<PhysicsSystem>().moveBodies(gameObject());
}

void Car::update() {
    Rigidbody* body = getComponent<Rigidbody>();
    if (!body || body->isKinematic) return;  // parked while the player is on foot: the keys aim instead
    if (Input::getKeyDown("UpArrow")) gasDown();
    if (Input::getKeyDown("DownArrow")) brakeDown();
    if (Input::getKeyUp("UpArrow") || Input::getKeyUp("DownArrow")) pedalUp();
    if (Input::getKeyDown("LeftArrow")) steerLeft();
    if (Input::getKeyDown("RightArrow")) steerRight();
    if (Input::getKeyUp("LeftArrow") || Input::getKeyUp("RightArrow")) steerCentre();
}

void Car::describe(ClassInfo<Car>& c) {
    c.field("throttle", &Car::throttle).field("steering", &Car::steering).field("maxSpeed", &Car::maxSpeed);
    c.field("turnRate", &Car::turnRate).field("acceleration", &Car::acceleration).field("braking", &Car::braking);
    c.field("rolling", &Car::rolling).field("reverseSpeed", &Car::reverseSpeed).field("steeringEase", &Car::steeringEase);
    c.field("speed", &Car::speed).field("wheel", &Car::wheel).field("driver", &Car::driver);
    c.op("gasDown", &Car::gasDown).op("brakeDown", &Car::brakeDown).op("pedalUp", &Car::pedalUp);
    c.op("steerLeft", &Car::steerLeft).op("steerRight", &Car::steerRight).op("steerCentre", &Car::steerCentre);
}

}  // namespace kestravel
