#include "platform/input/Input.h"

#include "platform/core/World.h"

Input& Input::current() { return World::current().service<Input>(); }

void Input::queueKey(const std::string& key, Action action) { queue_.push_back({key, action}); }

void Input::queuePointer(float x, float y, bool down) {
    pointerX_ = x;
    pointerY_ = y;
    pointerDown_ = down;
}

void Input::beginFrame() {
    down_.clear();
    up_.clear();
    for (const auto& key : releaseNextFrame_) {
        held_.erase(key);
        up_.insert(key);
    }
    releaseNextFrame_.clear();
    for (const auto& e : queue_) {
        if (e.action == Action::Up) {
            if (held_.erase(e.key)) up_.insert(e.key);
            continue;
        }
        if (!held_.count(e.key)) down_.insert(e.key);
        held_.insert(e.key);
        if (e.action == Action::Tap) releaseNextFrame_.push_back(e.key);
    }
    queue_.clear();
}
