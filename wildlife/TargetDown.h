// The small notice a player sees when a target falls: "target down" and how many are left, shown
// on its label for a moment. Cosmetic: it counts nothing itself.
#pragma once
#include "platform/core/Component.h"
#include "platform/core/Registry.h"
#include "platform/ui/Text.h"

namespace kestravel {

class TargetDown : public Component {
public:
    static constexpr float kShowSeconds = 1.5f;
    static inline Ref<TargetDown> instance;

    Ref<Text> label;  // hidden until a target falls

    void awake() override { instance = this; }
    // Counts its own time rather than queueing a delayed call: the level's pending calls stay the
    // level's own.
    void update() override;
    // Shows the notice with `left` targets to go, from now for kShowSeconds.
    void announce(int left);

    static void describe(ClassInfo<TargetDown>& c);

private:
    float showing_ = 0.0f;  // seconds left on screen
};

}  // namespace kestravel
