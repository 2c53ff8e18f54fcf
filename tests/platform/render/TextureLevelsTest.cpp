// A texture's smaller levels, made on the processor: each half the size of the one before down to
// one texel, each texel the rounded mean of the four under it, three channels widened to four.
#include <gtest/gtest.h>

#include "platform/render/GlTexture.h"

using namespace kestravel;

// Builds patterned square images of several sizes and channel counts, makes their levels, and
// recomputes every stored value from the level above it. The first level is checked against the
// source texels, and each later one against the level before it, so an error shows at the level
// where it arises.
TEST(TextureLevels, EachLevelHalvesTheOneBeforeByTheMeanOfFourTexels) {
    struct Case {
        int size, channels, storedChannels;
        size_t levels;
    };
    // Halving rounds down: 6 gives 6, 3, 1, so three levels, while 8 gives 8, 4, 2, 1. A single
    // texel is already its own last level.
    const Case cases[] = {{4, 1, 1, 3}, {8, 3, 4, 4}, {1, 3, 4, 1}, {6, 1, 1, 3}};
    for (const Case& c : cases) {
        std::vector<uint8_t> texels(size_t(c.size) * size_t(c.size) * size_t(c.channels));
        // An uneven pattern makes neighbouring texels differ, so a mean taken from the wrong four
        // would show. The remainder keeps values within a byte.
        for (size_t i = 0; i < texels.size(); ++i) texels[i] = uint8_t((i * 37 + i / 5) % 251);
        const TextureLevels image = textureLevels(texels, c.size, c.channels);
        ASSERT_EQ(image.levels.size(), c.levels) << c.size;
        EXPECT_EQ(image.size, c.size);
        EXPECT_EQ(image.channels, c.storedChannels);
        const size_t n = size_t(c.storedChannels);
        for (size_t t = 0; t < size_t(c.size) * size_t(c.size); ++t)
            for (size_t ch = 0; ch < n; ++ch)
                ASSERT_EQ(image.levels[0][t * n + ch], ch < size_t(c.channels) ? texels[t * size_t(c.channels) + ch] : 255)
                    << "the first level is the image, opaque";
        for (size_t level = 1; level < image.levels.size(); ++level) {
            const int side = c.size >> level, above = c.size >> (level - 1);
            ASSERT_EQ(image.levels[level].size(), size_t(side) * size_t(side) * n);
            const auto& big = image.levels[level - 1];
            for (int y = 0; y < side; ++y)
                for (int x = 0; x < side; ++x)
                    for (size_t ch = 0; ch < n; ++ch) {
                        const auto at = [&](int bx, int by) { return unsigned(big[(size_t(by) * size_t(above) + size_t(bx)) * n + ch]); };
                        // Adding 2 before dividing rounds to nearest: a sum of 10 gives 3, not 2.
                        // An added channel stays at 255, as (1020 + 2) / 4 is 255. Under an odd
                        // side such as 3, the last row and column are not read.
                        const unsigned mean = (at(2 * x, 2 * y) + at(2 * x + 1, 2 * y) + at(2 * x, 2 * y + 1) + at(2 * x + 1, 2 * y + 1) + 2) / 4;
                        EXPECT_EQ(image.levels[level][(size_t(y) * size_t(side) + size_t(x)) * n + ch], mean)
                            << "size " << c.size << " level " << level << " at " << x << "," << y;
                    }
        }
    }
}
