/*
 * Each update sets the neighbouring CanvasGroup's shown flag by comparing two booleans: not
 * kinematic with onFoot false, or kinematic with onFoot true, shows it.
 */
#include "platform/kits/ModeCanvas.h"

#include "platform/ui/CanvasGroup.h"

namespace kestravel {

void ModeCanvas::update() {
    const Rigidbody* body = car.get();
    CanvasGroup* group = getComponent<CanvasGroup>();
    if (!body || !group) return;
    const bool driving = !body->isKinematic;
    group->shown = driving != onFoot;
}

void ModeCanvas::describe(ClassInfo<ModeCanvas>& c) { c.field("car", &ModeCanvas::car).field("onFoot", &ModeCanvas::onFoot); }

}  // namespace kestravel
