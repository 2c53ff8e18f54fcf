/*
 * Both answers rest on one stored time, the start of the last frame: beginFrame sets it and
 * nextFrame adds the nominal period.
 */
#include "platform/render/FramePacer.h"

namespace kestravel {

double FramePacer::beginFrame(Clock::time_point now) {
    const double seconds = last_ ? std::chrono::duration<double>(now - *last_).count() : frameSeconds_;
    last_ = now;
    return seconds;
}

FramePacer::Clock::time_point FramePacer::nextFrame() const {
    const auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(frameSeconds_));
    return last_ ? *last_ + period : Clock::now();
}

}  // namespace kestravel
