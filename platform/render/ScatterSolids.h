// Solid bodies for a Scatter's placements on the same object: a static box of `size` (around
// `center`, both in the placed mesh's own units) stands at each placement of the listed kinds, or
// of every kind when none are listed, sized and turned with it. What drives or walks meets them;
// they cost nothing per step and are out of the bullets' way, as scenery is.
#pragma once
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/core/ClassInfoFwd.h"
#include "platform/physics/StaticSolids.h"

namespace kestravel {

class ScatterSolids : public StaticSolids {
public:
    std::vector<std::string> meshes;
    glm::vec3 size{1.0f};
    glm::vec3 center{0.0f};

    static void describe(ClassInfo<ScatterSolids>& c);

protected:
    void describeSolids(std::vector<BodyDesc>& out) const override;
};

}  // namespace kestravel
