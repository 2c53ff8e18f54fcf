/*
 * Pairs the members of the render components with their field names and adds the component classes
 * to the shared Registry by name. The describe functions only list fields;
 * registerRenderComponents() is the entry point.
 */
#include "platform/render/RenderComponents.h"

#include "platform/core/Registry.h"
#include "platform/render/Camera.h"
#include "platform/render/CameraTarget.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Scatter.h"
#include "platform/render/ScatterSolids.h"
#include "platform/render/Sky.h"
#include "platform/render/TerrainLayers.h"

namespace kestravel {

void Camera::describe(ClassInfo<Camera>& c) {
    c.field("fieldOfView", &Camera::fieldOfView);
}

void CameraTarget::describe(ClassInfo<CameraTarget>& c) {
    c.field("distance", &CameraTarget::distance);
    c.field("height", &CameraTarget::height);
    c.field("lookAhead", &CameraTarget::lookAhead);
    c.field("lag", &CameraTarget::lag);
}

// `mesh` is a MeshLibrary kind, not a file name; the renderer draws an unknown kind as a box and
// logs a warning once.
void MeshRenderer::describe(ClassInfo<MeshRenderer>& c) {
    c.field("mesh", &MeshRenderer::mesh);
    c.field("color", &MeshRenderer::color);
    c.field("mark", &MeshRenderer::mark);
}

void Scatter::describe(ClassInfo<Scatter>& c) {
    c.field("meshes", &Scatter::meshes);
    c.field("count", &Scatter::count);
    c.field("seed", &Scatter::seed);
    c.field("innerRadius", &Scatter::innerRadius);
    c.field("outerRadius", &Scatter::outerRadius);
    c.field("minScale", &Scatter::minScale);
    c.field("maxScale", &Scatter::maxScale);
    c.field("clearMin", &Scatter::clearMin);
    c.field("clearMax", &Scatter::clearMax);
    c.field("footprint", &Scatter::footprint);
}

// The renderer tolerates loose values here: it normalises `sunDirection`, taking straight up for a
// zero vector, and clamps `ambient` to 0..1. Fog needs at least one unit to build up, so a start
// and end both at 50 give a ramp from 50 to 51.
void Sky::describe(ClassInfo<Sky>& c) {
    c.field("zenith", &Sky::zenith);
    c.field("horizon", &Sky::horizon);
    c.field("sunDirection", &Sky::sunDirection);
    c.field("sunColor", &Sky::sunColor);
    c.field("ambient", &Sky::ambient);
    c.field("fogStart", &Sky::fogStart);
    c.field("fogEnd", &Sky::fogEnd);
    c.field("snow", &Sky::snow);
}

void TerrainLayers::describe(ClassInfo<TerrainLayers>& c) {
    c.field("textures", &TerrainLayers::textures);
}

void registerRenderComponents() {
    Registry& r = Registry::instance();
    // Makes repeated calls harmless. Camera stands for the whole set, so registering it elsewhere
    // beforehand would skip the other classes too; a new class belongs below this check.
    if (r.find("Camera")) return;
    r.add<Camera>("Camera");
    r.add<CameraTarget>("CameraTarget");
    r.add<MeshRenderer>("MeshRenderer");
    r.add<Scatter>("Scatter");
    r.add<ScatterSolids>("ScatterSolids");
    r.add<Sky>("Sky");
    r.add<TerrainLayers>("TerrainLayers");
}

}  // namespace kestravel
