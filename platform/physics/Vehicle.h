// Raycast wheels under a dynamic box body (Bullet's raycast vehicle): each wheel casts a ray down
// from where its spring meets the body, a spring and damper on that ray hold the body up off
// whatever solid it meets, and the tyres push the body along and hold it sideways as far as their
// grip on the ground allows. The body still collides as a box. PhysicsWorld makes and drives
// them; these are the plain values that go in and out.
#pragma once
#include <array>

#include <glm/vec3.hpp>

namespace kestravel {

// Four wheels, two steered at the front (+z of the body), laid out around the body's centre.
struct VehicleDesc {
    float halfTrack = 0.86f;      // each wheel's distance sideways from the middle
    float halfWheelbase = 1.25f;  // each axle's distance along from the middle
    float mountHeight = -0.1f;    // where the springs meet the body, up from its centre
    float wheelRadius = 0.38f;
    float maxSteering = 0.48869f;  // radians (28 degrees): the furthest the front wheels turn
    float suspensionRest = 0.38f;    // a spring's length with no load
    float suspensionTravel = 0.25f;  // how far a spring can be compressed
    // Spring force per metre of compression, per kilogram of the body: the four springs sag 0.1 m
    // under it (g / 4 / stiffness), so its centre rests 0.76 m over the ground.
    float stiffness = 24.5f;
    float compressionDamping = 4.0f;  // damper force per metre per second, per kilogram
    float relaxationDamping = 4.0f;
};

// Set before each step; forces are per wheel, all four drive.
struct VehicleControls {
    float engineForce = 0;  // newtons along the wheel's heading; negative pushes backwards
    float brake = 0;        // the most each wheel's brake may stop in one step (newton seconds)
    float steering = 0;     // the front wheels' angle in radians, positive turning about +y
    float grip = 1;         // the tyres' friction on the ground: sideways, and along at twice it
};

// One wheel as the physics has it, to draw it where it is.
struct WheelState {
    glm::vec3 mount{0.0f};  // where its spring meets the body, in the body's space
    float spring = 0;       // the spring's length now: the wheel's centre is this far under its mount
    float spin = 0;         // radians rolled, forwards positive
    float steering = 0;     // radians about the body's up, as last set
    bool steered = false;   // turned by the steering (a front wheel)
    bool onGround = false;
};

struct VehicleState {
    float forwardSpeed = 0;  // metres per second along the body's +z, negative backwards
    float steering = 0;      // radians, as last set
    float wheelSpin = 0;     // radians the wheels have rolled (front left), forwards positive
    int wheelsOnGround = 0;
    int wheelCount = 0;      // none: the body has no wheels (yet)
    std::array<WheelState, 4> wheels{};  // front left, front right, back left, back right
};

}  // namespace kestravel
