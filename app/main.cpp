// kestravel: the game. Headless runs (and the automation driver) need no display; a windowed
// run (also driven) opens an SDL2 window.
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <thread>

#include <unistd.h>

#include "app/AdCover.h"
#include "app/BuildDescription.h"
#include "app/Driver.h"
#include "app/GameComponents.h"
#include "app/Options.h"
#include "app/ScenesFolder.h"
#include "app/StatusLine.h"
#include "app/WindowedGame.h"
#include "leaderboard/BoardLink.h"
#include "platform/app/ExecutableDirectory.h"
#include "platform/app/Log.h"
#include "platform/app/LogFile.h"
#include "platform/core/Random.h"
#include "platform/core/World.h"
#include "platform/headless/HeadlessPlatform.h"

using namespace kestravel;

namespace {

// Tells whether SDL has somewhere to draw. A non-empty SDL_VIDEODRIVER is enough by itself, since
// SDL can be pointed at a driver that needs no display server, such as dummy. Otherwise an X11 or
// Wayland display must be named. A variable set to an empty string counts as unset.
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
    std::optional<StatusLine> status;
    if (!o.quiet) status.emplace(std::cout, isatty(STDOUT_FILENO) == 1);
    // The quit request and the limit are tested before each step, so a world that asked to quit
    // while loading runs no frame, and neither does a limit of 0. Without a limit only a quit ends
    // the loop.
    for (long frame = 0; !world.quitRequested() && (!o.frames || frame < *o.frames); ++frame) {
        world.step();
        if (status) status->afterFrame(FrameStatus::of(world), std::chrono::steady_clock::now());
        if (paced) {
            // Each deadline is counted from the previous one, not from now, so oversleeping does
            // not add up: at 0.02 s a frame, the 50th is due 1 s after the start. After a slow
            // frame the deadline has already passed, sleep_until returns at once and the loop
            // catches up.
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
        std::cout << usage() << "\n" << Driver::help();
        return 0;
    }
    if (o.version) {
        std::cout << "kestravel " << KESTRAVEL_VERSION << " (git " << buildDescription() << ")\n";
        return 0;
    }
    if (!o.headless && !displayAvailable()) {
        std::cerr << "kestravel: no display found (DISPLAY is not set); to run without a window: kestravel --headless\n";
        return 2;
    }

    const auto scenes = findScenesFolder(o.scenesDir, executableDirectory());
    if (!scenes) {
        std::cerr << "kestravel: no scenes beside the binary or in ../share/kestravel/scenes; give them with --scenes DIR\n";
        return 2;
    }

    registerAllComponents();
    Log::setLevel(o.logLevel);
    WorldOptions wo;
    wo.frameTime = o.frameTime;
    wo.scenesDir = *scenes;
    // Stays 0 for a driven run, which has no status of its own.
    int status = 0;
    try {
        const auto data = dataDirectory(o.dataDir);
        // Declared before the world, so it is destroyed after it and the log file is still held
        // while the world shuts down.
        const auto logFile = LogFile::open(data / "kestravel.log");
        setBoardLink(findBoardLink(o.board, data));
        // Progress only rises: a game started earlier on the same folder must not lower what a
        // later one stored.
        wo.prefs = Prefs::openFile(data / "prefs.db", {"levels", "Completedscore"});
        // The call is made inside the try block, so an exception from the windowed game is also
        // reported below and ends with status 1.
        if (!o.headless) return runWindowed(std::move(wo), o);
        wo.platform = std::make_shared<HeadlessPlatform>();
        World world(std::move(wo));
        // Seeded before the scene loads, so random numbers drawn during loading follow the given
        // seed too.
        if (o.seed) world.service<Random>().reseed(*o.seed);
        coverInputWithFullScreenAds(world);
        world.loadScene(0);
        if (o.drive) {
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
