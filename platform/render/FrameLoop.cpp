#include "platform/render/FrameLoop.h"

#include <thread>

#include "platform/app/Log.h"
#include "platform/audio/Audio.h"
#include "platform/core/World.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Window.h"

FrameLoop::FrameLoop(World& world, Window& window, RenderSystem& render, double frameSeconds)
    : world_(world), window_(window), render_(render), focus_([this](bool held) { hold(held); }), pacer_(frameSeconds) {}

bool FrameLoop::turn(int heldWaitMilliseconds) {
    window_.pumpEvents(world_, &focus_, focus_.suspended() ? heldWaitMilliseconds : 0);
    if (world_.quitRequested()) return false;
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
    Log::info(held ? "window: focus lost, the game is held" : "window: focus back, the game goes on");
    world_.service<AudioSystem>().device().setSuspended(held);
    if (!held) pacer_.restart();
}
