#include "platform/render/RenderComponents.h"

#include "platform/render/Camera.h"
#include "platform/render/CameraTarget.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Scatter.h"
#include "platform/render/ScatterSolids.h"
#include "platform/render/Sky.h"
#include "platform/render/TerrainLayers.h"

namespace kestravel {

void registerRenderComponents() {
    Registry& r = Registry::instance();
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
