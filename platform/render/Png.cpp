#include "platform/render/Png.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <stb_image.h>
#include <stb_image_write.h>

std::optional<std::string> writePng(const std::filesystem::path& file, const Pixels& pixels) {
    if (pixels.width <= 0 || pixels.height <= 0) return "an image needs a positive width and height";
    if (pixels.rgba.size() != size_t(pixels.width) * size_t(pixels.height) * 4)
        return "the pixel data does not match " + std::to_string(pixels.width) + "x" + std::to_string(pixels.height);
    errno = 0;
    if (!stbi_write_png(file.c_str(), pixels.width, pixels.height, 4, pixels.rgba.data(), pixels.width * 4)) {
        std::string why = errno ? std::strerror(errno) : "write failed";
        return "cannot write " + file.string() + ": " + why;
    }
    return std::nullopt;
}

std::optional<Pixels> readPng(const std::filesystem::path& file) {
    int width = 0, height = 0, channels = 0;
    unsigned char* data = stbi_load(file.c_str(), &width, &height, &channels, 4);
    if (!data) return std::nullopt;
    Pixels out{width, height, std::vector<uint8_t>(data, data + size_t(width) * size_t(height) * 4)};
    stbi_image_free(data);
    return out;
}

void flipRows(Pixels& pixels) {
    const size_t row = size_t(pixels.width) * 4;
    for (int top = 0, bottom = pixels.height - 1; top < bottom; ++top, --bottom)
        std::swap_ranges(pixels.rgba.begin() + top * row, pixels.rgba.begin() + (top + 1) * row,
                         pixels.rgba.begin() + bottom * row);
}
