#include "platform/kits/Car.h"

#include <algorithm>
#include <cmath>

#include <glm/glm.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/terrain/Terrain.h"

namespace kestravel {

namespace {

float towards(float from, float to, float step) { return from < to ? std::min(from + step, to) : std::max(from - step, to); }

// Below this the steering turns the car in proportion to its speed, so a standing car never turns.
constexpr float kFullTurnSpeed = 3.0f;
// The wheels keep to the drive unless the body goes this much faster or slower than it: then
// the car met something, or slid, and the drive goes on from the body's own speed.
constexpr float kSlipTolerance = 0.5f;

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

// The turn is a curvature: the path's radius is what the turn rate gives at the speed, fully from
// walking pace and narrowed to half at top speed. The front wheels are set at the angle that
// draws that circle through the car's middle, with the rear wheels rolling straight.
float Car::frontWheelAngle() const {
    const float narrowing = 1.0f - 0.5f * std::clamp(std::abs(speed) / maxSpeed, 0.0f, 1.0f);
    const float curvature = glm::radians(turnRate) * wheel * narrowing / std::max(std::abs(speed), kFullTurnSpeed);
    if (curvature == 0) return 0;
    const float radius = 1.0f / std::abs(curvature), rear = wheels_.halfWheelbase;
    const float rearRadius = std::sqrt(std::max(radius * radius - rear * rear, 0.0f));
    return std::copysign(std::min(std::atan2(2.0f * rear, rearRadius), wheels_.maxSteering), curvature);
}

float Car::groundGrip() {
    if (!terrain_ || !terrain_->isActiveAndEnabled()) {
        terrain_ = nullptr;
        for (GameObject* object : gameObject().world().allObjects())
            if (auto* terrain = object->getComponent<Terrain>(); terrain && terrain->isActiveAndEnabled()) {
                terrain_ = terrain;
                break;
            }
    }
    return terrain_ ? terrain_->grip : 1.0f;
}

void Car::fixedUpdate() {
    Rigidbody* body = getComponent<Rigidbody>();
    if (driver) driver->setActive(body && !body->isKinematic);
    const BoxCollider* chassis = getComponent<BoxCollider>();
    if (!body || body->isKinematic || !chassis) {  // a parked (kinematic) car stays where it stands
        speed = 0;
        return;
    }
    PhysicsSystem& physics = gameObject().world().service<PhysicsSystem>();
    const VehicleState state = physics.vehicleState(*chassis);
    if (std::abs(state.forwardSpeed - speed) > kSlipTolerance) speed = state.forwardSpeed;
    steerAngle = glm::degrees(state.steering);
    wheelSpin = glm::degrees(state.wheelSpin);

    const float dt = Clock::kFixedDeltaTime;
    wheel = towards(wheel, std::clamp(steering, -1.0f, 1.0f), steeringEase * dt);
    speed = nextSpeed(dt);
    VehicleControls controls;
    // The push that brings the body to the drive's speed within the step, shared by the four wheels.
    controls.engineForce = body->mass * (speed - state.forwardSpeed) / dt / 4.0f;
    controls.brake = speed == 0 ? body->mass / 4.0f : 0.0f;  // holds it where it stopped
    controls.steering = frontWheelAngle();
    controls.grip = tyreGrip * groundGrip();
    physics.driveVehicle(*chassis, wheels_, controls);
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
    c.field("tyreGrip", &Car::tyreGrip);
    c.field("speed", &Car::speed).field("wheel", &Car::wheel).field("driver", &Car::driver);
    c.field("steerAngle", &Car::steerAngle).field("wheelSpin", &Car::wheelSpin);
    c.op("gasDown", &Car::gasDown).op("brakeDown", &Car::brakeDown).op("pedalUp", &Car::pedalUp);
    c.op("steerLeft", &Car::steerLeft).op("steerRight", &Car::steerRight).op("steerCentre", &Car::steerCentre);
}

}  // namespace kestravel
