#include "platform/terrain/TerrainData.h"

#include <algorithm>
#include <cmath>

namespace kestravel {

bool TerrainData::consistent() const {
    return heightmapResolution >= 2 && heights.size() == size_t(heightmapResolution) * heightmapResolution &&
           alphamapResolution >= 1 && alphamapLayerCount >= 1 &&
           alphamaps.size() == size_t(alphamapResolution) * alphamapResolution * alphamapLayerCount &&
           size.x > 0 && size.z > 0;
}

Alphamap TerrainData::GetAlphamaps(int x, int y, int width, int height) const {
    const int x0 = std::clamp(x, 0, alphamapWidth()), y0 = std::clamp(y, 0, alphamapHeight());
    const int x1 = std::clamp(x + width, x0, alphamapWidth()), y1 = std::clamp(y + height, y0, alphamapHeight());
    if (!consistent()) return Alphamap(0, 0, alphamapLayerCount);
    const int layers = alphamapLayerCount;
    const size_t rowLength = size_t(x1 - x0) * layers;
    // Appended row by row to reserved storage: one copy of each weight, no fill before it.
    std::vector<float> weights;
    weights.reserve(size_t(y1 - y0) * rowLength);
    for (int i = y0; i < y1; ++i) {
        const float* row = &alphamaps[(size_t(i) * alphamapWidth() + x0) * layers];
        weights.insert(weights.end(), row, row + rowLength);
    }
    return Alphamap(y1 - y0, x1 - x0, layers, std::move(weights));
}

void TerrainData::SetAlphamaps(int x, int y, Alphamap&& map) {
    const bool wholeMap = x == 0 && y == 0 && map.rows() == alphamapHeight() && map.columns() == alphamapWidth() &&
                          map.layers() == alphamapLayerCount;
    if (!wholeMap || !consistent()) return SetAlphamaps(x, y, static_cast<const Alphamap&>(map));
    alphamaps.swap(map.weights_);
    touch();
}

void TerrainData::SetAlphamaps(int x, int y, const Alphamap& map) {
    if (!consistent() || map.layers() != alphamapLayerCount) return;
    const int layers = alphamapLayerCount;
    // The part of each row that falls on the map is copied in one run.
    const int first = std::max(0, -x), last = std::min(map.columns(), alphamapWidth() - x);
    for (int i = 0; i < map.rows() && first < last; ++i) {
        const int row = y + i;
        if (row < 0 || row >= alphamapHeight()) continue;
        const float* from = &map.weights()[(size_t(i) * map.columns() + first) * layers];
        std::copy(from, from + size_t(last - first) * layers, &alphamaps[(size_t(row) * alphamapWidth() + x + first) * layers]);
    }
    touch();
}

glm::vec2 TerrainData::heightSpacing() const {
    const float cells = float(std::max(1, heightmapResolution - 1));
    return {size.x / cells, size.z / cells};
}

float TerrainData::heightAt(float x, float z) const {
    if (!consistent()) return 0;
    const glm::vec2 spacing = heightSpacing();
    const int last = heightmapResolution - 1;
    const float fx = std::clamp(x / spacing.x, 0.0f, float(last)), fz = std::clamp(z / spacing.y, 0.0f, float(last));
    const int x0 = std::min(int(fx), last - 1), z0 = std::min(int(fz), last - 1);
    const float tx = fx - x0, tz = fz - z0;
    auto h = [&](int ix, int iz) { return heights[size_t(iz) * heightmapResolution + ix]; };
    const float near = h(x0, z0) + (h(x0 + 1, z0) - h(x0, z0)) * tx;
    const float far = h(x0, z0 + 1) + (h(x0 + 1, z0 + 1) - h(x0, z0 + 1)) * tx;
    return near + (far - near) * tz;
}

// Between its samples the surface is bilinear, which has no low point inside a cell, and is
// straight along the cell edges: over a disc its lowest point is a sample inside it or lies on
// its rim. The rim is taken at enough points that a slope misses its low point by about 2 %
// of the radius times the slope.
float TerrainData::lowestHeightWithin(float x, float z, float radius) const {
    float lowest = heightAt(x, z);
    if (!(radius > 0) || !consistent()) return lowest;
    constexpr int kRimPoints = 16;
    for (int i = 0; i < kRimPoints; ++i) {
        const float angle = 6.2831853f * float(i) / kRimPoints;
        lowest = std::min(lowest, heightAt(x + radius * std::cos(angle), z + radius * std::sin(angle)));
    }
    const glm::vec2 spacing = heightSpacing();
    const int last = heightmapResolution - 1;
    const int column0 = std::max(0, int(std::ceil((x - radius) / spacing.x))), column1 = std::min(last, int(std::floor((x + radius) / spacing.x)));
    const int row0 = std::max(0, int(std::ceil((z - radius) / spacing.y))), row1 = std::min(last, int(std::floor((z + radius) / spacing.y)));
    for (int row = row0; row <= row1; ++row)
        for (int column = column0; column <= column1; ++column) {
            const glm::vec2 offset(column * spacing.x - x, row * spacing.y - z);
            if (glm::dot(offset, offset) <= radius * radius)
                lowest = std::min(lowest, heights[size_t(row) * heightmapResolution + column]);
        }
    return lowest;
}

}  // namespace kestravel
