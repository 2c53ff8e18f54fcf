/*
 * Makes a chain of halved images in memory, then uploads it level by level. textureLevels makes no
 * OpenGL calls; fillTexture does, and leaves the texture bound. The overload that takes raw texels
 * runs one after the other.
 */
#include "platform/render/GlTexture.h"

#include <algorithm>

#include <epoxy/gl.h>

namespace kestravel {

// `texels` must hold size * size * channels bytes, as they are read without a check. A size of 8
// gives levels of 8, 4, 2 and 1.
TextureLevels textureLevels(const std::vector<uint8_t>& texels, int size, int channels) {
    TextureLevels image{size, channels == 3 ? 4 : channels, {}};
    std::vector<uint8_t> level = texels;
    if (channels == 3) {
        // Filled with 255 first, so copying three bytes into each texel leaves the fourth as
        // opaque alpha.
        level.assign(size_t(size) * size_t(size) * 4, 255);
        for (size_t texel = 0; texel < size_t(size) * size_t(size); ++texel)
            std::copy_n(&texels[texel * 3], 3, &level[texel * 4]);
    }
    const size_t n = size_t(image.channels);
    for (int side = size; side > 1;) {
        // An odd side rounds down: 5 becomes 2, and the fifth row and column are not read.
        const int half = std::max(side / 2, 1);
        std::vector<uint8_t> smaller(size_t(half) * size_t(half) * n);
        const auto at = [&](int x, int y, size_t c) {
            return unsigned(level[(size_t(std::min(y, side - 1)) * size_t(side) + size_t(std::min(x, side - 1))) * n + c]);
        };
        // Adding 2 before dividing rounds to nearest: 10, 10, 11 and 11 sum to 42, and 44 / 4
        // gives 11 where 42 / 4 would give 10.
        for (int y = 0; y < half; ++y)
            for (int x = 0; x < half; ++x)
                for (size_t c = 0; c < n; ++c)
                    smaller[(size_t(y) * size_t(half) + size_t(x)) * n + c] =
                        uint8_t((at(2 * x, 2 * y, c) + at(2 * x + 1, 2 * y, c) + at(2 * x, 2 * y + 1, c) + at(2 * x + 1, 2 * y + 1, c) + 2) / 4);
        image.levels.push_back(std::move(level));
        level = std::move(smaller);
        side = half;
    }
    // The loop ends before storing its last result, so the 1 x 1 level goes in here.
    image.levels.push_back(std::move(level));
    return image;
}

unsigned fillTexture(unsigned texture, const TextureLevels& image, TextureEdges edges) {
    if (!texture) glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // Rows are packed without padding, while OpenGL by default expects each to start on a multiple
    // of 4 bytes; a grey row of 2 texels is only 2 bytes long.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const bool grey = image.channels == 1;
    // Sides must halve by the same rule as in textureLevels, or glTexImage2D would read a
    // different number of bytes than the level holds.
    int side = image.size;
    for (size_t level = 0; level < image.levels.size(); ++level, side = std::max(side / 2, 1))
        glTexImage2D(GL_TEXTURE_2D, GLint(level), grey ? GL_R8 : GL_RGBA8, side, side, 0, grey ? GL_RED : GL_RGBA,
                     GL_UNSIGNED_BYTE, image.levels[level].data());
    // Ends the chain at the last level given, so sampling does not look for one that was not
    // uploaded.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, GLint(image.levels.size()) - 1);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    const GLint wrap = edges == TextureEdges::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    return texture;
}

unsigned fillTexture(unsigned texture, int size, int channels, const std::vector<uint8_t>& texels, TextureEdges edges) {
    return fillTexture(texture, textureLevels(texels, size, channels), edges);
}

}  // namespace kestravel
