/*
 * Turns a seed and a ring into mesh placements in two stages. The first draws spot, turn, size and
 * kind from one generator; the second sets that layout on the terrain and keeps the result until
 * an input changes. Placements stay in the object's space, so callers multiply them by its world
 * matrix.
 */
#include "platform/render/Scatter.h"

#include <cmath>
#include <random>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/GameObject.h"
#include "platform/terrain/OnGround.h"
#include "platform/terrain/Terrain.h"

namespace kestravel {

std::vector<Scatter::Placement> Scatter::layout() const {
    std::vector<Placement> out;
    if (meshes.empty() || count <= 0) return out;
    std::mt19937 random(static_cast<uint32_t>(seed));
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    const float inner = std::max(innerRadius, 0.0f), outer = std::max(outerRadius, inner);
    out.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        // Uniform over the ring's area, not its radius, so the outer part is not sparse.
        const float radius = std::sqrt(inner * inner + (outer * outer - inner * inner) * unit(random));
        const float angle = 6.2831853f * unit(random);
        const float turn = 6.2831853f * unit(random);
        const float size = minScale + (maxScale - minScale) * unit(random);
        // The modulo keeps the index in range when rounding brings the product up to the list's
        // size.
        const std::string& mesh = meshes[size_t(unit(random) * float(meshes.size())) % meshes.size()];
        const glm::vec3 at(radius * std::sin(angle), 0.0f, radius * std::cos(angle));
        // All five numbers are drawn by now, so a cleared spot does not shift the later ones. The
        // tests are strict and y is 0, so the box must reach below and above 0; the default box
        // clears nothing.
        if (glm::all(glm::greaterThan(at, clearMin)) && glm::all(glm::lessThan(at, clearMax))) continue;
        glm::mat4 local = glm::translate(glm::mat4(1.0f), at);
        local = glm::rotate(local, turn, glm::vec3(0, 1, 0));
        out.push_back({&mesh, glm::scale(local, glm::vec3(size))});
    }
    return out;
}

std::vector<Scatter::Placement> Scatter::placements() const {
    std::vector<Placement> laid = layout();
    const Terrain* ground = terrainAround(gameObject());
    if (!ground) return laid;
    const glm::mat4 world = transform().localToWorld();
    const glm::vec3 groundAt = ground->transform().position();
    // The layout is drawn anew on each call; a match here saves only the height lookups.
    if (ground == stood_.ground && ground->terrainData.version() == stood_.version && groundAt == stood_.groundAt &&
        world == stood_.world && footprint == stood_.footprint && laid == stood_.layout)
        return stood_.placements;
    const glm::mat4 toLocal = glm::inverse(world);
    std::vector<Placement> out = laid;
    for (Placement& p : out) {
        const glm::mat4 placed = world * p.local;
        // The x column's length is object and mesh scale together: footprint 0.5, mesh size 1.2
        // and object scale 2 give 1.2.
        p.local = toLocal * standOnGround(ground, placed, footprint * glm::length(glm::vec3(placed[0])));
    }
    stood_ = {std::move(laid), out, world, ground, ground->terrainData.version(), groundAt, footprint};
    return out;
}

}  // namespace kestravel
