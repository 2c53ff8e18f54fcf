// The world options of the benchmarks over the game's real scenes: every component registered,
// the log's echo off, the headless platform, the source tree's scenes.
#pragma once
#include "app/GameComponents.h"
#include "platform/app/Log.h"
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
