/*
 * Turns the placements of the Scatter on the same object into box bodies in world space, starting
 * from the same grounded placements the scene draws.
 */
#include "platform/render/ScatterSolids.h"

#include <algorithm>

#include <glm/gtc/quaternion.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/Registry.h"
#include "platform/render/Scatter.h"

namespace kestravel {

void ScatterSolids::describeSolids(std::vector<BodyDesc>& out) const {
    const Scatter* scatter = getComponent<Scatter>();
    if (!scatter) return;
    const glm::mat4 world = transform().localToWorld();
    for (const Scatter::Placement& p : scatter->placements()) {
        if (!meshes.empty() && std::find(meshes.begin(), meshes.end(), *p.mesh) == meshes.end()) continue;
        const glm::mat4 placed = world * p.local;
        const glm::vec3 scale(glm::length(glm::vec3(placed[0])), glm::length(glm::vec3(placed[1])), glm::length(glm::vec3(placed[2])));
        BodyDesc desc;
        // The scale holds the object's and the mesh's together: at 1.5, a size of (1, 4, 1) gives
        // half extents of (0.75, 3, 0.75).
        desc.halfExtents = size * scale * 0.5f;
        desc.position = glm::vec3(placed * glm::vec4(center, 1.0f));
        // Dividing each column by its length leaves a pure rotation, which quat_cast needs.
        desc.rotation = glm::quat_cast(glm::mat3(glm::vec3(placed[0]) / scale.x, glm::vec3(placed[1]) / scale.y, glm::vec3(placed[2]) / scale.z));
        out.push_back(desc);
    }
}

void ScatterSolids::describe(ClassInfo<ScatterSolids>& c) {
    c.field("meshes", &ScatterSolids::meshes).field("size", &ScatterSolids::size).field("center", &ScatterSolids::center);
}

}  // namespace kestravel
