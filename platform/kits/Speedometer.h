// The vehicle kit's speedometer: shows its car's speed in km/h on this object's own label.
#pragma once
#include "platform/core/ClassInfoFwd.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace kestravel {

class Car;

class Speedometer : public Component {
public:
    Ref<Car> car;

    void update() override;

    static void describe(ClassInfo<Speedometer>& c);
};

}  // namespace kestravel
