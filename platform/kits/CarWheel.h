// A wheel of the vehicle kit's car, a child object the car's model is drawn with: it rolls with
// the car's speed and, on a steered wheel, turns with the steering as it stands now.
#pragma once
#include "platform/core/ClassInfoFwd.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace kestravel {

class Car;

class CarWheel : public Component {
public:
    Ref<Car> car;
    float radius = 0.38f;     // metres: one turn rolls 2 pi radius along the ground
    float steerAngle = 0.0f;  // degrees at full lock; 0 for a wheel that does not steer

    void update() override;
    float rolled() const { return rolled_; }  // radians, forward positive

    static void describe(ClassInfo<CarWheel>& c);

private:
    float rolled_ = 0;
};

}  // namespace kestravel
