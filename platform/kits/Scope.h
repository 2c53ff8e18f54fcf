// The shooting kit's scope, on the object that carries the rifle and its camera: it steps
// through its zoom levels (the bare eye, then 4x, 8x and 12x, then back to the bare eye) by
// narrowing the camera's field of view. The right mouse button ("Mouse1") steps it while the
// rifle takes keys; the rifle's key aiming slows with the zoom, so the view moves as fast.
#pragma once
#include <array>

#include "platform/core/Component.h"
#include "platform/core/Registry.h"

namespace kestravel {

class Scope : public Component {
public:
    static constexpr std::array<float, 4> kZoomSteps = {1.0f, 4.0f, 8.0f, 12.0f};

    int step = 0;  // into kZoomSteps

    void awake() override;
    void update() override;
    void onDisable() override;  // put away: the bare eye again

    void zoomIn();   // the next step, from the last back to the bare eye
    void zoomOut();  // straight back to the bare eye
    float zoom() const;

    static void describe(ClassInfo<Scope>& c);

private:
    void apply();

    float bareFieldOfView_ = 0;  // the camera's own, before any zoom
};

}  // namespace kestravel
