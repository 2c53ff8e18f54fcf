// How a field of each supported type is read from and written to JSON: numbers, flags, text,
// vectors, enums, and references given as object paths ("/Canvas/PausePanel", "../a").
#pragma once
#include <filesystem>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace kestravel {

struct FieldError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class PathResolver {
public:
    virtual ~PathResolver() = default;
    // Absolute ("/A/B") or relative to the object being filled ("./x", "../y/z"); null when missing.
    virtual GameObject* resolve(const std::string& path) const = 0;
    // The folder that file names in values are relative to (a scene's folder); none where values
    // cannot name files.
    virtual std::optional<std::filesystem::path> fileFolder() const { return std::nullopt; }
};

std::string jsonTypeName(const nlohmann::json& value);
std::string componentClassName(const std::type_info& type);
GameObject* resolveOrThrow(const nlohmann::json& value, const PathResolver& resolver);
// A file a value names: a relative path inside the resolver's folder, never one that leaves it
// (no absolute path, no ".."), since scene files are outside input. FieldError otherwise.
std::filesystem::path fileOrThrow(const nlohmann::json& value, const PathResolver& resolver);

// An integer that an int holds as it is: JSON integers beyond 32 bits would wrap silently.
bool isInt32(const nlohmann::json& value);
int int32OrThrow(const nlohmann::json& value);  // FieldError unless isInt32

template <class T, class Enable = void>
struct FieldCodec;

template <>
struct FieldCodec<int> {
    static nlohmann::json toJson(int v) { return v; }
    static void fromJson(int& out, const nlohmann::json& v, const PathResolver&) { out = int32OrThrow(v); }
};

template <>
struct FieldCodec<float> {
    static nlohmann::json toJson(float v) { return v; }
    static void fromJson(float& out, const nlohmann::json& v, const PathResolver&) {
        if (!v.is_number()) throw FieldError("expects a number, got " + jsonTypeName(v));
        out = v.get<float>();
    }
};

template <>
struct FieldCodec<bool> {
    static nlohmann::json toJson(bool v) { return v; }
    static void fromJson(bool& out, const nlohmann::json& v, const PathResolver&) {
        if (!v.is_boolean()) throw FieldError("expects a boolean, got " + jsonTypeName(v));
        out = v.get<bool>();
    }
};

template <>
struct FieldCodec<std::string> {
    static nlohmann::json toJson(const std::string& v) { return v; }
    static void fromJson(std::string& out, const nlohmann::json& v, const PathResolver&) {
        if (!v.is_string()) throw FieldError("expects a string, got " + jsonTypeName(v));
        out = v.get<std::string>();
    }
};

// A value that is JSON already, such as a summary a read-only field builds.
template <>
struct FieldCodec<nlohmann::json> {
    static nlohmann::json toJson(const nlohmann::json& v) { return v; }
    static void fromJson(nlohmann::json& out, const nlohmann::json& v, const PathResolver&) { out = v; }
};

template <>
struct FieldCodec<glm::vec3> {
    static nlohmann::json toJson(const glm::vec3& v) { return {v.x, v.y, v.z}; }
    static void fromJson(glm::vec3& out, const nlohmann::json& v, const PathResolver&) {
        if (!v.is_array() || v.size() != 3 || !v[0].is_number() || !v[1].is_number() || !v[2].is_number())
            throw FieldError("expects an array of three numbers, got " + jsonTypeName(v));
        out = {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
    }
};

template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
    static nlohmann::json toJson(E v) { return static_cast<int>(v); }
    static void fromJson(E& out, const nlohmann::json& v, const PathResolver&) {
        out = static_cast<E>(int32OrThrow(v));
    }
};

template <>
struct FieldCodec<Ref<GameObject>> {
    static nlohmann::json toJson(const Ref<GameObject>& v) { return v ? nlohmann::json(v->path()) : nlohmann::json(); }
    static void fromJson(Ref<GameObject>& out, const nlohmann::json& v, const PathResolver& r) {
        out = resolveOrThrow(v, r);
    }
};

// A reference to a component: the path of its object; the object must carry that class.
template <class T>
struct FieldCodec<Ref<T>, std::enable_if_t<std::is_base_of_v<Component, T>>> {
    static nlohmann::json toJson(const Ref<T>& v) {
        return v ? nlohmann::json(v->gameObject().path()) : nlohmann::json();
    }
    static void fromJson(Ref<T>& out, const nlohmann::json& v, const PathResolver& r) {
        GameObject* object = resolveOrThrow(v, r);
        if (!object) {
            out = nullptr;
            return;
        }
        T* component = object->getComponent<T>();
        if (!component)
            throw FieldError("reference \"" + v.get<std::string>() + "\" has no " + componentClassName(typeid(T)) +
                             " component");
        out = component;
    }
};

// Named integers (an animator's parameters): a JSON object whose values are all integers.
template <>
struct FieldCodec<std::map<std::string, int>> {
    static nlohmann::json toJson(const std::map<std::string, int>& values) { return values; }
    static void fromJson(std::map<std::string, int>& out, const nlohmann::json& v, const PathResolver&) {
        if (!v.is_object()) throw FieldError("expects an object of integers, got " + jsonTypeName(v));
        std::map<std::string, int> values;
        for (const auto& item : v.items()) {
            try {
                values[item.key()] = int32OrThrow(item.value());
            } catch (const FieldError& e) {
                throw FieldError("parameter \"" + item.key() + "\" " + e.what());
            }
        }
        out = std::move(values);
    }
};

template <class T>
struct FieldCodec<std::vector<T>> {
    static nlohmann::json toJson(const std::vector<T>& list) {
        nlohmann::json out = nlohmann::json::array();
        for (const auto& item : list) out.push_back(FieldCodec<T>::toJson(item));
        return out;
    }
    static void fromJson(std::vector<T>& out, const nlohmann::json& v, const PathResolver& r) {
        if (!v.is_array()) throw FieldError("expects an array, got " + jsonTypeName(v));
        std::vector<T> list(v.size());
        for (size_t i = 0; i < v.size(); ++i) {
            try {
                FieldCodec<T>::fromJson(list[i], v[i], r);
            } catch (const FieldError& e) {
                throw FieldError("item " + std::to_string(i) + ": " + e.what());
            }
        }
        out = std::move(list);
    }
};

}  // namespace kestravel
