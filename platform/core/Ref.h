// Weak handles. Every engine object holds a slot in one table of generations; deleting the
// object bumps its slot's generation, so a Ref<T> (pointer, slot and the generation it saw)
// reads as empty once its target has been deleted, and a component never holds a dangling
// pointer to another. A read costs one load from that dense table. Objects are made and
// deleted on the main thread.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/app/Log.h"

namespace kestravel {

class HandleSlots {
public:
    static uint32_t acquire();
    static void release(uint32_t slot);
    // Only for a slot some object has taken: the table exists then.
    static uint32_t generation(uint32_t slot) { return generations_[slot]; }

private:
    struct Table {
        std::vector<uint32_t> generations;
        std::vector<uint32_t> free;
    };
    // Never destroyed, so that objects deleted at exit still find it.
    static Table& table() {
        static Table* const t = new Table();
        return *t;
    }
    // The table's generations, kept by acquire: a handle's read needs no first-use check.
    static inline constinit uint32_t* generations_ = nullptr;
};

class Object {
public:
    Object() : slot_(HandleSlots::acquire()) {}
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() { HandleSlots::release(slot_); }
    uint32_t handleSlot() const { return slot_; }

private:
    uint32_t slot_;
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : target_(target) {
        if (target) {
            slot_ = target->handleSlot();
            generation_ = HandleSlots::generation(slot_);
        }
    }
    template <class U>
    Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.get())) {}

    T* get() const { return target_ && HandleSlots::generation(slot_) == generation_ ? target_ : nullptr; }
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
    uint32_t slot_ = 0;
    uint32_t generation_ = 0;
};

}  // namespace kestravel
