/*
 * Turns the action's press into a press of the Button on the same object; without a Button, or
 * under a hidden group, the press has no effect.
 */
#include "platform/ui/Shortcut.h"

#include "platform/core/Registry.h"
#include "platform/input/Input.h"
#include "platform/time/Clock.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"

namespace kestravel {

void Shortcut::update() {
    if (Time::deltaTime() == 0 || !Input::actionDown(action)) return;
    Button* button = getComponent<Button>();
    if (button && !CanvasGroup::hides(gameObject())) button->press();
}

void Shortcut::describe(ClassInfo<Shortcut>& c) { c.field("action", &Shortcut::action); }

}  // namespace kestravel
