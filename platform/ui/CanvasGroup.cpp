/*
 * Walks from the object up through its parents and stops at the first enabled group with `shown`
 * false, so a shown group lower down cannot outweigh it.
 */
#include "platform/ui/CanvasGroup.h"

#include "platform/core/GameObject.h"
#include "platform/core/Registry.h"

namespace kestravel {

bool CanvasGroup::hides(const GameObject& object) {
    for (const GameObject* o = &object; o; o = o->parent())
        if (const auto* group = o->getComponent<CanvasGroup>(); group && group->enabled() && !group->shown) return true;
    return false;
}

void CanvasGroup::describe(ClassInfo<CanvasGroup>& c) { c.field("shown", &CanvasGroup::shown); }

}  // namespace kestravel
