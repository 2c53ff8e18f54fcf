// Checks of what a request carries, each answering the one line a client gets back on a 400.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <variant>

inline constexpr size_t kMaxNameCharacters = 15;
inline constexpr size_t kMaxTextCharacters = 100;

// An error line, or nothing when the value is acceptable: 1 to maxCharacters characters of
// valid UTF-8, no control character, no "|" and no "/".
std::optional<std::string> checkLabel(const std::string& value, const char* what, size_t maxCharacters);
// A decimal 32-bit signed integer: an optional "-", then digits only.
std::optional<int32_t> parseInt32(const std::string& text);
