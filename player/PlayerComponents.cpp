/*
 * Adds the player component classes to the shared Registry under fixed names. The first name
 * doubles as the mark of an earlier call, so calling again returns before adding anything.
 */
#include "player/PlayerComponents.h"

#include "platform/core/Registry.h"
#include "player/Activedeactivecargun.h"
#include "player/Buttonchange.h"
#include "player/ControlSettings.h"
#include "player/TriggerEnter.h"
#include "player/toggle.h"

namespace kestravel {

void registerPlayerComponents() {
    Registry& r = Registry::instance();
    if (r.find("Activedeactivecargun")) return;
    r.add<Activedeactivecargun>("Activedeactivecargun");
    r.add<Buttonchange>("Buttonchange");
    r.add<ControlSettings>("ControlSettings");
    r.add<TriggerEnter>("TriggerEnter");
    r.add<toggle>("toggle");
}

}  // namespace kestravel
