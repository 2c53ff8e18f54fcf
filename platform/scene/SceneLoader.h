// Builds scene objects from JSON scene files. Objects are created first, then every field is
// filled and every reference path resolved, then every class's and object's check runs; the
// first fault fails the load with "file: /json/location: fault" and nothing of it is kept.
//
// An object: {"name", "tag", "active", "position", "rotation" (Euler degrees), "scale",
// "components": [{"class", "enabled", "fields": {...}}], "children": [...]}; or a prefab use
// {"prefab": "wolf", ...} which takes scenes/prefabs/wolf.json and applies the object's own
// name, tag, activation, transform, extra components and children, and per-class field
// overrides in "set": {"Movementpoints": {"speed": 3}}.
#pragma once
#include <filesystem>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/scene/SceneError.h"

namespace kestravel {

class GameObject;
class World;

class SceneLoader {
public:
    // Both refuse JSON nested too deep; every fault is a SceneError naming `file`.
    static nlohmann::json parseFile(const std::filesystem::path& file);
    static nlohmann::json parseText(std::string_view text, const std::filesystem::path& file);
    // Returns the new roots, added to the world but not yet woken.
    static std::vector<GameObject*> build(World& world, const nlohmann::json& document,
                                          const std::filesystem::path& file);
    // Builds one object tree from an object description at run time (prefab instances).
    static GameObject& instantiate(World& world, const nlohmann::json& object, const std::filesystem::path& file);

private:
    static std::vector<GameObject*> buildChecked(World& world, const nlohmann::json& document,
                                                 const std::filesystem::path& file);
};

}  // namespace kestravel
