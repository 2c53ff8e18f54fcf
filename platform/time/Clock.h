// Frame time, scaled time and the global time scale of the running world.
#pragma once
#include <cstdint>

namespace kestravel {

struct Clock {
    static constexpr float kFixedDeltaTime = 0.02f;
    static constexpr float kMaxFrameTime = 1.0f / 3.0f;
    // Frame times are floats: a deadline this close counts as reached, so 5 frames of 0.02 s make 0.1 s.
    static constexpr double kTimeEpsilon = 1e-6;
    bool reached(double deadline) const { return time >= deadline - kTimeEpsilon; }

    int64_t frame = 0;         // number of the frame running now (or the last one run)
    double time = 0;           // scaled seconds since the world started
    double realTime = 0;       // unscaled seconds
    float deltaTime = 0;       // scaled seconds of this frame
    float unscaledDeltaTime = 0;
    float timeScale = 1;
    double fixedAccumulator = 0;

    static Clock& current();   // the clock of the current world
};

// The game's view of time: what every component reads and what pause and level end set.
namespace Time {
inline float deltaTime() { return Clock::current().deltaTime; }
inline float timeScale() { return Clock::current().timeScale; }
inline void setTimeScale(float scale) { Clock::current().timeScale = scale < 0 ? 0 : scale; }
inline double time() { return Clock::current().time; }
inline int64_t frameCount() { return Clock::current().frame; }
inline float fixedDeltaTime() { return Clock::kFixedDeltaTime; }
}  // namespace Time

}  // namespace kestravel
