// The command line of the kestravel binary.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/app/Log.h"
#include "platform/render/RenderSettings.h"

namespace kestravel {

struct Options {
    bool headless = false;
    bool drive = false;
    bool help = false;
    bool version = false;
    bool quiet = false;  // no scene lines and no status line
    LogLevel logLevel = LogLevel::Info;
    double frameTime = 1.0 / 60.0;
    std::optional<long> frames;
    bool fullscreen = false;
    int windowWidth = 1280, windowHeight = 720;
    std::optional<std::string> dataDir;
    std::optional<std::string> scenesDir;
    std::optional<std::string> board;  // the leaderboard link: service address and private code
    std::optional<uint32_t> seed;  // of the engine's random numbers
    RenderSettings render;
    std::string error;  // set when the command line is bad
};

Options parseOptions(const std::vector<std::string>& args);
const char* usage();

}  // namespace kestravel
