// A window's real-time frame loop, one turn at a time: the window's events, then one frame
// with the real time measured since the last one, unless the window is unfocused or minimised
// or a full-screen ad covers the game (Input::covered). While held no frame runs and the sound
// goes quiet, though a cover is still drawn and answers the player; when the window comes
// back, the next frame takes the nominal frame time, so nothing of the held time reaches the
// game.
#pragma once
#include <optional>

#include "platform/render/Focus.h"
#include "platform/render/FramePacer.h"

namespace kestravel {

class RenderSystem;
class Window;
class World;

class FrameLoop {
public:
    FrameLoop(World& world, Window& window, RenderSystem& render, double frameSeconds);

    // True when a frame ran. A held turn waits up to `heldWaitMilliseconds` for an event; a
    // frame is followed by the wait that keeps the nominal rate.
    bool turn(int heldWaitMilliseconds = 100);
    bool held() const { return focus_.suspended(); }

private:
    static constexpr int kCoverWaitMilliseconds = 16;
    void hold(bool held);

    World& world_;
    Window& window_;
    RenderSystem& render_;
    Focus focus_;
    FramePacer pacer_;
    // The real time held under covers so far, and since when the current cover has held it.
    double coveredSeconds_ = 0;
    std::optional<FramePacer::Clock::time_point> coverStart_;
};

}  // namespace kestravel
