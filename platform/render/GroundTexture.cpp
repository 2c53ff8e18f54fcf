/*
 * Sums layers of smooth noise, each with twice the cells and 0.6 times the weight of the one
 * before, and scales the weighted mean to bytes. One seeded generator fills the lattices in turn,
 * so changing the order of the draws changes the texture.
 */
#include "platform/render/GroundTexture.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace kestravel {

namespace {
// Value noise on a lattice of `cells` per side that wraps, so the texture tiles.
float latticeNoise(const std::vector<float>& lattice, int cells, float x, float y) {
    const int x0 = int(std::floor(x)), y0 = int(std::floor(y));
    const float fx = x - float(x0), fy = y - float(y0);
    // The double remainder wraps both ways: with 4 cells, 4 goes to 0 and -1 to 3. Reading cell 4
    // as cell 0 is what joins opposite edges.
    auto at = [&](int i, int j) { return lattice[size_t(((j % cells + cells) % cells) * cells + (i % cells + cells) % cells)]; };
    // This curve is flat at both ends, so neighbouring cells meet without a crease.
    const float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    const float top = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * sx;
    const float bottom = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * sx;
    return top + (bottom - top) * sy;
}
}  // namespace

std::vector<uint8_t> groundNoise(int size, uint32_t seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    std::vector<float> sum(size_t(size) * size_t(size), 0.0f);
    float weight = 0.5f, total = 0.0f;
    // A size of 16 gets layers of 4 and 8 cells. The size must be at least 8 for a layer to run
    // and `total`, the divisor below, to leave 0.
    for (int cells = 4; cells <= size / 2; cells *= 2) {
        std::vector<float> lattice(size_t(cells) * size_t(cells));
        for (float& v : lattice) v = unit(random);
        const float scale = float(cells) / float(size);
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) sum[size_t(y) * size_t(size) + size_t(x)] += weight * latticeNoise(lattice, cells, float(x) * scale, float(y) * scale);
        total += weight;
        weight *= 0.6f;
    }
    std::vector<uint8_t> texels(sum.size());
    for (size_t i = 0; i < sum.size(); ++i) texels[i] = uint8_t(std::clamp(sum[i] / total * 255.0f, 0.0f, 255.0f));
    return texels;
}

}  // namespace kestravel
