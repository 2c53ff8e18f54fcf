// World options on the headless platform (physics, shooting, audio without a device), for
// engine tests that need more than the core.
#pragma once
#include <memory>

#include "platform/core/World.h"
#include "platform/headless/HeadlessPlatform.h"

namespace kestravel {

inline WorldOptions headlessWorldOptions(double frameTime = WorldOptions{}.frameTime) {
    WorldOptions o;
    o.platform = std::make_shared<HeadlessPlatform>();
    o.frameTime = frameTime;
    return o;
}

}  // namespace kestravel
