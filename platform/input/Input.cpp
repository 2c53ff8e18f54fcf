#include "platform/input/Input.h"

#include "platform/core/World.h"
#include "platform/ui/Button.h"

namespace kestravel {

Input& Input::current() { return World::current().service<Input>(); }

void Input::queueKey(const std::string& key, Action action) { queue_.push_back({key, action}); }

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

void Input::beginFrame() {
    down_.clear();
    up_.clear();
    for (const auto& key : releaseNextFrame_) {
        held_.erase(key);
        up_.insert(key);
    }
    releaseNextFrame_.clear();
    const bool covered = this->covered();
    for (const auto& e : queue_) {
        if (e.action == Action::Up) {
            if (held_.erase(e.key)) up_.insert(e.key);
            continue;
        }
        if (covered && e.key == kBackKey) continue;
        if (!held_.count(e.key)) down_.insert(e.key);
        held_.insert(e.key);
        if (e.action == Action::Tap) releaseNextFrame_.push_back(e.key);
    }
    queue_.clear();
    // Taken first: an action that queues another one (a press that opens a panel) waits a frame.
    auto actions = std::move(actions_);
    actions_.clear();
    for (auto& action : actions) action();
}

}  // namespace kestravel
