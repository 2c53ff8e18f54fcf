/*
 * Finds the terrain an object lies in by climbing its parents, and moves a placement vertically to
 * the lowest ground within a footprint. The component does this to its own object on waking.
 */
#include "platform/terrain/OnGround.h"

#include <algorithm>

#include <glm/glm.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/Registry.h"
#include "platform/terrain/Terrain.h"

namespace kestravel {

const Terrain* terrainAround(const GameObject& object) {
    for (const GameObject* o = &object; o; o = o->parent())
        if (const auto* terrain = o->getComponent<Terrain>()) return terrain;
    return nullptr;
}

glm::mat4 standOnGround(const Terrain* ground, const glm::mat4& placed, float footprint) {
    if (!ground) return placed;
    glm::mat4 stood = placed;
    // Column 3 of a glm matrix is the translation. Only its y is replaced, so rotation and scale
    // survive.
    stood[3].y = ground->lowestHeightUnder(glm::vec3(placed[3]), footprint);
    return stood;
}

void OnGround::awake() {
    Transform& t = transform();
    // The foot is a circle, so the wider horizontal scale counts: footprint 0.5 at scale (2, 5,
    // -3) gives a radius of 1.5. The absolute value keeps a mirrored object's radius positive.
    const glm::vec3 scale = glm::abs(t.lossyScale());
    const glm::vec3 foot = glm::vec3(standOnGround(terrainAround(gameObject()), t.localToWorld(), footprint * std::max(scale.x, scale.z))[3]);
    t.setPosition(foot);
}

void OnGround::describe(ClassInfo<OnGround>& c) { c.field("footprint", &OnGround::footprint); }

}  // namespace kestravel
