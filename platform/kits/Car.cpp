#include "platform/kits/Car.h"

#include <glm/gtc/quaternion.hpp>

#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsSystem.h"

void Car::fixedUpdate() {
    Rigidbody* body = getComponent<Rigidbody>();
    if (!body || body->isKinematic) return;  // a parked (kinematic) car stays where it stands
    Transform& t = transform();
    const float dt = Clock::kFixedDeltaTime;
    if (throttle != 0 && steering != 0)
        t.localRotation = glm::angleAxis(glm::radians(turnRate * steering * dt), glm::vec3(0, 1, 0)) * t.localRotation;
    t.setPosition(t.position() + t.forward() * (throttle * maxSpeed * dt));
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
    c.field("turnRate", &Car::turnRate);
    c.op("gasDown", &Car::gasDown).op("brakeDown", &Car::brakeDown).op("pedalUp", &Car::pedalUp);
    c.op("steerLeft", &Car::steerLeft).op("steerRight", &Car::steerRight).op("steerCentre", &Car::steerCentre);
}
