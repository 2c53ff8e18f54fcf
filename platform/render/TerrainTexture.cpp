/*
 * Bakes a terrain's ground colour into one square RGB image, in two stages. The TerrainLooks
 * constructor does the part that does not depend on the weights: for each layer, a full image of
 * its look and a field of border noise, both computed from noise at the texel's position in
 * metres. blend then mixes those images by the current weights, so a repaint with the same layers
 * can reuse them. Both stages split their rows over a few threads. blend changes no member, which
 * lets it run in the background on a shared object.
 */
#include "platform/render/TerrainTexture.h"

#include <algorithm>
#include <cmath>
#include <thread>

#include "platform/render/GroundTexture.h"
#include "platform/terrain/Terrain.h"

namespace kestravel {

namespace {

// Must stay a power of two, since NoiseField wraps its texel indices with a bit mask.
constexpr int kNoiseSize = 128;
constexpr float kTrace = 0.01f;  // a weight below this leaves no mark

glm::vec3 mix(const glm::vec3& a, const glm::vec3& b, float t) { return a + (b - a) * std::clamp(t, 0.0f, 1.0f); }
float smooth(float from, float to, float x) {
    const float t = std::clamp((x - from) / (to - from), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

// A tiling noise texture read between its texels, `period` metres per repeat.
class NoiseField {
public:
    NoiseField(uint32_t seed, float period) : texels_(groundNoise(kNoiseSize, seed)), scale_(float(kNoiseSize) / period) {}
    float at(float x, float z) const {
        const float u = x * scale_, v = z * scale_;
        // floor, not a cast, keeps positions below zero continuous: u = -0.3 gives i = -1 and fu =
        // 0.7, and the mask turns -1 into texel 127. The layers' border offsets do lead to
        // negative positions.
        const int i = int(std::floor(u)), j = int(std::floor(v));
        const float fu = u - float(i), fv = v - float(j);
        const auto texel = [&](int a, int b) {
            return float(texels_[size_t((b & (kNoiseSize - 1)) * kNoiseSize + (a & (kNoiseSize - 1)))]) / 255.0f;
        };
        const float top = texel(i, j) + (texel(i + 1, j) - texel(i, j)) * fu;
        const float bottom = texel(i, j + 1) + (texel(i + 1, j + 1) - texel(i, j + 1)) * fu;
        return top + (bottom - top) * fv;
    }

private:
    std::vector<uint8_t> texels_;
    float scale_;
};

glm::vec3 snow(const GroundNoise& n) {
    return mix({0.80f, 0.85f, 0.93f}, {0.96f, 0.97f, 0.99f}, 0.35f + n.broad * 0.9f) + glm::vec3(0.04f) * smooth(0.7f, 0.8f, n.fine);
}

glm::vec3 rock(const GroundNoise& n) {
    // Cracks follow the line where the mid noise crosses 0.5, fading out 0.05 to either side. At
    // 0.525 crack is 0.5, which darkens the stone by 22.5%.
    const float crack = 1.0f - smooth(0.0f, 0.05f, std::abs(n.mid - 0.5f));
    return mix({0.42f, 0.41f, 0.40f}, {0.60f, 0.58f, 0.55f}, n.fine * 1.2f - 0.1f) * (1.0f - 0.45f * crack) * (0.85f + 0.3f * n.broad);
}

glm::vec3 grass(const GroundNoise& n) {
    const glm::vec3 lush = mix({0.17f, 0.36f, 0.12f}, {0.36f, 0.48f, 0.17f}, n.broad * 1.3f - 0.15f);
    return mix(lush, lush * 0.72f, smooth(0.55f, 0.7f, n.fine)) * (0.9f + 0.2f * n.mid);
}

glm::vec3 earth(const GroundNoise& n) {
    const glm::vec3 soil = mix({0.36f, 0.25f, 0.15f}, {0.50f, 0.38f, 0.24f}, n.mid);
    return mix(soil, {0.30f, 0.27f, 0.24f}, smooth(0.68f, 0.75f, n.fine));  // pebbles
}

glm::vec3 leaves(const GroundNoise& n) {
    const glm::vec3 litter = mix({0.26f, 0.19f, 0.10f}, {0.42f, 0.30f, 0.14f}, n.fine * 1.4f - 0.2f);
    return mix(litter, {0.20f, 0.31f, 0.12f}, smooth(0.35f, 0.65f, n.mid) * 0.8f);  // moss and shoots between
}

// Stones showing through a cover of snow: snowy ground, not bare rock.
glm::vec3 snowyRock(const GroundNoise& n) { return mix(snow(n), rock(n), smooth(0.58f, 0.7f, n.mid) * smooth(0.45f, 0.65f, n.fine) * 0.55f); }

glm::vec3 ice(const GroundNoise& n) {
    const glm::vec3 clear = mix({0.58f, 0.76f, 0.88f}, {0.76f, 0.88f, 0.95f}, n.broad);
    return mix(clear, {0.92f, 0.96f, 1.0f}, smooth(0.6f, 0.72f, n.mid) * 0.7f);  // frost streaks
}

using LayerLook = glm::vec3 (*)(const GroundNoise&);

LayerLook layerLook(const std::string& texture) {
    static const std::pair<const char*, LayerLook> looks[] = {
        {"grass", grass}, {"earth", earth}, {"leaves", leaves}, {"snow", snow},
        {"rock", rock},   {"snowy-rock", snowyRock}, {"ice", ice},
    };
    for (const auto& [name, look] : looks)
        if (texture == name) return look;
    // Null tells colorOf to fall back to the layer's own colour; names must match exactly, case
    // included.
    return nullptr;
}

// A texture the renderer does not make is the layer's colour with a little grain.
glm::vec3 colorOf(LayerLook look, const glm::vec3& fallback, const GroundNoise& n) {
    return look ? look(n) : fallback * (0.88f + 0.24f * n.mid);
}

}  // namespace

glm::vec3 groundLayerColor(const std::string& texture, const glm::vec3& fallback, const GroundNoise& noise) {
    // Takes the same path as a bake, so one noise sample gives the colour a baked texel would have
    // before rounding to bytes.
    return colorOf(layerLook(texture), fallback, noise);
}

namespace {

// The fields every bake reads, made once and shared by the threads of a bake.
struct Noises {
    // The periods are not multiples of one another, so the repeats of the different fields do not
    // line up into a visible grid.
    NoiseField broad{11, 37.0f}, mid{12, 6.1f}, fine{13, 1.7f}, border{14, 9.0f};
};
const Noises& noises() {
    static const Noises fields;
    return fields;
}

// Runs `rows(from, to)` over bands of the rows 0..count on a few threads: every texel of a bake
// depends on its own position alone, so the bands need nothing from each other.
template <typename Rows>
void inBands(int count, const Rows& rows) {
    const int threads = int(std::clamp(std::thread::hardware_concurrency(), 1u, 4u));
    std::vector<std::thread> workers;
    // Rounded up so that no row is left over: 1024 rows on 3 threads make bands of 342, 342 and
    // 340. The calling thread takes the first band itself, so one worker fewer is started.
    const int band = (count + threads - 1) / threads;
    for (int from = band; from < count; from += band) workers.emplace_back([&rows, from, to = std::min(count, from + band)] { rows(from, to); });
    rows(0, std::min(count, band));
    // The workers hold references to `rows` and to what it captures, so they must all end before
    // this returns.
    for (std::thread& worker : workers) worker.join();
}

// Adding a half rounds to the nearest byte: 0.5 becomes 128, and 1.0 becomes 255.5, cut to 255.
uint8_t byteOf(float channel) { return uint8_t(std::clamp(channel, 0.0f, 1.0f) * 255.0f + 0.5f); }

// The metres of a texel's centre along one side of the terrain.
float metresAt(int texel, int size, float extent) { return (float(texel) + 0.5f) / float(size) * extent; }

}  // namespace

TerrainLooks::TerrainLooks(const TerrainData& d, const std::vector<std::string>& textures, int size)
    : size_(size), extent_(d.size), textures_(textures), colors_(d.layerColors) {
    // Leaves the looks empty, which blend answers with plain grey.
    if (!d.consistent() || size <= 0) return;
    const Noises& n = noises();
    const size_t layers = size_t(d.alphamapLayerCount);
    std::vector<glm::vec3> fallbacks(layers, glm::vec3(0.5f));
    std::vector<LayerLook> looks(layers, nullptr);
    for (size_t layer = 0; layer < layers; ++layer) {
        if (layer < colors_.size()) fallbacks[layer] = colors_[layer];
        if (layer < textures.size()) looks[layer] = layerLook(textures[layer]);
        // Sized here, before the threads start, so that each band only writes into its own rows
        // and no vector grows under another thread.
        looks_.emplace_back(size_t(size) * size_t(size) * 3);
        borders_.emplace_back(size_t(size) * size_t(size));
    }
    inBands(size, [&](int from, int to) {
        for (int row = from; row < to; ++row)
            for (int column = 0; column < size; ++column) {
                const float x = metresAt(column, size, extent_.x), z = metresAt(row, size, extent_.z);
                const GroundNoise noise{n.broad.at(x, z), n.mid.at(x, z), n.fine.at(x, z)};
                const size_t at = (size_t(row) * size_t(size) + size_t(column)) * 3;
                for (size_t layer = 0; layer < layers; ++layer) {
                    const glm::vec3 color = colorOf(looks[layer], fallbacks[layer], noise);
                    for (int c = 0; c < 3; ++c) looks_[layer][at + size_t(c)] = byteOf(color[c]);
                    // Each layer reads the field at its own offset, (71, -53) m for layer 1, so
                    // borders differ between layers. The added 0.2 keeps every factor above zero,
                    // which blend relies on when it divides by the total.
                    borders_[layer][at / 3] = 0.2f + n.border.at(x + 71.0f * float(layer), z - 53.0f * float(layer));
                }
            }
    });
}

// Compares everything the looks were made from but not the weights, so a change of weights alone
// keeps them usable.
bool TerrainLooks::fits(const TerrainData& d, const std::vector<std::string>& textures, int size) const {
    return size == size_ && d.size == extent_ && d.layerColors == colors_ && textures == textures_ &&
           looks_.size() == size_t(d.consistent() ? d.alphamapLayerCount : 0);
}

std::vector<uint8_t> TerrainLooks::blend(const TerrainData& d) const {
    const int size = size_;
    std::vector<uint8_t> rgb(size_t(std::max(size, 0)) * size_t(std::max(size, 0)) * 3, 128);
    // TerrainData carries no texture names, so the looks' own are passed and only the rest is
    // checked.
    if (!d.consistent() || size <= 0 || !fits(d, textures_, size)) return rgb;
    const int cells = d.alphamapResolution, layers = d.alphamapLayerCount;
    // Between the centres of the four nearest cells: the two cells and the share of the second,
    // along one side of the texture.
    struct Span {
        int first, second;
        float share;
    };
    const auto spans = [&](int texel) {
        // Cell centres lie at half steps, hence the final -0.5. With 1024 texels over 512 cells,
        // texel 2 lands at 0.75: cells 0 and 1, with a share of 0.75 for the second. Texel 0 lands
        // at -0.25, where both cells clamp to 0 and the share has no effect.
        const float at = (float(texel) + 0.5f) / float(size) * float(cells) - 0.5f;
        const int cell = int(std::floor(at));
        return Span{std::clamp(cell, 0, cells - 1), std::clamp(cell + 1, 0, cells - 1), at - float(cell)};
    };
    std::vector<Span> columns(static_cast<size_t>(size));
    for (int column = 0; column < size; ++column) columns[size_t(column)] = spans(column);
    inBands(size, [&](int from, int to) {
        std::vector<float> w(static_cast<size_t>(layers));
        for (int row = from; row < to; ++row) {
            const Span across = spans(row);
            // Weights are stored row by row, then cell by cell, with a cell's layers side by side.
            const float* near = &d.alphamaps[size_t(across.first) * size_t(cells) * size_t(layers)];
            const float* far = &d.alphamaps[size_t(across.second) * size_t(cells) * size_t(layers)];
            for (int column = 0; column < size; ++column) {
                const Span& along = columns[size_t(column)];
                const size_t left = size_t(along.first) * size_t(layers), right = size_t(along.second) * size_t(layers);
                int present = 0, only = 0;
                for (int layer = 0; layer < layers; ++layer) {
                    const auto at = [&](const float* cellRow, size_t cell) { return std::max(0.0f, cellRow[cell + size_t(layer)]); };
                    const float top = at(near, left) + (at(near, right) - at(near, left)) * along.share;
                    const float bottom = at(far, left) + (at(far, right) - at(far, left)) * along.share;
                    float& share = w[size_t(layer)];
                    share = top + (bottom - top) * across.share;
                    // Dropping traces lets nearly pure ground take the plain copy below. `only`
                    // ends as the last layer present, so it is meaningful just when present is 1.
                    if (share > kTrace) {
                        ++present;
                        only = layer;
                    } else {
                        share = 0;
                    }
                }
                const size_t texel = (size_t(row) * size_t(size) + size_t(column)) * 3;
                if (present == 1) {  // a layer alone shows its look as it is
                    std::copy_n(&looks_[size_t(only)][texel], 3, &rgb[texel]);
                    continue;
                }
                if (present == 0) continue;  // no weight at all: the grey it starts with
                // Noise tips a mixed border one way or the other, into ragged patches.
                float total = 0;
                for (int layer = 0; layer < layers; ++layer) {
                    float& share = w[size_t(layer)];
                    // Squaring favours the stronger layer and the noise shifts the balance: equal
                    // weights of 0.5 with border values 0.4 and 1.2 become 0.1 and 0.3, a mix of
                    // 25% to 75%. At least two shares are above kTrace here, so the total cannot
                    // be zero.
                    share *= share * borders_[size_t(layer)][texel / 3];
                    total += share;
                }
                glm::vec3 color(0.0f);
                for (int layer = 0; layer < layers; ++layer)
                    if (w[size_t(layer)] > 0.0f) {
                        const uint8_t* look = &looks_[size_t(layer)][texel];
                        color += w[size_t(layer)] / total * glm::vec3(look[0], look[1], look[2]);
                    }
                // The looks are bytes, so the mix is brought back to the 0 to 1 range that byteOf
                // expects.
                for (int c = 0; c < 3; ++c) rgb[texel + size_t(c)] = byteOf(color[c] * (1.0f / 255.0f));
            }
        }
    });
    return rgb;
}

// Runs both stages at once and discards the looks; a caller that repaints often should keep a
// TerrainLooks instead.
std::vector<uint8_t> bakeTerrainTexture(const Terrain& terrain, const std::vector<std::string>& textures, int size) {
    return TerrainLooks(terrain.terrainData, textures, size).blend(terrain.terrainData);
}

}  // namespace kestravel
