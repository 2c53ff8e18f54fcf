// Link escaping for one path segment or query value: every byte outside the unreserved set
// (letters, digits, "-", ".", "_", "~") becomes %XX, so a UTF-8 name travels byte for byte and
// "/", "|", "%" or a space can never change the shape of the link.
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace kestravel {

std::string escapeUrl(std::string_view text);
// The reverse; nothing when a "%" is not followed by two hex digits. "+" stays "+".
std::optional<std::string> unescapeUrl(std::string_view text);

}  // namespace kestravel
