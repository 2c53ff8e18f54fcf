/*
 * Covers the game's input while a full-screen ad shows; with no AdNetworks service, the callback
 * reports no cover.
 */
#include "app/AdCover.h"

#include "platform/ads/AdNetworks.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"

namespace kestravel {

void coverInputWithFullScreenAds(World& world) {
    world.service<Input>().setCover([&world] {
        const AdNetworks* ads = world.findService<AdNetworks>();
        return ads && ads->fullScreenShowing();
    });
}

}  // namespace kestravel
