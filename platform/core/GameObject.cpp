/*
 * Keeps the object tree and tells the world when components start or stop being active. An object
 * counts as active only if it and all its ancestors have their own flag set. setActive and
 * setParent change the tree first and then run hierarchyActivationChanged over the part that
 * flipped; attach does the same for one new component. The hooks called on the way may change the
 * tree again, so state is tested anew after them.
 */
#include "platform/core/GameObject.h"

#include <algorithm>

#include "platform/app/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"

namespace kestravel {

GameObject::GameObject(World& world, std::string name)
    : world_(world), name_(std::move(name)), transform_(&world.transforms_.acquire()) {
    // The transform is borrowed from the world's pool and given back in the destructor, so the
    // world must outlive its objects.
    transform_->object_ = this;
}
GameObject::~GameObject() { world_.transforms_.release(*transform_); }

// The transform keeps its own parent pointer, which must change together with the object's;
// changed() runs once both are set.
void GameObject::linkParent(GameObject* parent) {
    parent_ = parent;
    transform_->parent_ = parent ? parent->transform_ : nullptr;
    transform_->changed();
}

bool GameObject::activeInHierarchy() const {
    for (const GameObject* o = this; o; o = o->parent_)
        if (!o->activeSelf_) return false;
    return true;
}

void GameObject::setActive(bool active) {
    if (active == activeSelf_) return;
    // Under an inactive parent only the flag changes, since nothing below flips until the parent
    // does.
    const bool parentActive = !parent_ || parent_->activeInHierarchy();
    activeSelf_ = active;
    if (live_ && parentActive && !destroyRequested_) hierarchyActivationChanged(active);
}

// Wakes (first time) or enables every component below this object whose hierarchy state flips.
// An awake or onEnable may switch the object back (or destroy it): the pass then stops, so
// nothing of an inactive object is left running.
void GameObject::hierarchyActivationChanged(bool nowActive) {
    auto flipped = [&] { return destroyRequested_ || activeInHierarchy() != nowActive; };
    // Indexed, with the size read each time, because a hook may add components and make the vector
    // reallocate.
    for (size_t i = 0; i < components_.size(); ++i) {
        Component& c = *components_[i];
        if (nowActive && !c.awoken_) {
            // Set before the call, so a nested pass started from awake does not wake the component
            // twice.
            c.awoken_ = true;
            c.awake();
            if (flipped()) return;
        }
        if (c.enabled_ && c.awoken_) world_.componentActivationChanged(c, nowActive);
        if (flipped()) return;
    }
    // Iterates over a copy, as hooks may move children in or out; the parent test skips those that
    // have left.
    for (GameObject* child : std::vector<GameObject*>(children_)) {
        if (child->activeSelf_ && child->parent_ == this) child->hierarchyActivationChanged(nowActive);
        if (flipped()) return;
    }
}

void GameObject::setParent(GameObject* parent) {
    if (parent == parent_) return;
    if (destroyRequested_ || (parent && parent->destroyRequested_)) {
        Log::warn("setParent: " + name_ + " or its new parent is being destroyed; not moved");
        return;
    }
    // Starting at the new parent itself also catches an object put under itself. A cycle would
    // make the walk in activeInHierarchy endless.
    for (const GameObject* p = parent; p; p = p->parent_)
        if (p == this) {
            Log::warn("setParent: " + name_ + " cannot go under its own child " + parent->name_);
            return;
        }
    // Read before relinking, to compare with the state under the new parent: moving from an active
    // parent to an inactive one disables the subtree.
    const bool wasActive = activeInHierarchy();
    // Objects still being built by the scene loader are not in the world's root list yet.
    if (parent_) std::erase(parent_->children_, this);
    else if (live_) world_.removeRoot(this);
    linkParent(parent);
    if (parent_) parent_->children_.push_back(this);
    else if (live_) world_.addRoot(this);
    if (live_ && !destroyRequested_ && wasActive != activeInHierarchy()) hierarchyActivationChanged(!wasActive);
}

GameObject* GameObject::child(const std::string& childName) const {
    for (GameObject* c : children_)
        if (c->name_ == childName && !c->destroyRequested_) return c;
    return nullptr;
}

// The root adds its slash to an empty prefix, so every path is absolute.
std::string GameObject::path() const { return (parent_ ? parent_->path() : std::string()) + "/" + name_; }

// Owner, transform and sequence are set before awake can run, since hooks may use them.
void GameObject::attach(std::unique_ptr<Component> component) {
    component->owner_ = this;
    component->transform_ = transform_;
    component->sequence_ = world_.nextComponentSequence();
    Component& c = *component;
    components_.push_back(std::move(component));
    // A component added to a live object at run time wakes at once, as the object already has.
    if (live_ && activeInHierarchy() && !destroyRequested_) {
        c.awoken_ = true;
        c.awake();
        // Tested again because awake may have disabled the component, switched the object off or
        // asked for its destruction.
        if (c.enabled_ && activeInHierarchy() && !destroyRequested_) world_.componentActivationChanged(c, true);
    }
}

Component* GameObject::addComponent(const std::string& className) {
    const ClassInfoBase* info = Registry::instance().find(className);
    if (!info) return nullptr;
    auto component = info->create();
    // Must precede attach, which may run awake, where className() and classInfo() rely on it.
    component->info_ = info;
    Component* raw = component.get();
    attach(std::move(component));
    return raw;
}

Component* GameObject::getComponent(const std::string& className) const {
    // Matches the exact class name and returns the first in order of attachment; a base class name
    // finds nothing.
    for (auto& c : components_)
        if (c->className() == className) return c.get();
    return nullptr;
}

void setActive(const Ref<GameObject>& object, bool active) {
    object.with("setActive", [active](GameObject& o) { o.setActive(active); });
}

bool activeSelf(const Ref<GameObject>& object) { return object && object->activeSelf(); }

const ClassInfoBase* registeredClass(const std::type_info& type) { return Registry::instance().find(std::type_index(type)); }

}  // namespace kestravel
