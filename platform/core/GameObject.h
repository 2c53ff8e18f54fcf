// A game object: name, tag, own active flag, transform with parent and children, components.
// Objects are owned by the World; destroying one is deferred to the end of the frame.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <typeinfo>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"

namespace kestravel {

class World;

class GameObject : public Object {
public:
    GameObject(World& world, std::string name);
    ~GameObject() override;

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }
    bool compareTag(const std::string& tag) const { return tag_ == tag; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const;
    void setActive(bool active);

    Transform& transform() { return *transform_; }
    const Transform& transform() const { return *transform_; }
    GameObject* parent() const { return parent_; }
    const std::vector<GameObject*>& children() const { return children_; }
    void setParent(GameObject* parent);
    GameObject* child(const std::string& name) const;
    std::string path() const;  // "/Root/Child"

    World& world() const { return world_; }
    bool destroyed() const { return destroyRequested_; }
    bool keptAlive() const { return keptAlive_; }  // across scene loads

    // Adds a registered component by class name (the scene loader's way) or by type.
    Component* addComponent(const std::string& className);
    template <class T>
    T* addComponent();
    template <class T>
    T* getComponent() const {
        for (auto& c : components_)
            if (T* t = as<T>(c.get())) return t;
        return nullptr;
    }
    Component* getComponent(const std::string& className) const;
    template <class T, class F>
    void forEachComponent(F&& visit) const {  // every one of class T, in order
        for (auto& c : components_)
            if (T* t = as<T>(c.get())) visit(*t);
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

private:
    friend class World;
    // dynamic_cast, with its answer kept by the component's exact class: frames ask the same few
    // questions of the same few classes over and over, and a cast that fails compares type names.
    template <class T>
    static T* as(Component* c) {
        if constexpr (std::is_base_of_v<Component, T>) {
            struct Answer {
                const std::type_info* type = nullptr;
                bool is = false;
            };
            // Room for every class one lookup meets in a frame. Classes whose slots clash take the
            // next free ones instead of pushing each other out (and so missing every frame).
            constexpr size_t kSlots = 64, kProbes = 8;
            static thread_local std::array<Answer, kSlots> answers;
            const std::type_info* type = &typeid(*c);
            const size_t slot = (static_cast<uint64_t>(reinterpret_cast<std::uintptr_t>(type)) * 0x9E3779B97F4A7C15ull) >> 58;
            Answer* a = &answers[slot];
            for (size_t probe = 1; a->type != type && a->type && probe < kProbes; ++probe)
                a = &answers[(slot + probe) % kSlots];
            if (a->type != type) *a = {type, dynamic_cast<T*>(c) != nullptr};  // new, or in a full run: given way
            return a->is ? static_cast<T*>(c) : nullptr;
        } else {
            return dynamic_cast<T*>(c);
        }
    }
    void attach(std::unique_ptr<Component> component);
    void hierarchyActivationChanged(bool nowActive);
    void linkParent(GameObject* parent);  // the parent pointer of the object and of its transform

    World& world_;
    std::string name_;
    std::string tag_ = "Untagged";
    bool activeSelf_ = true;
    bool destroyRequested_ = false;
    bool keptAlive_ = false;
    bool live_ = false;  // false while the scene loader is still building the object
    Transform* transform_;  // in the world's store
    GameObject* parent_ = nullptr;
    std::vector<GameObject*> children_;
    std::vector<std::unique_ptr<Component>> components_;
};

// Sets the active flag of the object behind a handle; an empty handle logs a warning.
void setActive(const Ref<GameObject>& object, bool active);
bool activeSelf(const Ref<GameObject>& object);

template <class T>
T* Component::getComponent() const {
    return owner_->getComponent<T>();
}

const ClassInfoBase* registeredClass(const std::type_info& type);

template <class T>
T* GameObject::addComponent() {
    const ClassInfoBase* info = registeredClass(typeid(T));
    auto component = std::make_unique<T>();
    T* raw = component.get();
    component->info_ = info;
    attach(std::move(component));
    return raw;
}

}  // namespace kestravel
