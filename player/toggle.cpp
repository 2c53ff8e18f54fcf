/*
 * Switches two of the objects held by Activedeactivecargun and ignores its argument, so both
 * positions have the same effect; the car and the pedal buttons are not touched.
 */
#include "player/toggle.h"

#include "platform/core/GameObject.h"
#include "player/Activedeactivecargun.h"

namespace kestravel {

void toggle::toggle1(bool) {
    Activedeactivecargun::instance.with("toggle.toggle1", [](Activedeactivecargun& modes) {
        setActive(modes.Gunplayer, true);
        setActive(modes.canvasVehicle, false);
    });
}

void toggle::describe(ClassInfo<toggle>& c) {
    c.op("toggle1", &toggle::toggle1);
    c.statics([] { instance = nullptr; });
}

}  // namespace kestravel
