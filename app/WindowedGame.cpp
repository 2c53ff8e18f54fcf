#include "app/WindowedGame.h"

#include <SDL.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <iostream>
#include <optional>
#include <string>

#include "app/Driver.h"
#include "app/Options.h"
#include "platform/app/Log.h"
#include "platform/audio/SdlAudioDevice.h"
#include "platform/core/World.h"
#include "platform/render/FrameLoop.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Window.h"

namespace {

constexpr int kIdleWaitMilliseconds = 16;

// Lines from standard input without blocking, so that the window keeps answering its events
// while the driver waits for the next request.
class LineReader {
public:
    enum class Status { Line, Waiting, End };

    Status next(std::string& line, int waitMilliseconds) {
        if (takeLine(line)) return Status::Line;
        if (ended_) return finish(line);
        pollfd in{STDIN_FILENO, POLLIN, 0};
        const int ready = poll(&in, 1, waitMilliseconds);
        if (ready <= 0) return Status::Waiting;
        char chunk[4096];
        const ssize_t got = read(STDIN_FILENO, chunk, sizeof chunk);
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
        if (buffer_.empty()) return Status::End;
        line = std::move(buffer_);
        buffer_.clear();
        return Status::Line;
    }

    std::string buffer_;
    bool ended_ = false;
};

int play(World& world, Window& window, RenderSystem& render, const Options& o) {
    FrameLoop loop(world, window, render, o.frameTime);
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
        if (world.quitRequested()) break;
        if (window.takeExposed()) render.redraw();
        const LineReader::Status status = reader.next(line, kIdleWaitMilliseconds);
        if (status == LineReader::Status::End) break;
        if (status == LineReader::Status::Waiting || line.find_first_not_of(" \t\r") == std::string::npos) continue;
        std::cout << driver.handleLine(line) << std::endl;
    }
    return 0;
}

}  // namespace

int runWindowed(World& world, const Options& o) {
    std::string error;
    WindowConfig config;
    config.vsync = !o.drive;  // driven steps draw at once, not one per display refresh
    std::unique_ptr<Window> window = Window::open(config, error);
    if (!window) {
        std::cerr << "kestravel: " << error << "; to run without a window: kestravel --headless\n";
        return 1;
    }
    RenderSystem& render = world.service<RenderSystem>();
    if (!render.attach(*window, !o.drive, error)) {
        std::cerr << "kestravel: the renderer does not run on this OpenGL: " << error << "\n";
        return 1;
    }
    useSdlAudio(world);
    const int status = o.drive ? drive(world, *window, render) : play(world, *window, render, o);
    render.detach();
    window.reset();
    // SDL shuts down last, once nothing of it is open; the world's own teardown needs no sound.
    world.service<AudioSystem>().setDevice(std::make_unique<AudioDevice>());
    SDL_Quit();
    return status;
}
