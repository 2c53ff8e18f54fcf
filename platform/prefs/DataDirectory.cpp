// dataDirectory(): where the stored preferences and other per-user files live.
#include <SDL.h>

#include <cstdlib>
#include <system_error>

#include "platform/app/Log.h"
#include "platform/prefs/Prefs.h"

namespace kestravel {

namespace {
constexpr const char* kDataDirEnv = "KESTRAVEL_DATA_DIR";
constexpr const char* kAppName = "kestravel";

std::filesystem::path platformDirectory() {
    // An empty organisation keeps the folder at $XDG_DATA_HOME/kestravel/ rather than a level deeper.
    if (char* path = SDL_GetPrefPath("", kAppName)) {
        std::filesystem::path dir = path;
        SDL_free(path);
        return dir;
    }
    Log::warn(std::string("no per-user data folder (") + SDL_GetError() + "); using the current folder");
    std::error_code ec;
    return std::filesystem::current_path(ec);
}
}  // namespace

std::filesystem::path dataDirectory(const std::optional<std::string>& flagValue) {
    std::filesystem::path dir;
    const char* env = std::getenv(kDataDirEnv);
    if (flagValue && !flagValue->empty())
        dir = *flagValue;
    else if (env && *env)
        dir = env;
    else
        dir = platformDirectory();
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) Log::warn("cannot create the data folder " + dir.string() + ": " + ec.message());
    return dir;
}

}  // namespace kestravel
