#include "level/terrainSwitch.h"

#include <algorithm>
#include <sstream>

#include "platform/app/Log.h"
#include "platform/input/Input.h"
#include "platform/terrain/Terrain.h"

namespace kestravel {

void terrainSwitch::update() {
    // Both can act in one frame, Q first.
    if (Input::getKeyDown("Q")) convert(1, 2);
    if (Input::getKeyUp("Z")) convert(2, 1);
}

void terrainSwitch::convert(int from, int to) {
    terrain.with("terrainSwitch.terrain", [&](Terrain& t) { UpdateTerrainTexture(t.terrainData, from, to); });
}

// Both loops start at 1: the cells of first or second index 0 keep their weights. The merge
// takes the larger weight, not the sum, and leaves the other layers alone.
void terrainSwitch::UpdateTerrainTexture(TerrainData& terrainData, int textureNumberFrom, int textureNumberTo) {
    const int layers = terrainData.alphamapLayers();
    if (std::max(textureNumberFrom, textureNumberTo) >= layers || std::min(textureNumberFrom, textureNumberTo) < 0) {
        // Without the layer the weights would be read and written out of bounds.
        Log::warn("terrainSwitch: the terrain has " + std::to_string(layers) + " texture layers, no layer " +
                  std::to_string(std::max(textureNumberFrom, textureNumberTo)) + "; nothing converted");
        return;
    }
    Alphamap map = terrainData.GetAlphamaps(0, 0, terrainData.alphamapWidth(), terrainData.alphamapHeight());
    for (int i = 1; i < terrainData.alphamapWidth(); ++i)
        for (int j = 1; j < terrainData.alphamapHeight(); ++j) {
            map(i, j, textureNumberTo) = std::max(map(i, j, textureNumberFrom), map(i, j, textureNumberTo));
            map(i, j, textureNumberFrom) = 0;
        }
    if (map.rows() > 0 && map.columns() > 1 && layers > 2) {
        std::ostringstream line;
        line << map(0, 1, 2);
        Log::info(line.str());
    }
    terrainData.SetAlphamaps(0, 0, std::move(map));
}

void terrainSwitch::describe(ClassInfo<terrainSwitch>& c) {
    c.field("terrain", &terrainSwitch::terrain);
    c.check([](const terrainSwitch& s) -> std::optional<std::string> {
        if (!s.terrain) return "terrainSwitch needs its \"terrain\"";
        return std::nullopt;
    });
}

}  // namespace kestravel
