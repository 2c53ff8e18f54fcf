// Whether a window's frame loop runs. It stops while the window is unfocused or minimised (or
// the app is in the background), as a phone stops a backgrounded app, and goes on when both
// are back. The owner hears each change once, to hold the audio and the frame clock.
#pragma once
#include <functional>

class Focus {
public:
    explicit Focus(std::function<void(bool suspended)> onChange = {}) : onChange_(std::move(onChange)) {}

    void setFocused(bool focused);
    void setMinimised(bool minimised);
    bool suspended() const { return !focused_ || minimised_; }

private:
    void changed(bool wasSuspended);

    std::function<void(bool)> onChange_;
    // A window starts focused: without a window manager (Xvfb) no focus event ever comes.
    bool focused_ = true;
    bool minimised_ = false;
};
