// An on-screen stick for a thumb: the window draws it as a ring with a knob and hands it the
// push (x right, y up, length up to 1). Pushed past a third of its reach towards a side, it
// holds that side's control ("Touch Stick Up", "Touch Stick Left", ...), which the bindings of
// actions read as they read a pad's stick. Let go, hidden under a CanvasGroup out of sight, or
// put away, it lets go of everything it held.
#pragma once
#include <array>
#include <string>

#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/core/ClassInfoFwd.h"

namespace kestravel {

class TouchStick : public Component {
public:
    static constexpr float kDeadZone = 1.0f / 3.0f;
    static constexpr std::array<const char*, 4> kControls = {"Touch Stick Up", "Touch Stick Down", "Touch Stick Left",
                                                             "Touch Stick Right"};

    float radius = 70.0f;  // canvas pixels

    void push(glm::vec2 direction);
    glm::vec2 pushed() const { return pushed_; }

    void update() override;
    void onDisable() override;

    static void describe(ClassInfo<TouchStick>& c);

private:
    glm::vec2 pushed_{0.0f};
    std::array<bool, 4> holds_{};
};

}  // namespace kestravel
