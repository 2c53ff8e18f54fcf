// Repaints a terrain's ground from the keyboard: Q (on the press) moves the weights of texture
// layer 1 into layer 2, Z (on the release) moves layer 2 back into layer 1. The whole weight
// map is read once, converted in memory and written back once.
#pragma once
#include "platform/core/Component.h"
#include "platform/core/Registry.h"

namespace kestravel {

class Terrain;
class TerrainData;

class terrainSwitch : public Component {
public:
    Ref<Terrain> terrain;

    void update() override;
    static void UpdateTerrainTexture(TerrainData& terrainData, int textureNumberFrom, int textureNumberTo);

    static void describe(ClassInfo<terrainSwitch>& c);

private:
    void convert(int from, int to);
};

}  // namespace kestravel
