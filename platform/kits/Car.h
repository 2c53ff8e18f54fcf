// The vehicle kit: a car on raycast wheels, driven by pedal and steering inputs while its rigid
// body is not kinematic. The physics system carries it on its springs, holds it to the ground as
// far as the tyres grip (less on snow: the grip of the terrain it drives over) and stops it at
// whatever solid it meets.
#pragma once
#include "platform/core/Component.h"
#include "platform/core/ClassInfoFwd.h"
#include "platform/physics/Vehicle.h"
#include "platform/terrain/Terrain.h"

namespace kestravel {

// It drives like a car, not a cursor: the gas pulls hard from rest and less as the speed
// builds (as gears do), the brake slows it to a stop before it reverses, a released pedal
// lets it roll to a stop (the brake held on after a stop keeps it standing: a new press
// reverses), and the steering eases in and out, turns it only while it moves and
// narrows as it goes faster. The wheels deliver that drive as long as they grip; what the car
// meets, or a slide, sets the speed it goes on from.
class Car : public Component {
public:
    float throttle = 0;   // -1 (brake, then reverse) to 1, from the pedals
    float steering = 0;   // -1 (left) to 1, from the wheel
    float maxSpeed = 20.0f;  // metres per second, forwards
    float turnRate = 60.0f;  // degrees per second at full lock, at low speed
    float acceleration = 60.0f;  // metres per second squared from rest, falling to none at maxSpeed
    float braking = 30.0f;       // metres per second squared
    float rolling = 4.0f;        // the slowing with no pedal down
    float reverseSpeed = 6.0f;
    float steeringEase = 4.0f;   // full lock and back in a quarter second
    float tyreGrip = 4.0f;       // the tyres' friction on firm ground; the terrain's grip scales it

    float speed = 0;       // the drive's speed along the car's forward, negative backwards
    float wheel = 0;       // where the steering stands now, easing towards `steering`
    float steerAngle = 0;  // degrees the front wheels are turned, positive to the right
    float wheelSpin = 0;   // degrees the wheels have rolled, forwards positive
    // The driver's seat: kept active while the car can drive and put away while it is parked
    // (kinematic), so that whatever looks for the driver finds one only behind the wheel.
    Ref<GameObject> driver;

    void fixedUpdate() override;
    // The arrow keys work the pedals and the steering while the car can drive (not kinematic).
    void update() override;
    void gasDown() { throttle = 1; }
    void brakeDown() { throttle = -1; }
    void pedalUp() { throttle = 0; }
    void steerLeft() { steering = -1; }
    void steerRight() { steering = 1; }
    void steerCentre() { steering = 0; }

    // Where its wheels are mounted, how large they are and how far the front pair turns.
    const VehicleDesc& wheelLayout() const { return wheels_; }

    static void describe(ClassInfo<Car>& c);

private:
    float nextSpeed(float dt);
    float frontWheelAngle() const;  // radians, for the turn the wheel and the speed ask for
    float groundGrip();

    VehicleDesc wheels_;
    bool stoppedByBrake_ = false;  // the brake brought it to a stop: it reverses only on a new press
    Ref<Terrain> terrain_;          // the shown terrain, looked up again when it is put away
};

}  // namespace kestravel
