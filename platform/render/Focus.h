// Whether a window's frame loop runs. It stops while the window is unfocused or minimised (or
// the app is in the background), as a phone stops a backgrounded app, and while a full-screen
// ad covers the game, as a phone's ad pauses the app under it; it goes on when all are back.
// The owner hears each change once, to hold the audio and the frame clock.
#pragma once
#include <functional>

namespace kestravel {

class Focus {
public:
    explicit Focus(std::function<void(bool suspended)> onChange = {}) : onChange_(std::move(onChange)) {}

    void setFocused(bool focused);
    void setMinimised(bool minimised);
    void setCovered(bool covered);
    bool suspended() const { return !focused_ || minimised_ || covered_; }
    // Held only by a cover: the window is on screen and still draws what covers the game.
    bool onlyCovered() const { return covered_ && focused_ && !minimised_; }

private:
    void changed(bool wasSuspended);

    std::function<void(bool)> onChange_;
    // A window starts focused: without a window manager (Xvfb) no focus event ever comes.
    bool focused_ = true;
    bool minimised_ = false;
    bool covered_ = false;
};

}  // namespace kestravel
