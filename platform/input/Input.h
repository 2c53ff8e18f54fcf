// Keys and pointer for the current frame. Events queued between frames (by the window or the
// automation driver) are applied in the input step of the next frame. Beside the game's keys
// (by the game's names) it keeps every control of the player's devices by the platform's own
// name, which the bindings of named actions read, and the pointer's look motion.
#pragma once
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/System.h"
#include "platform/input/Bindings.h"

namespace kestravel {

class Button;

class Input : public System {
public:
    static Input& current();
    static bool getKeyDown(const std::string& key) { return current().keyDown(key); }
    static bool getKeyUp(const std::string& key) { return current().keyUp(key); }
    static bool getKey(const std::string& key) { return current().keyHeld(key); }

    // The player's actions, by the bindings: held, or gone down this frame.
    static bool action(const std::string& name) { return current().bindings.held(current(), name); }
    static bool actionDown(const std::string& name) { return current().bindings.down(current(), name); }

    enum class Action { Down, Up, Tap };
    // A key by its game name, also a control of that name.
    void queueKey(const std::string& key, Action action);
    // A control the game has no key for ("Left Shift", "Pad A").
    void queueControl(const std::string& control, Action action);
    // A game key that another device stands in for (a pad's stick for the arrows): the game sees
    // the key, the bindings see only the device's own control.
    void queueStandIn(const std::string& key, Action action);
    // Pointer motion in pixels, for looking around while the pointer is captured.
    void queueLook(float dx, float dy);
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
    Bindings bindings;

    // Asked for each frame by whatever looks with the pointer (a shooter on foot): a window then
    // hides and captures the pointer, unless a full-screen ad covers the game. Cleared in every
    // input step.
    void capturePointer() { captureWanted_ = true; }
    bool pointerCaptureWanted() const { return captureWanted_; }

    bool keyDown(const std::string& key) const { return keys_.down.count(key) > 0; }
    bool keyUp(const std::string& key) const { return keys_.up.count(key) > 0; }
    bool keyHeld(const std::string& key) const { return keys_.held.count(key) > 0; }
    bool controlDown(const std::string& control) const { return controls_.down.count(control) > 0; }
    bool controlUp(const std::string& control) const { return controls_.up.count(control) > 0; }
    bool controlHeld(const std::string& control) const { return controls_.held.count(control) > 0; }
    // The controls that went down this frame, in the order they came.
    const std::vector<std::string>& controlsDown() const { return controlsDownInOrder_; }
    glm::vec2 lookDelta() const { return look_; }
    float pointerX() const { return pointerX_; }
    float pointerY() const { return pointerY_; }
    bool pointerDown() const { return pointerDown_; }

    void beginFrame() override;  // this frame's key states from the queue

private:
    enum class Reaches { KeyAndControl, Control, Key };
    struct Event {
        std::string key;
        Action action;
        Reaches reaches;
    };
    struct States {
        std::set<std::string> down, up, held;
        std::vector<std::string> releaseNextFrame;  // the up half of a tap
        // Applies one event; true when it went down now.
        bool apply(const std::string& name, Action action);
        void beginFrame();
    };
    std::vector<Event> queue_;
    std::vector<std::function<void()>> actions_;
    std::function<bool()> covering_;
    States keys_, controls_;
    std::vector<std::string> controlsDownInOrder_;
    glm::vec2 look_{0.0f}, lookQueued_{0.0f};
    bool captureWanted_ = false;
    float pointerX_ = 0, pointerY_ = 0;
    bool pointerDown_ = false;
};

}  // namespace kestravel
