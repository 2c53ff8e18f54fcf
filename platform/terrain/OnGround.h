// Where scenery stands on a terrain: its foot on the lowest ground under its footprint, so that on
// a hillside it sinks a little into the uphill side and never floats. What is drawn and the solid
// bodies that stand for it are set down by the same call, so they stay together.
#pragma once
#include <glm/mat4x4.hpp>

#include "platform/core/ClassInfoFwd.h"
#include "platform/core/Component.h"

namespace kestravel {

class GameObject;
class Terrain;

// The terrain an object lies in: the nearest one on the object itself or on one of its parents.
const Terrain* terrainAround(const GameObject& object);

// `placed` (a world matrix whose origin is a foot) moved straight up or down so that its foot is
// on the lowest ground within `footprint` metres of it; with no terrain it stays where it is.
glm::mat4 standOnGround(const Terrain* ground, const glm::mat4& placed, float footprint);

// Sets its object down on the terrain it lies in when it wakes (before the components after it
// wake, so solid bodies made from it stand where it does). `footprint` is the radius of its foot
// in its own units, scaled with it.
class OnGround : public Component {
public:
    float footprint = 0.0f;

    void awake() override;

    static void describe(ClassInfo<OnGround>& c);
};

}  // namespace kestravel
