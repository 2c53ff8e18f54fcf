/*
 * Sets the starting mode: the shooter off, the car and four canvases on. The references are shared
 * through `instance`, which awake() sets; the mode-change button and the toggle reach the same
 * objects through it later.
 */
#include "player/Activedeactivecargun.h"

#include "platform/core/GameObject.h"

namespace kestravel {

// The pedal buttons are left to the level controller's start.
void Activedeactivecargun::start() {
    setActive(Gunplayer, false);
    setActive(Carplayer, true);
    setActive(canvasVehicle, true);
    setActive(MiniCanvastwo, true);
    setActive(canvasFour, true);
    setActive(canvasThree, true);
}

void Activedeactivecargun::describe(ClassInfo<Activedeactivecargun>& c) {
    c.field("Gunplayer", &Activedeactivecargun::Gunplayer).field("Carplayer", &Activedeactivecargun::Carplayer);
    c.field("canvasVehicle", &Activedeactivecargun::canvasVehicle);
    c.field("MiniCanvastwo", &Activedeactivecargun::MiniCanvastwo);
    c.field("Racegasbtn", &Activedeactivecargun::Racegasbtn).field("Brakebtn", &Activedeactivecargun::Brakebtn);
    c.field("canvasThree", &Activedeactivecargun::canvasThree).field("canvasFour", &Activedeactivecargun::canvasFour);
    // `instance` is static and outlives the component it points to, so the class hands over the
    // code that empties it.
    c.statics([] { instance = nullptr; });
}

}  // namespace kestravel
