/*
 * Judges client-supplied strings by reading them to the end and reports a refusal as a return
 * value, not as an exception. Labels are decoded one code point at a time, so the length limit
 * counts characters, not bytes, and the first offending character ends the check. Numbers must use
 * up their whole text, so a valid prefix is not enough.
 */
#include "services/board/Validate.h"

#include <charconv>

namespace {
// Decodes one UTF-8 sequence at `i` (advancing it); nothing for an invalid, overlong or
// surrogate sequence.
std::optional<char32_t> nextCodePoint(const std::string& s, size_t& i) {
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char lead = byte(i);
    int length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
    if (length == 0 || i + length > s.size()) return std::nullopt;
    // Keeps the payload bits of the lead byte. For 0xC3 0xA9 the mask is 0x1F, leaving 3, and the
    // loop makes (3 << 6) | 0x29 = 0xE9.
    char32_t cp = length == 1 ? lead : lead & (0x7F >> length);
    for (int k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) return std::nullopt;
        cp = (cp << 6) | (byte(i + k) & 0x3F);
    }
    // Indexed by sequence length. 0xC0 0x80 decodes to 0, below the 0x80 a two-byte form must
    // reach, so it is refused as overlong.
    static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kSmallest[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return std::nullopt;
    i += length;
    return cp;
}
}  // namespace

std::optional<std::string> checkLabel(const std::string& value, const char* what, size_t maxCharacters) {
    size_t characters = 0;
    for (size_t i = 0; i < value.size();) {
        std::optional<char32_t> cp = nextCodePoint(value, i);
        if (!cp) return std::string(what) + " is not valid UTF-8";
        if (*cp < 0x20 || (*cp >= 0x7F && *cp < 0xA0)) return std::string(what) + " contains a control character";
        if (*cp == '|' || *cp == '/') return std::string(what) + " contains \"|\" or \"/\"";
        ++characters;
    }
    if (characters == 0) return std::string(what) + " is empty";
    if (characters > maxCharacters) return std::string(what) + " is longer than " + std::to_string(maxCharacters) + " characters";
    return std::nullopt;
}

std::optional<int32_t> parseInt32(const std::string& text) {
    if (text.empty() || text == "-") return std::nullopt;
    int32_t value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // "12x" stops before the end, and 2147483648 sets an out-of-range error.
    if (ec != std::errc() || ptr != end) return std::nullopt;
    return value;
}
