/*
 * Opens the window, builds the world on it and runs one of two loops until a quit, the frame limit
 * or the end of input. Normal play lets FrameLoop turn the frames, while driven play alternates
 * between window events and requests from standard input, read in short waits so that neither
 * holds up the other. The return value is the process status: 1 if the window or renderer could
 * not start, else the loop's result.
 */
#include "app/WindowedGame.h"

#include <SDL.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <iostream>
#include <optional>
#include <string>

#include "app/AdCover.h"
#include "app/Driver.h"
#include "app/Options.h"
#include "platform/app/Log.h"
#include "platform/core/Random.h"
#include "platform/core/World.h"
#include "platform/render/FrameLoop.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/SdlPlatform.h"
#include "platform/render/Window.h"

namespace kestravel {

namespace {

// The longest that one pass of the driven loop waits for input before it sees to the window again.
constexpr int kIdleWaitMilliseconds = 16;

// Lines from standard input without blocking, so that the window keeps answering its events
// while the driver waits for the next request.
class LineReader {
public:
    enum class Status { Line, Waiting, End };

    Status next(std::string& line, int waitMilliseconds) {
        // Buffered lines go first, because poll knows nothing of bytes already read: a chunk
        // "a\nb\n" gives "a" on this call and "b" on the next without touching the descriptor.
        if (takeLine(line)) return Status::Line;
        if (ended_) return finish(line);
        pollfd in{STDIN_FILENO, POLLIN, 0};
        const int ready = poll(&in, 1, waitMilliseconds);
        if (ready <= 0) return Status::Waiting;
        char chunk[4096];
        const ssize_t got = read(STDIN_FILENO, chunk, sizeof chunk);
        // An interrupted or empty read is no end of input, so the caller just tries again.
        if (got < 0 && (errno == EINTR || errno == EAGAIN)) return Status::Waiting;
        if (got <= 0) {
            ended_ = true;
            return finish(line);
        }
        buffer_.append(chunk, size_t(got));
        return takeLine(line) ? Status::Line : Status::Waiting;
    }

private:
    bool takeLine(std::string& line) {
        const size_t end = buffer_.find('\n');
        if (end == std::string::npos) return false;
        line = buffer_.substr(0, end);
        buffer_.erase(0, end + 1);
        return true;
    }
    // The last line may lack its newline.
    Status finish(std::string& line) {
        // For input ending in "quit" without a newline, the first call returns that text as a Line
        // and the following one returns End.
        if (buffer_.empty()) return Status::End;
        line = std::move(buffer_);
        // A moved-from string has no guaranteed content, and the End test above needs it empty.
        buffer_.clear();
        return Status::Line;
    }

    std::string buffer_;
    bool ended_ = false;
};

int play(World& world, Window& window, RenderSystem& render, const Options& o) {
    FrameLoop loop(world, window, render, o.frameTime);
    // Only turns that return true count towards the limit, so the loop may go round more often
    // than N times.
    for (long frame = 0; !world.quitRequested() && (!o.frames || frame < *o.frames);)
        if (loop.turn()) ++frame;
    return 0;
}

int drive(World& world, Window& window, RenderSystem& render) {
    Log::setEcho(false);  // answers own stdout; the log is read with the "log" command
    Driver driver(world);
    LineReader reader;
    std::string line;
    while (!driver.done() && !world.quitRequested()) {
        window.pumpEvents(world, nullptr);
        // A quit raised by the events just pumped ends the loop before another request is read.
        if (world.quitRequested()) break;
        if (window.takeExposed()) render.redraw();
        const LineReader::Status status = reader.next(line, kIdleWaitMilliseconds);
        if (status == LineReader::Status::End) break;
        // Blank lines get no answer, not even one holding just the carriage return of a CRLF
        // ending.
        if (status == LineReader::Status::Waiting || line.find_first_not_of(" \t\r") == std::string::npos) continue;
        // endl flushes, so a program that waits for each answer before its next request doesn't
        // stall.
        std::cout << driver.handleLine(line) << std::endl;
    }
    return 0;
}

}  // namespace

int runWindowed(WorldOptions worldOptions, const Options& o) {
    std::string error;
    WindowConfig config;
    config.vsync = !o.drive;  // driven steps draw at once, not one per display refresh
    config.width = o.windowWidth;
    config.height = o.windowHeight;
    config.fullscreen = o.fullscreen;
    config.render = o.render;
    SdlPlatform::Failure failure;
    std::shared_ptr<SdlPlatform> platform = SdlPlatform::open(config, !o.drive, error, failure);
    if (failure == SdlPlatform::Failure::Window) {
        std::cerr << "kestravel: " << error << "; to run without a window: kestravel --headless\n";
        return 1;
    }
    if (failure == SdlPlatform::Failure::Renderer) {
        std::cerr << "kestravel: the renderer does not run on this OpenGL: " << error << "\n";
        return 1;
    }
    int status = 0;
    {
        worldOptions.platform = platform;
        World world(std::move(worldOptions));
        // Seeding comes before loadScene so that random numbers drawn while the scene loads repeat
        // too.
        if (o.seed) world.service<Random>().reseed(*o.seed);
        coverInputWithFullScreenAds(world);
        world.loadScene(0);
        RenderSystem& render = world.service<RenderSystem>();
        status = o.drive ? drive(world, platform->window(), render) : play(world, platform->window(), render, o);
        // Preferences are written out while the world that holds them still exists; it is
        // destroyed at the end of this block, with the local pointer still keeping the platform
        // alive.
        world.prefs().flush();
    }
    // SDL shuts down last, once the world and the window are gone.
    platform.reset();
    SDL_Quit();
    return status;
}

}  // namespace kestravel
