// The scene loader on arbitrary bytes, with the game's components registered and its prefab
// folder at hand: a scene either builds or fails with a SceneError; nothing else escapes.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "app/GameComponents.h"
#include "platform/app/Log.h"
#include "platform/core/World.h"
#include "platform/headless/HeadlessPlatform.h"
#include "platform/scene/SceneLoader.h"

using namespace kestravel;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    registerAllComponents();
    Log::setEcho(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::filesystem::path scenes = KESTRAVEL_SOURCE_DIR "/scenes";
    const std::filesystem::path file = scenes / "fuzzed.json";
    WorldOptions options;
    options.platform = std::make_shared<HeadlessPlatform>();
    World world(std::move(options));
    try {
        const nlohmann::json document =
            SceneLoader::parseText(std::string_view(reinterpret_cast<const char*>(data), size), file);
        SceneLoader::build(world, document, file);
    } catch (const SceneError&) {
    }
    Log::clear();
    return 0;
}
