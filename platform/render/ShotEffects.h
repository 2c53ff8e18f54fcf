// What a window shows of the rifle's recent shots, as meshes to draw this frame: a flash at the
// muzzle just after the shot, a short tracer streak flying along the bullet's path, and a puff
// of dust growing where it landed. Plain data, so tests check it headless.
#pragma once
#include <deque>
#include <vector>

#include "platform/kits/ShootingKit.h"
#include "platform/render/SceneView.h"

namespace kestravel {

inline constexpr float kFlashSeconds = 0.06f;
inline constexpr float kFlashAhead = 1.2f;   // metres in front of the muzzle
inline constexpr float kTracerLength = 7.0f;
inline constexpr float kTracerStart = 2.0f;  // the streak shows from this far out
inline constexpr float kPuffSeconds = 0.6f;

std::vector<MeshDraw> shotEffects(const std::deque<ShootingKit::Trace>& shots, double now);

}  // namespace kestravel
