// Registers the renderer's component classes (Camera, CameraTarget, MeshRenderer, Scatter,
// Sky). Scenes name them whether or not a window draws them, so headless runs register them too.
#pragma once

namespace kestravel {

void registerRenderComponents();

}  // namespace kestravel
