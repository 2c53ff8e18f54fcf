#include "platform/render/TerrainTexture.h"

#include <algorithm>
#include <cmath>

#include "platform/render/GroundTexture.h"
#include "platform/terrain/Terrain.h"

namespace kestravel {

namespace {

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
    return nullptr;
}

// A texture the renderer does not make is the layer's colour with a little grain.
glm::vec3 colorOf(LayerLook look, const glm::vec3& fallback, const GroundNoise& n) {
    return look ? look(n) : fallback * (0.88f + 0.24f * n.mid);
}

}  // namespace

glm::vec3 groundLayerColor(const std::string& texture, const glm::vec3& fallback, const GroundNoise& noise) {
    return colorOf(layerLook(texture), fallback, noise);
}

std::vector<uint8_t> bakeTerrainTexture(const Terrain& terrain, const std::vector<std::string>& textures, int size) {
    const TerrainData& d = terrain.terrainData;
    std::vector<uint8_t> rgb(size_t(size) * size_t(size) * 3, 128);
    if (!d.consistent() || size <= 0) return rgb;
    static const NoiseField broad(11, 37.0f), mid(12, 6.1f), fine(13, 1.7f), border(14, 9.0f);
    const int cells = d.alphamapResolution, layers = d.alphamapLayerCount;
    const auto weight = [&](int row, int column, int layer) {
        row = std::clamp(row, 0, cells - 1);
        column = std::clamp(column, 0, cells - 1);
        return std::max(0.0f, d.alphamaps[(size_t(row) * cells + column) * layers + layer]);
    };
    std::vector<glm::vec3> fallbacks(size_t(layers), glm::vec3(0.5f));
    for (int layer = 0; layer < layers && layer < int(d.layerColors.size()); ++layer) fallbacks[size_t(layer)] = d.layerColors[size_t(layer)];
    std::vector<LayerLook> looks(size_t(layers), nullptr);
    for (int layer = 0; layer < layers && layer < int(textures.size()); ++layer) looks[size_t(layer)] = layerLook(textures[size_t(layer)]);
    std::vector<float> w(static_cast<size_t>(layers));
    for (int row = 0; row < size; ++row)
        for (int column = 0; column < size; ++column) {
            const float x = (float(column) + 0.5f) / float(size) * d.size.x, z = (float(row) + 0.5f) / float(size) * d.size.z;
            // Between the centres of the four nearest cells.
            const float u = (float(column) + 0.5f) / float(size) * float(cells) - 0.5f;
            const float v = (float(row) + 0.5f) / float(size) * float(cells) - 0.5f;
            const int i = int(std::floor(v)), j = int(std::floor(u));
            const float fu = u - float(j), fv = v - float(i);
            int present = 0;
            for (int layer = 0; layer < layers; ++layer) {
                const float top = weight(i, j, layer) + (weight(i, j + 1, layer) - weight(i, j, layer)) * fu;
                const float bottom = weight(i + 1, j, layer) + (weight(i + 1, j + 1, layer) - weight(i + 1, j, layer)) * fu;
                w[size_t(layer)] = top + (bottom - top) * fv;
                present += w[size_t(layer)] > kTrace;
            }
            float total = 0;
            for (int layer = 0; layer < layers; ++layer) {
                float& share = w[size_t(layer)];
                if (share <= kTrace) share = 0;
                // Noise tips a mixed border one way or the other, into ragged patches; a layer alone stays whole.
                else if (present > 1) share *= share * (0.2f + border.at(x + 71.0f * float(layer), z - 53.0f * float(layer)));
                total += share;
            }
            const GroundNoise noise{broad.at(x, z), mid.at(x, z), fine.at(x, z)};
            glm::vec3 color(0.0f);
            for (int layer = 0; layer < layers && total > 0; ++layer) {
                const float share = w[size_t(layer)] / total;
                if (share <= 0.0f) continue;
                color += share * colorOf(looks[size_t(layer)], fallbacks[size_t(layer)], noise);
            }
            if (total <= 0) color = glm::vec3(0.5f);
            uint8_t* texel = &rgb[(size_t(row) * size_t(size) + size_t(column)) * 3];
            for (int c = 0; c < 3; ++c) texel[c] = uint8_t(std::clamp(color[c], 0.0f, 1.0f) * 255.0f + 0.5f);
        }
    return rgb;
}

}  // namespace kestravel
