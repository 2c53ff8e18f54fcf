// The colour of a whole terrain, baked into one texture: each layer's ground texture, made in code
// from noise, blended by the weight maps (between cell centres, with borders broken up by noise,
// so patches have ragged edges rather than the cells' squares). The renderer blends it again when
// the weights change, and adds a fine grain of its own near the eye. Plain data, no OpenGL.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace kestravel {

class Terrain;
class TerrainData;

// Noise values in 0..1 at one point of the ground, broad to fine.
struct GroundNoise {
    float broad, mid, fine;
};

// The colour of a layer's texture at a point; `fallback` for a name the renderer does not make.
glm::vec3 groundLayerColor(const std::string& texture, const glm::vec3& fallback, const GroundNoise& noise);

// Every layer's look over a whole terrain, worked out once: it follows from the terrain's size,
// its layers' colours and their textures, never from the weights, so a repaint only blends the
// looks again by the new weights. Images are `size` by `size` RGB texels over the terrain, row 0
// at its origin's z, column 0 at its x.
class TerrainLooks {
public:
    TerrainLooks(const TerrainData& terrain, const std::vector<std::string>& textures, int size);

    // Whether these looks are still the terrain's: nothing but its weights changed.
    bool fits(const TerrainData& terrain, const std::vector<std::string>& textures, int size) const;
    // The terrain's colour by its present weights. Reads nothing but its arguments and these
    // looks, so it may run on another thread.
    std::vector<uint8_t> blend(const TerrainData& terrain) const;

private:
    int size_;
    glm::vec3 extent_;
    std::vector<std::string> textures_;
    std::vector<glm::vec3> colors_;
    std::vector<std::vector<uint8_t>> looks_;  // one RGB image per layer
    std::vector<std::vector<float>> borders_;  // per layer, how strongly it holds its ground at a mixed border
};

// The looks and their blend at once.
std::vector<uint8_t> bakeTerrainTexture(const Terrain& terrain, const std::vector<std::string>& textures, int size);

}  // namespace kestravel
