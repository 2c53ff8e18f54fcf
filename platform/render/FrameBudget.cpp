/*
 * Slides a window over the latest accepted intervals and tests their median, so a few slow frames
 * cannot trip it.
 */
#include "platform/render/FrameBudget.h"

#include <algorithm>
#include <vector>

namespace kestravel {

namespace {
constexpr double kLongestFrame = 0.25;
constexpr double kSlack = 1.15;
}  // namespace

bool FrameBudget::overAfter(double intervalSeconds) {
    // The negated comparison also rejects NaN.
    if (told_ || !(intervalSeconds > 0) || intervalSeconds > kLongestFrame) return false;
    intervals_.push_back(intervalSeconds);
    if (intervals_.size() > window_) intervals_.pop_front();
    if (intervals_.size() < window_ || median() <= budget_ * kSlack) return false;
    told_ = true;
    return true;
}

double FrameBudget::median() const {
    if (intervals_.empty()) return 0;
    // Selection reorders its input, so it works on a copy; the deque must keep arrival order.
    std::vector<double> sorted(intervals_.begin(), intervals_.end());
    const auto middle = sorted.begin() + std::ptrdiff_t(sorted.size() / 2);
    std::nth_element(sorted.begin(), middle, sorted.end());
    return *middle;
}

}  // namespace kestravel
