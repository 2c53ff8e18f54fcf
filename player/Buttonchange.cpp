/*
 * Each press runs one of two mirrored sequences, chosen by `isclick`, which starts false, so the
 * first press leaves the car. The car's body is switched first, then the objects held by
 * Activedeactivecargun, and the flag last. The flag is this component's own record and is not read
 * back from the objects.
 */
#include "player/Buttonchange.h"

#include <string>

#include "platform/app/Log.h"
#include "platform/core/GameObject.h"
#include "platform/physics/BoxCollider.h"
#include "player/Activedeactivecargun.h"

namespace kestravel {

void Buttonchange::btnclick() {
    if (isclick) enterCar();
    else leaveCar();
}

// Neither direction hides the small canvas or the steering canvas: each only ever shows one.
void Buttonchange::leaveCar() {
    setCarKinematic(true);
    // Carplayer is left alone in both directions, so the car's object is not switched off with its
    // mode.
    Activedeactivecargun::instance.with("Buttonchange.btnclick", [](Activedeactivecargun& modes) {
        setActive(modes.Gunplayer, true);
        setActive(modes.MiniCanvastwo, true);
        setActive(modes.Brakebtn, false);
        setActive(modes.Racegasbtn, false);
    });
    isclick = true;
}

void Buttonchange::enterCar() {
    setCarKinematic(false);
    Activedeactivecargun::instance.with("Buttonchange.btnclick", [](Activedeactivecargun& modes) {
        setActive(modes.Gunplayer, false);
        setActive(modes.canvasVehicle, true);
        setActive(modes.Brakebtn, true);
        setActive(modes.Racegasbtn, true);
    });
    isclick = false;
}

void Buttonchange::setCarKinematic(bool kinematic) {
    caar.with("Buttonchange.caar", [kinematic](GameObject& car) {
        // A car without a Rigidbody only logs a warning; the rest of the mode change still
        // follows.
        if (Rigidbody* body = car.getComponent<Rigidbody>()) body->setKinematic(kinematic);
        else Log::warn("Buttonchange: " + car.path() + " has no Rigidbody");
    });
}

void Buttonchange::describe(ClassInfo<Buttonchange>& c) {
    c.field("caar", &Buttonchange::caar);
    c.op("btnclick", &Buttonchange::btnclick);
    // Returns the first problem found, or nullopt for none. The reference is tested first because
    // the second test goes through it.
    c.check([](const Buttonchange& b) -> std::optional<std::string> {
        if (!b.caar) return "Buttonchange needs the car \"caar\"";
        if (!b.caar->getComponent<Rigidbody>())
            return "Buttonchange: the car \"" + b.caar->path() + "\" has no Rigidbody to freeze";
        return std::nullopt;
    });
}

}  // namespace kestravel
