// kestravel: the game. Headless runs (and the automation driver) need no display; a windowed
// run (also driven) opens an SDL2 window.
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <thread>

#include "app/Driver.h"
#include "app/GameComponents.h"
#include "app/Options.h"
#include "app/WindowedGame.h"
#include "platform/app/Log.h"
#include "platform/core/World.h"

namespace {

std::filesystem::path findScenes(const Options& o, const char* argv0) {
    if (o.scenesDir) return *o.scenesDir;
    if (const char* env = std::getenv("KESTRAVEL_SCENES_DIR")) return env;
    std::error_code ec;
    const auto exe = std::filesystem::canonical(argv0, ec);
    for (const auto& candidate : {exe.parent_path() / "scenes", exe.parent_path().parent_path() / "scenes",
                                  std::filesystem::path(KESTRAVEL_SOURCE_SCENES)})
        if (std::filesystem::exists(candidate / "build.json")) return candidate;
    return KESTRAVEL_SOURCE_SCENES;
}

bool displayAvailable() {
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (driver && *driver) return true;
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (wayland && *wayland);
}

int runHeadless(World& world, const Options& o) {
    const bool paced = !o.frames;  // an endless run keeps real time instead of spinning a core
    auto next = std::chrono::steady_clock::now();
    for (long frame = 0; !world.quitRequested() && (!o.frames || frame < *o.frames); ++frame) {
        world.step();
        if (paced) {
            next += std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(o.frameTime));
            std::this_thread::sleep_until(next);
        }
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const Options o = parseOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (!o.error.empty()) {
        std::cerr << "kestravel: " << o.error << "\n" << usage();
        return 2;
    }
    if (o.help) {
        std::cout << usage();
        return 0;
    }
    if (o.version) {
        std::cout << "kestravel " << KESTRAVEL_VERSION << "\n";
        return 0;
    }
    if (!o.headless && !displayAvailable()) {
        std::cerr << "kestravel: no display found (DISPLAY is not set); to run without a window: kestravel --headless\n";
        return 2;
    }

    registerAllComponents();
    WorldOptions wo;
    wo.windowed = !o.headless;
    wo.frameTime = o.frameTime;
    wo.scenesDir = findScenes(o, argv[0]);
    int status = 0;
    try {
        wo.prefs = Prefs::openFile(dataDirectory(o.dataDir) / "prefs.db");
        World world(std::move(wo));
        world.loadScene(0);
        if (!o.headless) {
            status = runWindowed(world, o);
        } else if (o.drive) {
            Log::setEcho(false);  // answers own stdout; the log is read with the "log" command
            Driver driver(world);
            driver.run(std::cin, std::cout);
        } else {
            status = runHeadless(world, o);
        }
        world.prefs().flush();
    } catch (const std::exception& e) {
        std::cerr << "kestravel: " << e.what() << "\n";
        return 1;
    }
    return status;
}
