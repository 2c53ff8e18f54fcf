#include "platform/render/FrameLoop.h"

#include <thread>

#include "platform/app/Log.h"
#include "platform/audio/Audio.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Window.h"

namespace kestravel {

FrameLoop::FrameLoop(World& world, Window& window, RenderSystem& render, double frameSeconds)
    : world_(world), window_(window), render_(render), focus_([this](bool held) { hold(held); }), pacer_(frameSeconds) {}

bool FrameLoop::turn(int heldWaitMilliseconds) {
    // What covers the game keeps moving (a video's progress), so a cover waits a frame's time.
    const int wait = !focus_.suspended() ? 0 : focus_.onlyCovered() ? kCoverWaitMilliseconds : heldWaitMilliseconds;
    window_.pumpEvents(world_, &focus_, wait);
    if (world_.quitRequested()) return false;
    // The player's answer to the cover (Close, Skip, a video watched) runs in a frame of its own.
    const Input& input = world_.service<Input>();
    focus_.setCovered(input.covered() && !input.actionsQueued());
    if (focus_.onlyCovered()) {
        const auto now = FramePacer::Clock::now();
        if (!coverStart_) coverStart_ = now;
        render_.drawCover(coveredSeconds_ + std::chrono::duration<double>(now - *coverStart_).count());
        return false;
    }
    if (coverStart_) {
        coveredSeconds_ += std::chrono::duration<double>(FramePacer::Clock::now() - *coverStart_).count();
        coverStart_.reset();
    }
    if (focus_.suspended()) {
        if (window_.takeExposed()) render_.redraw();
        return false;
    }
    world_.step(pacer_.beginFrame(FramePacer::Clock::now()));
    if (!world_.quitRequested()) std::this_thread::sleep_until(pacer_.nextFrame());
    return true;
}

// Audio pauses where it is; the game's own volume setting is left as it is.
void FrameLoop::hold(bool held) {
    if (focus_.onlyCovered()) Log::info("window: a full-screen ad covers the game, which is held");
    else Log::info(held ? "window: focus lost, the game is held" : "window: focus back, the game goes on");
    world_.service<AudioSystem>().device().setSuspended(held);
    if (!held) pacer_.restart();
}

}  // namespace kestravel
