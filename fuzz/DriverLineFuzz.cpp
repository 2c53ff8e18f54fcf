// The automation driver's line handler on arbitrary input, one request per line, against the
// game's own scenes: every line gets one answer that is valid JSON, and the process lives on.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "app/Driver.h"
#include "app/GameComponents.h"
#include "platform/app/Log.h"
#include "platform/core/World.h"
#include "platform/headless/HeadlessPlatform.h"

using namespace kestravel;

namespace {
constexpr int kMaxLinesPerInput = 8;  // keeps one input's run short enough to explore widely
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    registerAllComponents();
    Log::setEcho(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    WorldOptions options;
    options.scenesDir = KESTRAVEL_SOURCE_DIR "/scenes";
    options.platform = std::make_shared<HeadlessPlatform>();
    World world(std::move(options));
    world.loadScene(0);
    Driver driver(world);
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    size_t start = 0;
    for (int line = 0; line < kMaxLinesPerInput && start < text.size() && !driver.done(); ++line) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string answer = driver.handleLine(std::string(text.substr(start, end - start)));
        if (!nlohmann::json::accept(answer)) __builtin_trap();
        start = end + 1;
    }
    Log::clear();
    return 0;
}
