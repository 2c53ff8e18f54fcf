// Scenery strewn by a seed: `count` meshes of the listed kinds at random spots of the ring between
// the two radii around the object, each turned and sized at random, and each stood on the terrain
// the object lies in (the lowest ground under its footprint). The same fields and ground always
// give the same placements, so a level looks the same every time; they are drawn instanced.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/core/ClassInfoFwd.h"

namespace kestravel {

class Terrain;

class Scatter : public Component {
public:
    std::vector<std::string> meshes;
    int count = 0;
    int seed = 1;
    float innerRadius = 0.0f;
    float outerRadius = 100.0f;
    float minScale = 0.8f;
    float maxScale = 1.2f;
    glm::vec3 clearMin{0.0f};
    glm::vec3 clearMax{0.0f};
    float footprint = 0.0f;  // the radius of a mesh's foot, in its own units


    struct Placement {
        const std::string* mesh;
        glm::mat4 local;  // in the object's space
        bool operator==(const Placement&) const = default;
    };
    // Where each mesh stands: the layout set down on the ground.
    std::vector<Placement> placements() const;
    // The layout on the object's own level, before anything stands on the ground.
    std::vector<Placement> layout() const;

    static void describe(ClassInfo<Scatter>& c);

private:
    // The last layout set down and what it was set down on, kept while none of it changes:
    // standing each mesh takes several height lookups, and the renderer asks every frame.
    struct Stood {
        std::vector<Placement> layout, placements;
        glm::mat4 world{0.0f};
        const Terrain* ground = nullptr;
        uint64_t version = 0;
        glm::vec3 groundAt{0.0f};
        float footprint = 0.0f;
    };
    mutable Stood stood_;
};

}  // namespace kestravel
