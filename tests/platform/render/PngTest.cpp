// Screenshots: PNG files written and read back pixel for pixel, rows flipped from OpenGL's
// order, and bad input answered with a message instead of a file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/render/Png.h"

using namespace kestravel;

namespace {

std::filesystem::path tempFile(const std::string& name) {
    char pattern[] = "/tmp/kestravel-png-XXXXXX";
    if (!mkdtemp(pattern)) throw std::runtime_error("mkdtemp failed");
    return std::filesystem::path(pattern) / name;
}

Pixels gradient(int w, int h) {
    Pixels p{w, h, {}};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            p.rgba.insert(p.rgba.end(), {uint8_t(x * 40), uint8_t(y * 50), uint8_t(x * y), uint8_t(255 - x)});
    return p;
}

TEST(Png, WritesAndReadsBackTheSamePixels) {
    const Pixels image = gradient(5, 3);
    const auto file = tempFile("shot.png");
    ASSERT_EQ(writePng(file, image), std::nullopt);
    const auto back = readPng(file);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->width, 5);
    EXPECT_EQ(back->height, 3);
    EXPECT_EQ(back->rgba, image.rgba);
}

TEST(Png, RefusesBadPixelsAndUnwritablePaths) {
    Pixels shortData = gradient(4, 4);
    shortData.rgba.pop_back();
    const auto file = tempFile("bad.png");
    EXPECT_TRUE(writePng(file, shortData));
    EXPECT_TRUE(writePng(file, Pixels{0, 0, {}}));
    EXPECT_FALSE(std::filesystem::exists(file));

    const auto error = writePng("/nonexistent-dir/x/shot.png", gradient(2, 2));
    ASSERT_TRUE(error);
    EXPECT_NE(error->find("/nonexistent-dir/x/shot.png"), std::string::npos) << *error;

    EXPECT_FALSE(readPng("/nonexistent-dir/none.png"));
}

// A write that fails after the file opened (a full disk) and a name that the C library would cut
// short are both failures, never a reported success.
TEST(Png, AFullDiskAndANameWithANulAreFailures) {
    const auto full = writePng("/dev/full", gradient(2, 2));
    ASSERT_TRUE(full);
    EXPECT_NE(full->find("No space left"), std::string::npos) << *full;

    const auto cut = tempFile("cut");
    std::filesystem::remove(cut);
    const auto nul = writePng(cut.string() + std::string("\0.png", 5), gradient(2, 2));
    ASSERT_TRUE(nul);
    EXPECT_EQ(*nul, "a file name must not contain NUL bytes");
    EXPECT_FALSE(std::filesystem::exists(cut));
}

TEST(Png, FlipRowsReversesRowOrder) {
    for (int height : {1, 2, 3, 4}) {
        Pixels p = gradient(3, height);
        const Pixels original = p;
        flipRows(p);
        for (int y = 0; y < height; ++y)
            for (int i = 0; i < 3 * 4; ++i)
                ASSERT_EQ(p.rgba[size_t(y * 12 + i)], original.rgba[size_t((height - 1 - y) * 12 + i)]) << height << " rows";
        flipRows(p);
        EXPECT_EQ(p.rgba, original.rgba);
    }
}

}  // namespace
