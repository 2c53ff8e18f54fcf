// Terrain data: a square height map over a rectangle and square texture-weight maps of any
// number of layers (one weight per layer and map cell). Weight maps are read as a rectangle
// in one array and written back in one piece; every write bumps the version, so whoever
// draws them knows when to upload again. No physics and no drawing here.
#pragma once
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

namespace kestravel {

// Weights of a rectangle of map cells, indexed [row (y), column (x), layer].
class Alphamap {
public:
    Alphamap() = default;
    Alphamap(int rows, int columns, int layers, float fill = 0)
        : rows_(rows), columns_(columns), layers_(layers), weights_(size_t(rows) * columns * layers, fill) {}
    // Takes the weights of rows x columns x layers cells, row by row.
    Alphamap(int rows, int columns, int layers, std::vector<float> weights)
        : rows_(rows), columns_(columns), layers_(layers), weights_(std::move(weights)) {}

    int rows() const { return rows_; }
    int columns() const { return columns_; }
    int layers() const { return layers_; }
    float& operator()(int i, int j, int layer) { return weights_[index(i, j, layer)]; }
    float operator()(int i, int j, int layer) const { return weights_[index(i, j, layer)]; }
    const std::vector<float>& weights() const { return weights_; }

private:
    friend class TerrainData;  // takes the weights of a whole map written back
    size_t index(int i, int j, int layer) const { return (size_t(i) * columns_ + j) * layers_ + layer; }
    int rows_ = 0, columns_ = 0, layers_ = 0;
    std::vector<float> weights_;
};

class TerrainData {
public:
    // World size: x and z of the rectangle, y the height scale a renderer may use for shading.
    glm::vec3 size{100.0f, 20.0f, 100.0f};
    int heightmapResolution = 2;  // samples per side
    std::vector<float> heights;   // world heights above the terrain's origin, row by row (z, then x)
    int alphamapResolution = 1;   // cells per side
    int alphamapLayerCount = 1;
    std::vector<float> alphamaps; // [y][x][layer], row by row
    std::vector<glm::vec3> layerColors;  // one per layer: what a renderer blends

    int alphamapWidth() const { return alphamapResolution; }
    int alphamapHeight() const { return alphamapResolution; }
    int alphamapLayers() const { return alphamapLayerCount; }

    // The cells of the rectangle at (x, y), width by height, clipped to the map.
    Alphamap GetAlphamaps(int x, int y, int width, int height) const;
    // Writes the array back with its cell [0, 0] at (x, y); what lies outside the map is dropped.
    void SetAlphamaps(int x, int y, const Alphamap& map);
    // The same; an array of the whole map is taken as it is, without a copy.
    void SetAlphamaps(int x, int y, Alphamap&& map);

    // Whether the sizes of the stored maps agree with their resolutions and layer count.
    bool consistent() const;
    // The height at a point of the rectangle (local x, z), between the samples.
    float heightAt(float x, float z) const;
    // The lowest height within `radius` of that point: where a thing that wide stands with no
    // part of its foot in the air.
    float lowestHeightWithin(float x, float z, float radius) const;
    glm::vec2 heightSpacing() const;

    // Raised by every change made through SetAlphamaps or touch().
    uint64_t version() const { return version_; }
    void touch() { ++version_; }

private:
    uint64_t version_ = 0;
};

}  // namespace kestravel
