// Where a scatter in the level stands its meshes (of one kind, or all), in world space.
#pragma once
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

}  // namespace kestravel
