/*
 * Passes a component's requests to its owner's world: enable changes to the activation handling,
 * delayed calls and routines to the scheduler. These need the owner that GameObject::attach sets.
 */
#include "platform/core/Component.h"

#include "platform/core/GameObject.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"

namespace kestravel {

const std::string& Component::className() const {
    static const std::string unregistered = "(unregistered component)";
    return info_ ? info_->name : unregistered;
}

void Component::setEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    // Before awake only the flag is stored; the object's activation pass reads it after waking the
    // component.
    if (awoken_ && owner_->activeInHierarchy() && !owner_->destroyed())
        owner_->world().componentActivationChanged(*this, enabled);
}

bool Component::isActiveAndEnabled() const { return enabled_ && owner_->activeInHierarchy(); }

void Component::invoke(const std::string& op, float seconds) { owner_->world().scheduler().invoke(*this, op, seconds); }

// A returned error is only logged, so the caller gets no sign of it.
void Component::startCoroutine(const std::string& routine) {
    if (auto error = callOperation(*this, routine, nullptr)) Log::warn("startCoroutine: " + *error);
}

void Component::startCoroutine(Routine routine) { owner_->world().scheduler().start(*this, std::move(routine)); }

}  // namespace kestravel
