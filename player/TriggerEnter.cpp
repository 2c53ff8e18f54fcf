/*
 * Shows the button on each stay event and hides it on exit, but only for a collider whose own
 * object has the player tag; other colliders change nothing.
 */
#include "player/TriggerEnter.h"

#include "platform/core/GameObject.h"
#include "platform/physics/BoxCollider.h"

namespace kestravel {

void TriggerEnter::onTriggerStay(Collider& other) {
    if (other.gameObject().compareTag(kPlayerTag)) setActive(ChangeButton, true);
}

void TriggerEnter::onTriggerExit(Collider& other) {
    if (other.gameObject().compareTag(kPlayerTag)) setActive(ChangeButton, false);
}

void TriggerEnter::describe(ClassInfo<TriggerEnter>& c) {
    c.field("ChangeButton", &TriggerEnter::ChangeButton);
    c.statics([] { instance = nullptr; });
}

}  // namespace kestravel
