// Terrain in the window: a grid over each active terrain, one vertex per corner of its weight
// map's cells, with heights from the height map and a colour that blends the layers' colours
// by the weights of the nearest cell. Meshes are made again when the terrain's data changes
// (its version), so a repainted ground shows in the next frame. The mesh data is made without
// OpenGL, so tests check it headless.
#pragma once
#include <cstdint>
#include <future>
#include <map>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Ref.h"
#include "platform/render/GlTexture.h"
#include "platform/render/TerrainTexture.h"

namespace kestravel {

class Terrain;
class World;

struct TerrainMesh {
    std::vector<float> vertices;    // position, normal, colour: 9 floats each, world space
    std::vector<uint32_t> indices;  // triangles
};

TerrainMesh buildTerrainMesh(const Terrain& terrain);
// The blended colour of one cell of the weight maps (layers without a colour count as grey).
glm::vec3 terrainCellColor(const Terrain& terrain, int row, int column);

// The OpenGL side: one vertex array and one baked colour texture per terrain, made again when the
// data changes. A repaint (new weights, the same layers) blends the kept layer looks again on
// another thread while the old colour shows, and the new one is uploaded in the first frame
// after it is done, so a repaint never holds up a frame. Needs a current context while it lives.
class TerrainDrawer {
public:
    TerrainDrawer() = default;
    ~TerrainDrawer();
    TerrainDrawer(const TerrainDrawer&) = delete;
    TerrainDrawer& operator=(const TerrainDrawer&) = delete;

    // Draws every active terrain with the bound terrain program, its colour texture on
    // `textureUnit`; whether there was any.
    bool draw(const World& world, unsigned program, int textureUnit);

private:
    struct Uploaded {
        Ref<Terrain> terrain;
        uint64_t version = 0;
        glm::vec3 origin{0};
        unsigned array = 0, buffers[2] = {0, 0}, texture = 0;
        int count = 0;
        std::shared_ptr<const TerrainLooks> looks;  // what its colour is blended from
        uint64_t painted = 0;                        // the data version of the colour shown or being blended
        std::future<TextureLevels> repaint;          // a blend under way
    };
    void upload(Uploaded& mesh, const Terrain& terrain);
    // Keeps the colour texture up with the terrain's weights.
    static void paint(Uploaded& mesh, const Terrain& terrain);
    void release(Uploaded& mesh);

    std::map<const Terrain*, Uploaded> meshes_;
};

}  // namespace kestravel
