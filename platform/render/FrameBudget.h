// Watches how long real frames take and tells, once, when the median of a window of frames runs
// over the budget. Pauses longer than a quarter second (a load, a debugger, a driven run waiting
// for its next request) are no frames and are left out.
#pragma once
#include <cstddef>
#include <deque>

namespace kestravel {

class FrameBudget {
public:
    FrameBudget(double budgetSeconds, size_t window) : budget_(budgetSeconds), window_(window) {}

    // True on the one frame at which a full window's median first exceeds the budget, with some
    // slack for a paced frame's jitter around it.
    bool overAfter(double intervalSeconds);
    // The median of the frames in the window; 0 before any.
    double median() const;
    size_t window() const { return window_; }
    double budget() const { return budget_; }

private:
    double budget_;
    size_t window_;
    std::deque<double> intervals_;
    bool told_ = false;
};

}  // namespace kestravel
