// A square 2D texture of bytes, filled in one call: mipmapped, read linearly, and either
// repeating (a tiling pattern) or clamped at its edges (one picture over a whole surface).
// Needs a current context.
#pragma once
#include <cstdint>
#include <vector>

namespace kestravel {

enum class TextureEdges { Repeat, Clamp };

// Fills `texture` (made first when 0) with `size` x `size` texels of `channels` bytes each (1 or 3)
// on the active texture unit, and answers it.
unsigned fillTexture(unsigned texture, int size, int channels, const std::vector<uint8_t>& texels, TextureEdges edges);

}  // namespace kestravel
