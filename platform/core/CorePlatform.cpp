/*
 * Adds Random, WebClient, Input and Gui to the given world, in that order.
 */
#include "platform/app/WebClient.h"
#include "platform/core/Random.h"
#include "platform/core/Platform.h"
#include "platform/core/World.h"
#include "platform/gui/Gui.h"
#include "platform/input/Input.h"

namespace kestravel {

void CorePlatform::addSystems(World& world) {
    world.addSystem<Random>();
    world.addSystem<WebClient>();
    world.addSystem<Input>();
    world.addSystem<Gui>();
}

}  // namespace kestravel
