// Writes small PNG images of any channel count and of 8 or 16 bits for tests, uncompressed (stored
// deflate blocks), so a test can make exactly the image a fault needs.
#pragma once
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace kestravel {

namespace png_fixture {

inline uint32_t crc32(const std::string& bytes) {
    uint32_t crc = 0xffffffffu;
    for (unsigned char b : bytes) {
        crc ^= b;
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

inline void bigEndian(std::string& out, uint32_t v, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) out += char((v >> (8 * i)) & 0xff);
}

inline void chunk(std::string& out, const std::string& kind, const std::string& data) {
    bigEndian(out, uint32_t(data.size()), 4);
    out += kind + data;
    bigEndian(out, crc32(kind + data), 4);
}

// `samples` row by row, `channels` per pixel (1 grey, 2 grey and alpha, 3 RGB, 4 RGBA).
inline void write(const std::filesystem::path& file, int width, int height, int channels, int bitDepth,
                  const std::vector<uint16_t>& samples) {
    static const char colorType[] = {0, 0, 4, 2, 6};
    std::string raw;
    for (int y = 0; y < height; ++y) {
        raw += '\0';  // no filter
        for (int i = 0; i < width * channels; ++i) bigEndian(raw, samples[size_t(y) * width * channels + i], bitDepth / 8);
    }
    std::string zlib = "\x78\x01";
    for (size_t at = 0; at < raw.size() || at == 0; at += 65535) {
        const size_t length = std::min<size_t>(65535, raw.size() - at);
        zlib += char(at + length >= raw.size() ? 1 : 0);
        zlib += char(length & 0xff);
        zlib += char(length >> 8);
        zlib += char(~length & 0xff);
        zlib += char((~length >> 8) & 0xff);
        zlib += raw.substr(at, length);
    }
    uint32_t a = 1, b = 0;
    for (unsigned char c : raw) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    bigEndian(zlib, (b << 16) | a, 4);
    std::string header;
    bigEndian(header, uint32_t(width), 4);
    bigEndian(header, uint32_t(height), 4);
    header += char(bitDepth);
    header += colorType[channels];
    header += std::string(3, '\0');
    std::string png = "\x89PNG\r\n\x1a\n";
    chunk(png, "IHDR", header);
    chunk(png, "IDAT", zlib);
    chunk(png, "IEND", "");
    std::ofstream(file, std::ios::binary) << png;
}

}  // namespace png_fixture

}  // namespace kestravel
