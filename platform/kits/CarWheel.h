// A wheel of the vehicle kit's car, a child object the car's model is drawn with: it stands for
// the car's physical wheel nearest to it, rolling as far as that wheel has rolled and riding as
// high as its spring holds it; a steered one turns with the steering as it stands now, as far as
// the car's wheels lock at full lock.
#pragma once
#include "platform/core/ClassInfoFwd.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace kestravel {

class Car;
struct VehicleState;

class CarWheel : public Component {
public:
    Ref<Car> car;

    void update() override;
    float rolled() const { return rolled_; }  // radians, forward positive

    static void describe(ClassInfo<CarWheel>& c);

private:
    int nearestWheel(const VehicleState& state) const;

    float rolled_ = 0;
};

}  // namespace kestravel
