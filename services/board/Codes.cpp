#include "services/board/Codes.h"

#include <sys/random.h>

#include <stdexcept>
#include <string_view>

namespace {
std::string randomText(std::string_view alphabet, size_t length) {
    std::string out;
    unsigned char bytes[64];
    while (out.size() < length) {
        if (getrandom(bytes, sizeof bytes, 0) != ssize_t(sizeof bytes)) throw std::runtime_error("no random source for the board codes");
        // Only bytes below the largest multiple of the alphabet's size, so every symbol is equally likely.
        const unsigned limit = 256 - 256 % alphabet.size();
        for (unsigned char b : bytes)
            if (b < limit && out.size() < length) out += alphabet[b % alphabet.size()];
    }
    return out;
}
}  // namespace

std::string newPrivateCode() { return randomText("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_", 44); }
std::string newPublicCode() { return randomText("abcdefghijklmnopqrstuvwxyz0123456789", 24); }
