// A full-screen ad is all the player sees while it shows, as on a phone: the game's input is
// covered by it (see Input::setCover).
#pragma once

class World;

void coverInputWithFullScreenAds(World& world);
