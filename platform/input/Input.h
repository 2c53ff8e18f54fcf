// Keys and pointer for the current frame. Events queued between frames (by the window or the
// automation driver) are applied in the input step of the next frame.
#pragma once
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "platform/core/System.h"

namespace kestravel {

class Button;

class Input : public System {
public:
    static Input& current();
    static bool getKeyDown(const std::string& key) { return current().keyDown(key); }
    static bool getKeyUp(const std::string& key) { return current().keyUp(key); }
    static bool getKey(const std::string& key) { return current().keyHeld(key); }

    enum class Action { Down, Up, Tap };
    void queueKey(const std::string& key, Action action);
    void queuePointer(float x, float y, bool down);
    // A player's action on an on-screen control (a click, an edit), run in the next input step
    // after the key states, in the order queued.
    void queueAction(std::function<void()> action);
    // A click on a button, run through Button::press() in the next input step; a button destroyed
    // meanwhile is skipped.
    void queuePress(Button& button);
    // A held button let go: Button::release() in the next input step, as a press is run.
    void queueRelease(Button& button);
    bool actionsQueued() const { return !actions_.empty(); }

    // A full-screen layer over the game (an ad) while `covering` answers true: the back key
    // never reaches the game under it, and a window queues none of the player's keys at all.
    void setCover(std::function<bool()> covering) { covering_ = std::move(covering); }
    bool covered() const { return covering_ && covering_(); }
    static constexpr const char* kBackKey = "Escape";

    // The player's aiming settings, which whatever aims by keys or stick reads: a factor on its
    // speed, and whether up on the stick or key tilts down.
    float aimSensitivity = 1.0f;
    bool invertY = false;

    bool keyDown(const std::string& key) const { return down_.count(key) > 0; }
    bool keyUp(const std::string& key) const { return up_.count(key) > 0; }
    bool keyHeld(const std::string& key) const { return held_.count(key) > 0; }
    float pointerX() const { return pointerX_; }
    float pointerY() const { return pointerY_; }
    bool pointerDown() const { return pointerDown_; }

    void beginFrame() override;  // this frame's key states from the queue

private:
    struct Event {
        std::string key;
        Action action;
    };
    std::vector<Event> queue_;
    std::vector<std::function<void()>> actions_;
    std::function<bool()> covering_;
    std::vector<std::string> releaseNextFrame_;  // the up half of a tap
    std::set<std::string> down_, up_, held_;
    float pointerX_ = 0, pointerY_ = 0;
    bool pointerDown_ = false;
};

}  // namespace kestravel
