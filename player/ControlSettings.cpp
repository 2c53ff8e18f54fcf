#include "player/ControlSettings.h"

#include <algorithm>

#include "platform/core/World.h"
#include "platform/input/Input.h"

namespace kestravel {

int ControlSettings::sensitivity() const {
    return std::clamp(prefs().getInt(kSensitivityKey, kDefault), kLeast, kMost);
}

bool ControlSettings::invertY() const { return prefs().getInt(kInvertKey, 0) == 1; }

void ControlSettings::setSensitivity(int percent) {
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
    if (Text* label = sensitivityLabel.get()) label->text = std::to_string(sensitivity()) + "%";
    if (Text* label = invertLabel.get()) label->text = invertY() ? "On" : "Off";
}

void ControlSettings::describe(ClassInfo<ControlSettings>& c) {
    c.field("sensitivityLabel", &ControlSettings::sensitivityLabel).field("invertLabel", &ControlSettings::invertLabel);
    c.op("moreSensitive", &ControlSettings::moreSensitive)
        .op("lessSensitive", &ControlSettings::lessSensitive)
        .op("switchInvertY", &ControlSettings::switchInvertY);
}

}  // namespace kestravel
