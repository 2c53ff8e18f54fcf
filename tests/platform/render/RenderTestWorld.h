// A headless world for the renderer's tests: the engine's, physics and render components
// registered, in-memory preferences, the log kept quiet.
#pragma once
#include <string>

#include "platform/core/EngineComponents.h"
#include "platform/core/World.h"
#include "platform/headless/HeadlessPlatform.h"
#include "platform/physics/PhysicsComponents.h"
#include "platform/render/RenderComponents.h"

namespace kestravel {

inline const std::string kRenderScenes = KESTRAVEL_SOURCE_DIR "/tests/platform/render/scenes";

inline WorldOptions renderWorldOptions() {
    registerEngineComponents();
    registerPhysicsComponents();
    registerRenderComponents();
    Log::setEcho(false);
    WorldOptions o;
    o.platform = std::make_shared<HeadlessPlatform>();
    return o;
}

}  // namespace kestravel
