// Weak handles. Every engine object carries an "alive" token; a Ref<T> reads as empty once
// its target has been deleted, so a component never holds a dangling pointer to another.
#pragma once
#include <memory>
#include <string>

#include "platform/app/Log.h"

class Object {
public:
    Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() = default;
    std::weak_ptr<void> aliveToken() const { return alive_; }

private:
    std::shared_ptr<void> alive_ = std::make_shared<char>(0);
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : target_(target) {
        if (target) alive_ = target->aliveToken();
    }
    template <class U>
    Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.get())) {}

    T* get() const { return target_ && !alive_.expired() ? target_ : nullptr; }
    explicit operator bool() const { return get() != nullptr; }
    T& operator*() const { return *get(); }
    T* operator->() const { return get(); }  // check the handle first, or use with()
    bool operator==(const Ref& other) const { return get() == other.get(); }
    bool operator==(const T* other) const { return get() == other; }

    // Runs f on the target, or logs one warning naming `what` and skips when the handle is empty.
    template <class F>
    bool with(const char* what, F&& f) const {
        if (T* target = get()) {
            f(*target);
            return true;
        }
        Log::warn(std::string("empty handle: ") + what + " skipped");
        return false;
    }

private:
    T* target_ = nullptr;
    std::weak_ptr<void> alive_;
};
