/*
 * Reads square images into the height and weight arrays of a TerrainData. Both loaders take in a
 * file's bytes whole, check its depth and size from the header, and then decode the pixels and
 * scale them to floats in a local vector. The terrain's fields are assigned after the last step
 * that can reject a file, so a FieldError leaves the old map in place, and touch() follows to
 * raise the version.
 */
#include "platform/terrain/TerrainImages.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include <stb_image.h>

#include "platform/core/FieldCodec.h"

namespace kestravel {

namespace {

namespace fs = std::filesystem;

// The undecoded file with what its header says. The bytes stay here so that decode() works on the
// very content inspect() checked, without a second read.
struct ImageFile {
    std::string bytes;
    int width = 0, height = 0, channels = 0;
    bool sixteenBit = false;
};

[[noreturn]] void fail(const fs::path& file, const std::string& why) { throw FieldError(file.string() + ": " + why); }

ImageFile inspect(const fs::path& file) {
    ImageFile image;
    // Cleared first, so that an error left by some earlier call is not reported as the reason this
    // file did not open.
    errno = 0;
    std::ifstream in(file, std::ios::binary);
    if (!in) fail(file, std::string("cannot be read: ") + (errno ? std::strerror(errno) : "open failed"));
    image.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    const auto* bytes = reinterpret_cast<const stbi_uc*>(image.bytes.data());
    const int length = int(image.bytes.size());
    if (image.bytes.size() > size_t(INT32_MAX) ||
        !stbi_info_from_memory(bytes, length, &image.width, &image.height, &image.channels))
        fail(file, std::string("is not an image stb can read: ") + stbi_failure_reason());
    image.sixteenBit = stbi_is_16_bit_from_memory(bytes, length);
    return image;
}

// `least` is 2 for heights, as interpolation needs a sample at both ends of a cell, and 1 for
// weights; TerrainData::consistent() asks for the same minimums.
void needSquare(const fs::path& file, const ImageFile& image, int least) {
    if (image.width != image.height || image.width < least)
        fail(file, "is " + std::to_string(image.width) + " x " + std::to_string(image.height) +
                       ", a square of at least " + std::to_string(least) + " pixels is needed");
}

// The size of Pixel picks the stb loader, two bytes meaning 16-bit samples. The final 0 asks for
// the file's own channel count, so callers may index with image.channels. The pointer carries
// stbi_image_free because stb allocated the pixels.
template <class Pixel>
std::unique_ptr<Pixel, void (*)(void*)> decode(const fs::path& file, const ImageFile& image) {
    const auto* bytes = reinterpret_cast<const stbi_uc*>(image.bytes.data());
    int width = 0, height = 0, channels = 0;
    void* pixels = sizeof(Pixel) == 2
                       ? static_cast<void*>(stbi_load_16_from_memory(bytes, int(image.bytes.size()), &width, &height, &channels, 0))
                       : static_cast<void*>(stbi_load_from_memory(bytes, int(image.bytes.size()), &width, &height, &channels, 0));
    if (!pixels) fail(file, std::string("cannot be decoded: ") + stbi_failure_reason());
    return {static_cast<Pixel*>(pixels), stbi_image_free};
}

}  // namespace

void loadHeightmapImage(TerrainData& data, const fs::path& file, float low, float high) {
    const ImageFile image = inspect(file);
    // Checked before decoding because stb would widen an 8-bit image to 16 bits without complaint.
    if (image.channels != 1 || !image.sixteenBit) fail(file, "a height map must be a 16-bit grey image");
    needSquare(file, image, 2);
    const auto grey = decode<uint16_t>(file, image);
    const size_t count = size_t(image.width) * size_t(image.height);
    std::vector<float> heights(count);
    // Height per grey level: with low 10 and high 30, grey 13107 is a fifth of the range and gives
    // 14.
    const float step = (high - low) / 65535.0f;
    for (size_t i = 0; i < count; ++i) heights[i] = low + float(grey.get()[i]) * step;
    data.heightmapResolution = image.width;
    data.heights = std::move(heights);
    data.touch();
}

void loadAlphamapImages(TerrainData& data, const std::vector<fs::path>& files) {
    if (files.empty()) throw FieldError("expects at least one weight map image");
    std::vector<ImageFile> images;
    int layers = 0;
    // A first pass over the headers alone: the layer total must be known before the weights are
    // allocated, and a wrong depth or size is found before anything is decoded.
    for (const fs::path& file : files) {
        images.push_back(inspect(file));
        const ImageFile& image = images.back();
        if (image.sixteenBit) fail(file, "a weight map must be an 8-bit image");
        needSquare(file, image, 1);
        if (image.width != images.front().width)
            fail(file, "is " + std::to_string(image.width) + " pixels wide, unlike " + files.front().string() + " (" +
                           std::to_string(images.front().width) + ")");
        layers += image.channels;
    }
    const int resolution = images.front().width;
    const size_t cells = size_t(resolution) * size_t(resolution);
    std::vector<float> weights(cells * size_t(layers));
    int firstLayer = 0;
    for (size_t f = 0; f < files.size(); ++f) {
        const auto pixels = decode<stbi_uc>(files[f], images[f]);
        const int channels = images[f].channels;
        // Layers are interleaved per cell. With images of 3 and 1 channels, layers is 4 and the
        // second image starts at firstLayer 3, so its cell 5 goes to index 5 * 4 + 3 = 23. A value
        // of 255 becomes 1; the weights of a cell are not scaled to a common sum.
        for (size_t cell = 0; cell < cells; ++cell)
            for (int c = 0; c < channels; ++c)
                weights[cell * layers + firstLayer + c] = float(pixels.get()[cell * channels + c]) / 255.0f;
        firstLayer += channels;
    }
    data.alphamapResolution = resolution;
    data.alphamapLayerCount = layers;
    data.alphamaps = std::move(weights);
    data.touch();
}

}  // namespace kestravel
