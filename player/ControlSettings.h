// The Controls panel: the aiming sensitivity (25% to 300% in steps of 25%) and invert-Y, kept
// in the stored preferences under keys of our own ("controls.sensitivity" in percent,
// "controls.invertY" as 0 or 1) and applied to Input as the panel's scene starts and on every
// change; its two labels say how they stand. The keys card lists the player's actions, one
// button each, named after the action: a press of one waits for the next key, mouse button or
// pad input and binds the action to it (stored under "controls.key.<action>"); Escape, or the
// card closing, stops the wait and keeps the old one.
#pragma once
#include <cstdint>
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
    Ref<GameObject> keysPanel;

    void start() override { apply(); }
    void update() override;

    void moreSensitive() { setSensitivity(sensitivity() + kStep); }
    void lessSensitive() { setSensitivity(sensitivity() - kStep); }
    void switchInvertY();
    void rebind(std::string action);  // waits for the control to bind the action to
    const std::string& waitingFor() const { return waitingFor_; }

    int sensitivity() const;
    bool invertY() const;

    static void describe(ClassInfo<ControlSettings>& c);

private:
    void setSensitivity(int percent);
    void apply();
    void showKeys();

    std::string waitingFor_;  // the action whose control comes next
    int64_t waitFrom_ = 0;     // the first frame whose controls count
};

}  // namespace kestravel
