/*
 * Keeps sensitivity and invert-Y in the preferences, not in members: a change is written there
 * first, then apply() reads it back into Input and the labels. Rebinding is a wait spread over
 * frames: rebind() notes the action and the first frame that counts, update() ends the wait, and
 * both redraw the key buttons.
 */
#include "player/ControlSettings.h"

#include <algorithm>

#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/time/Clock.h"
#include "platform/ui/Button.h"

namespace kestravel {

int ControlSettings::sensitivity() const {
    // Clamped on reading too, so a stored 1000 acts as 300 and a stored 0 as 25.
    return std::clamp(prefs().getInt(kSensitivityKey, kDefault), kLeast, kMost);
}

// A stored value other than 1 reads as off, and the next switch then writes 1.
bool ControlSettings::invertY() const { return prefs().getInt(kInvertKey, 0) == 1; }

void ControlSettings::setSensitivity(int percent) {
    // At 300, one more step asks for 325 and stores 300 again.
    prefs().setInt(kSensitivityKey, std::clamp(percent, kLeast, kMost));
    apply();
}

void ControlSettings::switchInvertY() {
    prefs().setInt(kInvertKey, invertY() ? 0 : 1);
    apply();
}

void ControlSettings::apply() {
    Input& input = gameObject().world().service<Input>();
    input.aimSensitivity = float(sensitivity()) / 100.0f;
    input.invertY = invertY();
    input.bindings.load(prefs());
    if (Text* label = sensitivityLabel.get()) label->text = std::to_string(sensitivity()) + "%";
    if (Text* label = invertLabel.get()) label->text = invertY() ? "On" : "Off";
    showKeys();
}

void ControlSettings::rebind(std::string action) {
    // An unknown action is ignored, and a wait already under way goes on.
    if (!gameObject().world().service<Input>().bindings.find(action)) return;
    waitingFor_ = std::move(action);
    waitFrom_ = Time::frameCount() + 1;  // not the press that asked
    showKeys();
}

void ControlSettings::update() {
    if (waitingFor_.empty()) return;
    Input& input = gameObject().world().service<Input>();
    const bool open = keysPanel && keysPanel->activeInHierarchy();
    // Asked for in frame 100, the wait reads controls from frame 101. A closed panel passes both
    // early returns and reaches the clear below.
    if (open && Time::frameCount() < waitFrom_) return;
    if (open && input.controlsDown().empty()) return;
    // With several controls down, only the first in the list is looked at.
    if (open && input.controlsDown().front() != Input::kBackKey)
        input.bindings.rebind(waitingFor_, input.controlsDown().front(), prefs());
    waitingFor_.clear();
    showKeys();
}

// Each action's button reads "Run: Left Shift", or asks for the key while it waits.
void ControlSettings::showKeys() {
    if (!keysPanel) return;
    const Bindings& bindings = gameObject().world().service<Input>().bindings;
    for (GameObject* child : keysPanel->children()) {
        const ActionBinding* binding = bindings.find(child->name());
        Button* button = child->getComponent<Button>();
        // A child that lacks a Button, or whose name is no known action, is passed over, so the
        // panel may hold other things.
        if (!binding || !button) continue;
        button->label = binding->label + ": " + (waitingFor_ == binding->action ? "press a key" : controlLabel(binding->control));
    }
}

void ControlSettings::describe(ClassInfo<ControlSettings>& c) {
    c.field("sensitivityLabel", &ControlSettings::sensitivityLabel).field("invertLabel", &ControlSettings::invertLabel);
    c.field("keysPanel", &ControlSettings::keysPanel);
    c.op("moreSensitive", &ControlSettings::moreSensitive)
        .op("lessSensitive", &ControlSettings::lessSensitive)
        .op("switchInvertY", &ControlSettings::switchInvertY)
        .op("rebind", &ControlSettings::rebind);
}

}  // namespace kestravel
