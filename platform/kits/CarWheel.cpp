/*
 * Poses a drawn wheel each frame from the physics state of the car's nearest wheel. The match is
 * made anew in every update from the local x and z, which update leaves alone, so it does not
 * drift as the wheel rides up and down.
 */
#include "platform/kits/CarWheel.h"

#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/QuickFmod.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/kits/Car.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsSystem.h"

namespace kestravel {

void CarWheel::update() {
    const Car* driven = car.get();
    const BoxCollider* chassis = driven ? driven->getComponent<BoxCollider>() : nullptr;
    if (!chassis) return;
    const VehicleState state = gameObject().world().service<PhysicsSystem>().vehicleState(*chassis);
    if (state.wheelCount == 0) return;  // no physical wheels yet: stays as the scene set it
    // Needs the count check above: the search starts from wheel 0 without testing that it exists.
    const WheelState& wheel = state.wheels[size_t(nearestWheel(state))];
    rolled_ = quickFmod(wheel.spin, 2.0f * 3.14159265f);  // kept small: no precision lost turning it
    Transform& t = transform();
    // With the mount at 0.5 and the spring at 0.3, the wheel sits at 0.2.
    t.setLocalPosition({t.localPosition().x, wheel.mount.y - wheel.spring, t.localPosition().z});
    const float steer = wheel.steered ? driven->wheelLayout().maxSteering * driven->wheel : 0.0f;
    // The right-hand rotation applies first: the wheel rolls about its axle, then turns about the
    // upright. Swapped, the roll would tip the steering axis over.
    t.setLocalRotation(glm::angleAxis(steer, glm::vec3(0, 1, 0)) * glm::angleAxis(rolled_, glm::vec3(1, 0, 0)));
}

int CarWheel::nearestWheel(const VehicleState& state) const {
    const glm::vec3 at = transform().localPosition();
    const auto flatDistance = [&](int w) { return glm::length(glm::vec2(state.wheels[size_t(w)].mount.x - at.x, state.wheels[size_t(w)].mount.z - at.z)); };
    int nearest = 0;
    float nearestDistance = flatDistance(0);
    // On a tie the lower index wins.
    for (int i = 1; i < state.wheelCount; ++i)
        if (const float d = flatDistance(i); d < nearestDistance) nearest = i, nearestDistance = d;
    return nearest;
}

void CarWheel::describe(ClassInfo<CarWheel>& c) { c.field("car", &CarWheel::car); }

}  // namespace kestravel
