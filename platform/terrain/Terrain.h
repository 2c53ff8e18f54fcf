// The terrain of a scene: its data (heights and texture-weight maps, filled from the scene
// file or from the PNG images it names beside it) and a height-field collider at the object's position, so that boxes, cars and
// character bodies stand on it and rays meet it. The object's position is the terrain's
// corner; the rectangle runs along +x and +z. Rotation and scale are not applied.
#pragma once
#include <string>
#include <vector>

#include "platform/core/ClassInfoFwd.h"
#include "platform/physics/BoxCollider.h"
#include "platform/terrain/TerrainData.h"

namespace kestravel {

class Terrain : public Collider {
public:
    TerrainData terrainData;
    // How well tyres hold on this ground: 1 on firm earth, less on snow and ice.
    float grip = 1.0f;

    glm::vec3 boundsCenter() const override;
    float SampleHeight(glm::vec3 worldPosition) const;  // world height of the ground below
    // World height of the lowest ground within `radius` metres of the point, seen from above.
    float lowestHeightUnder(glm::vec3 worldPosition, float radius) const;
    BodyId body() const { return body_; }
    // Makes the collider again from the heights (after they were changed).
    void heightsChanged();

    void onEnable() override;
    void onDisable() override;

    static void describe(ClassInfo<Terrain>& c);

    // The images the maps were last read from, as the scene names them.
    struct HeightmapImage {
        std::string file;
        float low = 0, high = 0;  // the heights of grey 0 and grey 65535
    };
    HeightmapImage heightmapImage;
    std::vector<std::string> alphamapImages;

private:
    BodyId body_ = 0;
};

void registerTerrainComponents();

}  // namespace kestravel
