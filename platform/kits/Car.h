// The vehicle kit: a car, a rigid body driven by pedal and steering inputs while not kinematic.
#pragma once
#include "platform/core/Component.h"
#include "platform/core/ClassInfoFwd.h"

class Car : public Component {
public:
    float throttle = 0;   // -1 (reverse) to 1, from the pedals
    float steering = 0;   // -1 (left) to 1
    float maxSpeed = 20.0f;
    float turnRate = 60.0f;  // degrees per second at full lock

    void fixedUpdate() override;
    // The arrow keys work the pedals and the steering while the car can drive (not kinematic).
    void update() override;
    void gasDown() { throttle = 1; }
    void brakeDown() { throttle = -1; }
    void pedalUp() { throttle = 0; }
    void steerLeft() { steering = -1; }
    void steerRight() { steering = 1; }
    void steerCentre() { steering = 0; }

    static void describe(ClassInfo<Car>& c);
};
