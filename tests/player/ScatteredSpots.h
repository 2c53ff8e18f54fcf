// Where a scatter in the level stands its meshes (of one kind, or all), in world space, and which
// of its rocks stands alone, to drive or walk at.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/GameObject.h"
#include "platform/render/Scatter.h"

namespace kestravel {

inline std::vector<glm::vec3> scatteredSpots(GameObject& scattered, const std::string& kind = "") {
    std::vector<glm::vec3> spots;
    for (const Scatter::Placement& p : scattered.getComponent<Scatter>()->placements())
        if (kind.empty() || *p.mesh == kind)
            spots.push_back(glm::vec3(scattered.transform().localToWorld() * p.local * glm::vec4(0, 0, 0, 1)));
    return spots;
}

// The first of a scatter's rocks with no other rock within `room` metres.
inline std::optional<glm::vec3> rockAlone(GameObject& scattered, float room) {
    const std::vector<glm::vec3> rocks = scatteredSpots(scattered, "rock");
    for (const glm::vec3& rock : rocks) {
        bool alone = true;
        for (const glm::vec3& other : rocks) alone = alone && (&other == &rock || glm::distance(other, rock) >= room);
        if (alone) return rock;
    }
    return std::nullopt;
}

}  // namespace kestravel
