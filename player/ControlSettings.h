// The Controls panel: the aiming sensitivity (25% to 300% in steps of 25%) and invert-Y, kept
// in the stored preferences under keys of our own ("controls.sensitivity" in percent,
// "controls.invertY" as 0 or 1) and applied to Input as the panel's scene starts and on every
// change; its two labels say how they stand.
#pragma once
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Registry.h"
#include "platform/ui/Text.h"

namespace kestravel {

class ControlSettings : public Component {
public:
    static constexpr const char* kSensitivityKey = "controls.sensitivity";
    static constexpr const char* kInvertKey = "controls.invertY";
    static constexpr int kStep = 25, kLeast = 25, kMost = 300, kDefault = 100;

    Ref<Text> sensitivityLabel;
    Ref<Text> invertLabel;

    void start() override { apply(); }

    void moreSensitive() { setSensitivity(sensitivity() + kStep); }
    void lessSensitive() { setSensitivity(sensitivity() - kStep); }
    void switchInvertY();

    int sensitivity() const;
    bool invertY() const;

    static void describe(ClassInfo<ControlSettings>& c);

private:
    void setSensitivity(int percent);
    void apply();
};

}  // namespace kestravel
