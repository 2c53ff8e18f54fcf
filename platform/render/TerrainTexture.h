// The colour of a whole terrain, baked into one texture: each layer's ground texture, made in code
// from noise, blended by the weight maps (between cell centres, with borders broken up by noise,
// so patches have ragged edges rather than the cells' squares). The renderer bakes it again when
// the weights change, and adds a fine grain of its own near the eye. Plain data, no OpenGL.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace kestravel {

class Terrain;

// Noise values in 0..1 at one point of the ground, broad to fine.
struct GroundNoise {
    float broad, mid, fine;
};

// The colour of a layer's texture at a point; `fallback` for a name the renderer does not make.
glm::vec3 groundLayerColor(const std::string& texture, const glm::vec3& fallback, const GroundNoise& noise);

// `size` by `size` RGB texels over the terrain, row 0 at its origin's z, column 0 at its x.
std::vector<uint8_t> bakeTerrainTexture(const Terrain& terrain, const std::vector<std::string>& textures, int size);

}  // namespace kestravel
