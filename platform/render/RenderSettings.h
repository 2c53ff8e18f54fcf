// How the renderer draws the world, chosen when the window opens.
#pragma once

namespace kestravel {

struct RenderSettings {
    // The 3D frame's size as a share of the window's, scaled up when shown; the GUI is always drawn
    // at the window's own size. A software rasterizer's cost grows with the pixels it fills.
    float sceneScale = 0.5f;
    // The sun's shadow map; the renderer also drops it by itself when frames run over budget.
    bool shadows = true;
};

}  // namespace kestravel
