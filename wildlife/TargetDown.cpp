/*
 * Writes the remaining count into a label and shows it until update has run showing_ down; another
 * announce before then replaces the text and restarts the full time.
 */
#include "wildlife/TargetDown.h"

#include <algorithm>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/time/Clock.h"

namespace kestravel {

void TargetDown::announce(int left) {
    if (!label) return;
    // A count below zero, such as -1, is shown as 0.
    label->text = "target down\n" + std::to_string(std::max(left, 0)) + " left";
    label->gameObject().setActive(true);
    showing_ = kShowSeconds;
}

void TargetDown::update() {
    if (showing_ <= 0) return;
    showing_ -= Clock::current().unscaledDeltaTime;  // it goes even when the level's end freezes time
    if (showing_ <= 0 && label) label->gameObject().setActive(false);
}

void TargetDown::describe(ClassInfo<TargetDown>& c) {
    c.field("label", &TargetDown::label);
    c.statics([] { instance = nullptr; });
}

}  // namespace kestravel
