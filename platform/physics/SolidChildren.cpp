/*
 * Describes one box per direct child from its transform at the time of the call, for
 * StaticSolids::onEnable to add to the physics world.
 */
#include "platform/physics/SolidChildren.h"

#include <glm/glm.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/Registry.h"

namespace kestravel {

void SolidChildren::describeSolids(std::vector<BodyDesc>& out) const {
    for (const GameObject* child : gameObject().children()) {
        const Transform& t = child->transform();
        BodyDesc desc;
        // A mirrored child has a negative scale, so (4, -2, 1) must still give half extents (2, 1,
        // 0.5).
        desc.halfExtents = glm::abs(t.lossyScale()) * 0.5f;
        desc.position = t.position();
        desc.rotation = t.rotation();
        out.push_back(desc);
    }
}

void SolidChildren::describe(ClassInfo<SolidChildren>&) {}

}  // namespace kestravel
