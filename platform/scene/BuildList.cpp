/*
 * Reads the scene list from build.json, checking each entry's shape before taking values from it,
 * and answers lookups with a linear search. A fault throws SceneError, so a caller gets a whole
 * list or none. Lookups return pointers into the list's own vector, which a later add can
 * invalidate.
 */
#include "platform/scene/BuildList.h"

#include <algorithm>
#include <fstream>

#include <nlohmann/json.hpp>

#include "platform/scene/SceneError.h"

namespace kestravel {

BuildList BuildList::fromFile(const std::filesystem::path& scenesDir) {
    const auto file = scenesDir / "build.json";
    std::ifstream in(file);
    if (!in) throw SceneError(file.string() + ": cannot be read");
    nlohmann::json doc;
    try {
        doc = nlohmann::json::parse(in);
    } catch (const nlohmann::json::parse_error& e) {
        throw SceneError(file.string() + ": " + e.what());
    }
    BuildList list;
    if (!doc.is_object() || !doc.contains("scenes") || !doc["scenes"].is_array())
        throw SceneError(file.string() + ": /: the build list needs a \"scenes\" array");
    const auto& scenes = doc["scenes"];
    // The array position becomes the entry's build index, so reordering the file renumbers the
    // scenes.
    for (size_t i = 0; i < scenes.size(); ++i) {
        const auto& s = scenes[i];
        // Missing aliases are fine. A non-object also passes here, because the next condition
        // refuses it anyway.
        const bool aliasesOk = !s.is_object() || !s.contains("aliases") ||
                               (s["aliases"].is_array() && std::all_of(s["aliases"].begin(), s["aliases"].end(),
                                                                       [](const auto& a) { return a.is_string(); }));
        if (!s.is_object() || !s.contains("name") || !s["name"].is_string() || !s.contains("file") ||
            !s["file"].is_string() || !aliasesOk)
            throw SceneError(file.string() + ": /scenes/" + std::to_string(i) +
                             ": a scene needs \"name\" and \"file\" strings (and \"aliases\" strings)");
        Entry entry{static_cast<int>(i), s["name"].get<std::string>(), scenesDir / s["file"].get<std::string>(),
                    s.value("aliases", std::vector<std::string>{})};
        list.add(std::move(entry));
    }
    return list;
}

// Two passes let a scene's own name win over an earlier scene's alias: if the first scene has
// alias "B" and the second is named "B", asking for "B" gives the second.
const BuildList::Entry* BuildList::byName(const std::string& name) const {
    for (const auto& e : entries_)
        if (e.name == name) return &e;
    for (const auto& e : entries_)
        if (std::find(e.aliases.begin(), e.aliases.end(), name) != e.aliases.end()) return &e;
    return nullptr;
}

const BuildList::Entry* BuildList::byIndex(int index) const {
    for (const auto& e : entries_)
        if (e.index == index) return &e;
    return nullptr;
}

}  // namespace kestravel
