// The shooting kit's scope, on the object that carries the rifle and its camera: it steps
// through its zoom levels (the bare eye, then 4x, 8x and 12x, then back to the bare eye) by
// narrowing the camera's field of view. The zoom action (the right mouse button, the pad's left
// trigger) steps it while the rifle takes keys; the rifle's aiming slows with the zoom, so the
// view moves as fast. Zoomed, the aim sways slightly, as held breath does; the steady action
// (Shift) holds it still for steadySeconds, after which the breath must be taken again (as long
// as it was held, with the action let go) before it steadies once more.
#pragma once
#include <array>

#include <glm/gtc/quaternion.hpp>

#include "platform/core/Component.h"
#include "platform/core/ClassInfoFwd.h"

namespace kestravel {

class Scope : public Component {
public:
    static constexpr std::array<float, 4> kZoomSteps = {1.0f, 4.0f, 8.0f, 12.0f};

    int step = 0;  // into kZoomSteps
    float swayDegrees = 0.12f;   // the widest the aim wanders, zoomed
    float steadySeconds = 4.0f;

    void awake() override;
    void update() override;
    void onDisable() override;  // put away: the bare eye again

    void zoomIn();   // the next step, from the last back to the bare eye
    void zoomOut();  // straight back to the bare eye
    float zoom() const;
    bool steadied() const { return steadying_; }
    float breathLeft() const { return breath_; }  // seconds of steadying left

    static void describe(ClassInfo<Scope>& c);

private:
    void apply();
    void sway(bool steadyHeld);

    glm::quat swayed_{1, 0, 0, 0};  // the sway put on the aim last frame, taken off again first
    float swayTime_ = 0;
    float breath_ = 0;
    float strength_ = 0;  // of the sway, 0 to 1
    bool steadying_ = false;

    float bareFieldOfView_ = 0;  // the camera's own, before any zoom
};

}  // namespace kestravel
