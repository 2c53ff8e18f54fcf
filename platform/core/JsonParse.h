// Parsing JSON from outside (scene files, driver lines) with a bound on nesting. A document
// nested deeper than the bound is refused while it is read, before any recursive copy or walk
// of it could run out of stack. Every fault, a number beyond double range included, comes out
// as one JsonParseError that says where it is.
#pragma once
#include <istream>
#include <stdexcept>
#include <string_view>

#include <nlohmann/json.hpp>

namespace kestravel {

struct JsonParseError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Far beyond any scene or request we write, far below what recursion on a thread's stack survives.
inline constexpr int kMaxJsonDepth = 600;

nlohmann::json parseJson(std::string_view text, int maxDepth = kMaxJsonDepth);
nlohmann::json parseJson(std::istream& in, int maxDepth = kMaxJsonDepth);

}  // namespace kestravel
