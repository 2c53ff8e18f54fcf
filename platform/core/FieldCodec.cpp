/*
 * Holds the checks that the field codecs share. Each conversion returns a usable object, path or
 * integer, or throws a FieldError naming what was expected or wrong; the list and map codecs catch
 * that error and put the item's index or key in front.
 */
#include "platform/core/FieldCodec.h"

#include <cstdint>

#include "platform/core/Registry.h"

namespace kestravel {

std::string jsonTypeName(const nlohmann::json& value) {
    switch (value.type()) {
        case nlohmann::json::value_t::null: return "null";
        case nlohmann::json::value_t::boolean: return "a boolean";
        case nlohmann::json::value_t::number_integer:
        case nlohmann::json::value_t::number_unsigned: return "an integer";
        case nlohmann::json::value_t::number_float: return "a number";
        case nlohmann::json::value_t::string: return "a string";
        case nlohmann::json::value_t::array: return "an array";
        case nlohmann::json::value_t::object: return "an object";
        default: return "an unknown value";
    }
}

std::string componentClassName(const std::type_info& type) {
    // An unregistered class still gets a name for the message, though the form of type.name()
    // depends on the compiler.
    const ClassInfoBase* info = Registry::instance().find(std::type_index(type));
    return info ? info->name : type.name();
}

GameObject* resolveOrThrow(const nlohmann::json& value, const PathResolver& resolver) {
    // JSON null is a valid empty reference; only a path that finds nothing is an error.
    if (value.is_null()) return nullptr;
    if (!value.is_string()) throw FieldError("expects an object path, got " + jsonTypeName(value));
    const std::string path = value.get<std::string>();
    GameObject* object = resolver.resolve(path);
    if (!object) throw FieldError("reference \"" + path + "\" matches no object");
    return object;
}

std::filesystem::path fileOrThrow(const nlohmann::json& value, const PathResolver& resolver) {
    if (!value.is_string()) throw FieldError("expects a file name, got " + jsonTypeName(value));
    const std::string name = value.get<std::string>();
    const auto folder = resolver.fileFolder();
    if (!folder) throw FieldError("file \"" + name + "\" cannot be named here: there is no scene folder");
    const std::filesystem::path path(name);
    // A Windows name such as "C:x" has a root name without being absolute, so the root parts are
    // tested separately.
    bool leaves = name.empty() || name.find('\0') != std::string::npos || path.is_absolute() || path.has_root_name() ||
                  path.has_root_directory();
    // Whole parts are compared: "a/../b" is refused although it would stay inside, while "a..b"
    // passes.
    for (const auto& part : path) leaves = leaves || part == "..";
    if (leaves) throw FieldError("file \"" + name + "\" must be a relative path inside the scene's folder");
    return *folder / path;
}

bool isInt32(const nlohmann::json& value) {
    // Unsigned values are compared as unsigned, since the largest would turn negative as int64_t.
    // 3000000000 fails here, being above 2147483647.
    if (value.is_number_unsigned()) return value.get<uint64_t>() <= uint64_t(INT32_MAX);
    if (!value.is_number_integer()) return false;
    const int64_t n = value.get<int64_t>();
    return n >= INT32_MIN && n <= INT32_MAX;
}

int int32OrThrow(const nlohmann::json& value) {
    // A number written as 1.0 is a float in JSON terms and is refused too.
    if (!value.is_number_integer()) throw FieldError("expects an integer, got " + jsonTypeName(value));
    if (!isInt32(value)) throw FieldError("expects a 32-bit integer, got " + value.dump());
    return value.get<int>();
}

}  // namespace kestravel
