/*
 * Gathers key, control, look and on-screen events as they arrive and turns them into one steady
 * state per frame. The queue calls mostly just store; beginFrame then ages the old state, applies
 * the events in order and lastly runs the queued actions, which therefore see this frame's keys.
 * Pointer position and button are the exception and change at once.
 */
#include "platform/input/Input.h"

#include <utility>

#include "platform/core/World.h"
#include "platform/ui/Button.h"

namespace kestravel {

Input& Input::current() { return World::current().service<Input>(); }

void Input::queueKey(const std::string& key, Action action) { queue_.push_back({key, action, Reaches::KeyAndControl}); }

void Input::queueControl(const std::string& control, Action action) {
    queue_.push_back({control, action, Reaches::Control});
}

void Input::queueStandIn(const std::string& key, Action action) { queue_.push_back({key, action, Reaches::Key}); }

void Input::queueLook(float dx, float dy) { lookQueued_ += glm::vec2(dx, dy); }

void Input::queuePointer(float x, float y, bool down) {
    pointerX_ = x;
    pointerY_ = y;
    pointerDown_ = down;
}

void Input::queueAction(std::function<void()> action) { actions_.push_back(std::move(action)); }

void Input::queuePress(Button& button) {
    actions_.push_back([target = Ref<Button>(&button)] {
        if (Button* b = target.get()) b->press();
    });
}

void Input::queueRelease(Button& button) {
    actions_.push_back([target = Ref<Button>(&button)] {
        if (Button* b = target.get()) b->release();
    });
}

// A repeated Down while held is no new press, and an Up for a name not held reports nothing. Down
// and Up in one frame leave the name in both down and up but not in held, so a quick press is
// still seen.
bool Input::States::apply(const std::string& name, Action action) {
    if (action == Action::Up) {
        if (held.erase(name)) up.insert(name);
        return false;
    }
    const bool now = !held.count(name);
    if (now) down.insert(name);
    held.insert(name);
    if (action == Action::Tap) releaseNextFrame.push_back(name);
    return now;
}

void Input::States::beginFrame() {
    down.clear();
    up.clear();
    for (const auto& name : releaseNextFrame) {
        held.erase(name);
        up.insert(name);
    }
    releaseNextFrame.clear();
}

void Input::beginFrame() {
    keys_.beginFrame();
    controls_.beginFrame();
    controlsDownInOrder_.clear();
    // Motions queued between frames add up, so 3 and 4 pixels give 7; a frame without motion reads
    // zero.
    look_ = std::exchange(lookQueued_, glm::vec2(0.0f));
    captureWanted_ = false;
    const bool covered = this->covered();
    for (const auto& e : queue_) {
        // The back key's Up still passes, or a key held when the cover appeared would stay held.
        if (covered && e.action != Action::Up && e.key == kBackKey) continue;
        if (e.reaches != Reaches::Control) keys_.apply(e.key, e.action);
        if (e.reaches != Reaches::Key && controls_.apply(e.key, e.action)) controlsDownInOrder_.push_back(e.key);
    }
    queue_.clear();
    // Taken first: an action that queues another one (a press that opens a panel) waits a frame.
    auto actions = std::move(actions_);
    actions_.clear();
    for (auto& action : actions) action();
}

}  // namespace kestravel
