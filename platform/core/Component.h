// Base of every component. The world calls the lifecycle hooks in the fixed frame order:
// awake and onEnable when the object first becomes active (in file order), start once before
// the first update, then fixedUpdate / update / lateUpdate / onGUI while active and enabled.
#pragma once
#include <cstddef>
#include <cstdint>
#include <new>
#include <string>
#include <type_traits>

#include "platform/core/Ref.h"
#include "platform/core/SlabMemory.h"

namespace kestravel {

class GameObject;
class Transform;
class ClassInfoBase;
class Collider;
struct Routine;

class Component : public Object {
public:
    ~Component() override = default;

    // Components of one class, made one after another, lie side by side (see SlabMemory).
    static void* operator new(std::size_t size) { return SlabMemory::allocate(size); }
    static void operator delete(void* component, std::size_t size) { SlabMemory::release(component, size); }
    static void* operator new(std::size_t size, std::align_val_t align) { return ::operator new(size, align); }
    static void operator delete(void* component, std::align_val_t align) { ::operator delete(component, align); }

    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const { return *transform_; }
    const std::string& className() const;
    const ClassInfoBase& classInfo() const { return *info_; }

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    bool isActiveAndEnabled() const;

    // Delayed call of a registered operation by name, after `seconds` of scaled time.
    void invoke(const std::string& op, float seconds);
    // Starts a registered timed routine by name (or a routine object) owned by this component.
    void startCoroutine(const std::string& routine);
    void startCoroutine(Routine routine);

    template <class T>
    T* getComponent() const;

    virtual void awake() {}
    virtual void onEnable() {}
    virtual void onDisable() {}
    virtual void start() {}
    virtual void fixedUpdate() {}
    virtual void update() {}
    virtual void lateUpdate() {}
    virtual void onGUI() {}
    virtual void onTriggerStay(Collider&) {}
    virtual void onTriggerExit(Collider&) {}
    virtual void onDestroy() {}

private:
    friend class GameObject;
    friend class World;
    GameObject* owner_ = nullptr;
    Transform* transform_ = nullptr;  // the owner's, kept here: a pose read need not touch the object
    const ClassInfoBase* info_ = nullptr;
    uint64_t sequence_ = 0;  // creation order: the "scene order" of updates
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool live_ = false;  // in the world's list of active, enabled components
};

// The per-frame hooks a component class overrides: the frame calls only those.
enum FrameHook : uint8_t { kFixedUpdateHook = 1, kUpdateHook = 2, kLateUpdateHook = 4, kGuiHook = 8, kAllFrameHooks = 15 };

// A hook counts as overridden unless T plainly inherits Component's own (a private override too).
template <class T>
constexpr uint8_t frameHooksOf() {
    using Hook = void (Component::*)();
    const bool keepsFixed = requires { requires std::is_same_v<decltype(&T::fixedUpdate), Hook>; };
    const bool keepsUpdate = requires { requires std::is_same_v<decltype(&T::update), Hook>; };
    const bool keepsLate = requires { requires std::is_same_v<decltype(&T::lateUpdate), Hook>; };
    const bool keepsGui = requires { requires std::is_same_v<decltype(&T::onGUI), Hook>; };
    return uint8_t((keepsFixed ? 0 : kFixedUpdateHook) | (keepsUpdate ? 0 : kUpdateHook) |
                   (keepsLate ? 0 : kLateUpdateHook) | (keepsGui ? 0 : kGuiHook));
}

}  // namespace kestravel
