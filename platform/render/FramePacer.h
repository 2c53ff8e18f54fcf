// Real frame times for a window's frame loop: the time measured since the last frame, except
// for the first frame and the first after a pause, which take the nominal frame time, so time
// spent unfocused never reaches the game. Also when the next frame is due at the nominal rate.
#pragma once
#include <chrono>
#include <optional>

namespace kestravel {

class FramePacer {
public:
    using Clock = std::chrono::steady_clock;

    explicit FramePacer(double frameSeconds) : frameSeconds_(frameSeconds) {}

    // Marks a frame's start; returns its real frame time in seconds.
    double beginFrame(Clock::time_point now);
    // When the frame after the one begun is due (vsync may already have waited for it).
    Clock::time_point nextFrame() const;
    // The loop was held: the next frame measures from itself again.
    void restart() { last_.reset(); }

private:
    double frameSeconds_;
    std::optional<Clock::time_point> last_;
};

}  // namespace kestravel
