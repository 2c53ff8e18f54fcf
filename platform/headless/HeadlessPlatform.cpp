#include "platform/headless/HeadlessPlatform.h"

#include "platform/ads/AdNetworks.h"
#include "platform/app/LinkOpener.h"
#include "platform/app/ShareSheet.h"
#include "platform/app/WebClient.h"
#include "platform/audio/Audio.h"
#include "platform/core/Random.h"
#include "platform/core/World.h"
#include "platform/gui/Gui.h"
#include "platform/input/Input.h"
#include "platform/kits/ShootingKit.h"
#include "platform/physics/PhysicsSystem.h"

namespace kestravel {

void HeadlessPlatform::addSystems(World& world) {
    world.addSystem<Random>();                // no phase: the seeded numbers, ready for the first awake
    world.addSystem<AdNetworks>();            // begin frame: ad events,
    world.addSystem<WebClient>();             // web replies,
    world.addSystem<Input>();                 // then this frame's keys and presses
    world.addSystem<PhysicsSystem>(world);    // fixed step: the physics step, triggers,
    world.addSystem<ShootingKit>(world);      // then the bullets' casts
    world.addSystem<AudioSystem>(world);
    world.addSystem<LinkOpener>(false);
    world.addSystem<ShareSheet>(false);
    world.addSystem<Gui>();                   // the GUI pass, after render
}

}  // namespace kestravel
