// A full-screen ad is all the player sees while it shows, as on a phone: the game's input is
// covered by it (see Input::setCover).
#pragma once

namespace kestravel {

class World;

void coverInputWithFullScreenAds(World& world);

}  // namespace kestravel
