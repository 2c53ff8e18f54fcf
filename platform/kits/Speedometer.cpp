/*
 * Each update rewrites the neighbouring Text from the car's speed, leaving it as it was when
 * either is absent.
 */
#include "platform/kits/Speedometer.h"

#include <cmath>
#include <string>

#include "platform/core/Registry.h"
#include "platform/kits/Car.h"
#include "platform/ui/Text.h"

namespace kestravel {

void Speedometer::update() {
    Text* shown = getComponent<Text>();
    const Car* driven = car.get();
    if (!shown || !driven) return;
    constexpr float kKilometresPerHour = 3.6f;  // per metre a second
    // The sign is dropped, so reversing at -5 reads "18 km/h"; 27.8 gives 100.08 and reads 100.
    shown->text = std::to_string(int(std::lround(std::abs(driven->speed) * kKilometresPerHour))) + " km/h";
}

void Speedometer::describe(ClassInfo<Speedometer>& c) { c.field("car", &Speedometer::car); }

}  // namespace kestravel
