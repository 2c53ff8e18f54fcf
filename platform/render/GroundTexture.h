// The ground's texture, made in code: tiling value noise in grey, which the ground's shader
// multiplies into its colour at two scales (broad patches and close-range grain).
#pragma once
#include <cstdint>
#include <vector>

namespace kestravel {

// `size` by `size` luminance texels, seamless at the edges, brightest near 255; the same seed
// gives the same texture.
std::vector<uint8_t> groundNoise(int size, uint32_t seed);

}  // namespace kestravel
