/*
 * Converts between RGBA pixels in memory and PNG files. Writing checks the pixels and the name
 * first, encodes into a string, then writes that string and reports the first step that fails as a
 * message; an empty optional means success. Reading expands whatever the file holds to four
 * channels.
 */
#include "platform/render/Png.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include <stb_image.h>
#include <stb_image_write.h>

namespace kestravel {

std::optional<std::string> writePng(const std::filesystem::path& file, const Pixels& pixels) {
    if (pixels.width <= 0 || pixels.height <= 0) return "an image needs a positive width and height";
    // Widened to size_t before multiplying, so a large image does not overflow int. A 2x3 image
    // needs exactly 24 bytes.
    if (pixels.rgba.size() != size_t(pixels.width) * size_t(pixels.height) * 4)
        return "the pixel data does not match " + std::to_string(pixels.width) + "x" + std::to_string(pixels.height);
    // The C library would cut the name at the first NUL and write somewhere else.
    if (file.native().find('\0') != std::string::npos) return "a file name must not contain NUL bytes";
    // Encoded in memory, then written here, so that a full disk or a failed close is reported:
    // stb's own file writer does not check its writes.
    std::string encoded;
    // The encoder may hand over its output in several pieces, so each is appended. The lambda
    // captures nothing, which lets it convert to the plain function pointer stb takes; the string
    // travels through `context`.
    auto append = [](void* context, void* data, int size) {
        static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<size_t>(size));
    };
    if (!stbi_write_png_to_func(append, &encoded, pixels.width, pixels.height, 4, pixels.rgba.data(), pixels.width * 4))
        return "cannot encode " + file.string();
    errno = 0;
    std::FILE* out = std::fopen(file.c_str(), "wb");
    if (!out) return "cannot write " + file.string() + ": " + std::strerror(errno);
    const bool written = std::fwrite(encoded.data(), 1, encoded.size(), out) == encoded.size();
    // Saved before fclose, which may change errno itself.
    const int writeErrno = errno;
    // Closing flushes what stdio still buffers, so a full disk may show up only here. It runs
    // after a failed write too, so the handle is released either way.
    const bool closed = std::fclose(out) == 0;
    if (!written || !closed) {
        const int why = writeErrno ? writeErrno : errno;
        return "cannot write " + file.string() + ": " + (why ? std::strerror(why) : "write failed");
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

// Swaps rows from both ends inward and leaves a middle row in place: with height 5, rows 0 and 4
// swap, then 1 and 3, and row 2 stays.
void flipRows(Pixels& pixels) {
    const size_t row = size_t(pixels.width) * 4;
    for (int top = 0, bottom = pixels.height - 1; top < bottom; ++top, --bottom)
        std::swap_ranges(pixels.rgba.begin() + top * row, pixels.rgba.begin() + (top + 1) * row,
                         pixels.rgba.begin() + bottom * row);
}

}  // namespace kestravel
