// A square 2D texture of bytes, filled in one call: mipmapped, read linearly, and either
// repeating (a tiling pattern) or clamped at its edges (one picture over a whole surface).
// The smaller levels are made on the processor, without OpenGL, so that a worker thread can make
// them and the upload is a copy. Needs a current context to fill.
#pragma once
#include <cstdint>
#include <vector>

namespace kestravel {

enum class TextureEdges { Repeat, Clamp };

// An image and its smaller copies for reading from afar, each half the size of the one before
// (a texel the rounded mean of the four under it), down to 1 x 1. Three channels are widened to
// four with an opaque alpha, the layout a texture keeps them in anyway.
struct TextureLevels {
    int size = 0;      // of the first level
    int channels = 0;  // 1 or 4
    std::vector<std::vector<uint8_t>> levels;
};
// `size` x `size` texels of `channels` bytes each (1 or 3).
TextureLevels textureLevels(const std::vector<uint8_t>& texels, int size, int channels);

// Fills `texture` (made first when 0) on the active texture unit, and answers it.
unsigned fillTexture(unsigned texture, const TextureLevels& image, TextureEdges edges);
unsigned fillTexture(unsigned texture, int size, int channels, const std::vector<uint8_t>& texels, TextureEdges edges);

}  // namespace kestravel
