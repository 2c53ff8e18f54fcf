/*
 * Adds the kit components to the shared registry under their names, once however often it is
 * called.
 */
#include "platform/kits/KitComponents.h"

#include "platform/core/Registry.h"
#include "platform/kits/Car.h"
#include "platform/kits/CarWheel.h"
#include "platform/kits/ModeCanvas.h"
#include "platform/kits/Scope.h"
#include "platform/kits/Speedometer.h"
#include "platform/kits/ShootingKit.h"
#include "platform/kits/Walker.h"

namespace kestravel {

void registerKitComponents() {
    Registry& r = Registry::instance();
    // Rifle stands for the whole list: once it is found, none of the others are added either.
    if (r.find("Rifle")) return;
    r.add<Rifle>("Rifle");
    r.add<Scope>("Scope");
    r.add<Car>("Car");
    r.add<CarWheel>("CarWheel");
    r.add<Speedometer>("Speedometer");
    r.add<Walker>("Walker");
    r.add<ModeCanvas>("ModeCanvas");
}

}  // namespace kestravel
