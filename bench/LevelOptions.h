// World options of the benchmarks that run the game's own scenes: every component registered,
// the log quiet, the headless platform, the scenes of the source tree.
#pragma once
#include "app/GameComponents.h"
#include "platform/core/World.h"
#include "platform/headless/HeadlessPlatform.h"

inline WorldOptions levelOptions() {
    registerAllComponents();
    Log::setEcho(false);
    WorldOptions o;
    o.platform = std::make_shared<HeadlessPlatform>();
    o.scenesDir = KESTRAVEL_SOURCE_DIR "/scenes";
    return o;
}
