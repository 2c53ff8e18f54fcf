// PNG files of RGBA pixels: what a screenshot writes and what tests read back. Uses the stb
// image reader and writer (Debian's libstb).
#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace kestravel {

// RGBA, 8 bits a channel, rows from top to bottom.
struct Pixels {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
};

// An error message when the pixels do not match their size or the file cannot be written.
std::optional<std::string> writePng(const std::filesystem::path& file, const Pixels& pixels);
// Nothing when the file is missing or not an image.
std::optional<Pixels> readPng(const std::filesystem::path& file);
// Reverses the row order: OpenGL hands pixels bottom row first.
void flipRows(Pixels& pixels);

}  // namespace kestravel
