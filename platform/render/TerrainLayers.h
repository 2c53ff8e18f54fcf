// How a terrain's layers look in the window: the ground texture each layer is drawn with, by
// name ("grass", "earth", "leaves", "snow", "rock", "snowy-rock", "ice"). A layer without a name,
// or with one the renderer does not make, is its terrain's layer colour with a little grain.
#pragma once
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/ClassInfoFwd.h"

namespace kestravel {

class TerrainLayers : public Component {
public:
    std::vector<std::string> textures;  // one per layer of the terrain on this object

    static void describe(ClassInfo<TerrainLayers>& c);
};

}  // namespace kestravel
