/*
 * Turns the stick's position into four held controls, queuing a Down or Up on Input only when a
 * side changes. Hiding and disabling both push zero, so they release holds by the same path.
 */
#include "platform/ui/TouchStick.h"

#include <algorithm>

#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/ui/CanvasGroup.h"

namespace kestravel {

void TouchStick::push(glm::vec2 direction) {
    const float length = glm::length(direction);
    pushed_ = length > 1.0f ? direction / length : direction;
    // In the order of kControls. A push of (0.5, 0.5) passes 1/3 on both axes, so it holds up and
    // right together.
    const std::array<bool, 4> now = {pushed_.y > kDeadZone, pushed_.y < -kDeadZone, pushed_.x < -kDeadZone,
                                     pushed_.x > kDeadZone};
    Input& input = gameObject().world().service<Input>();
    for (std::size_t i = 0; i < now.size(); ++i)
        if (now[i] != holds_[i]) input.queueControl(kControls[i], now[i] ? Input::Action::Down : Input::Action::Up);
    holds_ = now;
}

void TouchStick::update() {
    if (CanvasGroup::hides(gameObject())) push(glm::vec2(0.0f));
}

void TouchStick::onDisable() { push(glm::vec2(0.0f)); }

void TouchStick::describe(ClassInfo<TouchStick>& c) { c.field("radius", &TouchStick::radius); }

}  // namespace kestravel
