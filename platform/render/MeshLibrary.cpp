/*
 * Holds one process-wide map from kind name to mesh, filled with the engine's own kinds on first
 * use and open to more through add().
 */
#include "platform/render/MeshLibrary.h"

namespace kestravel {

MeshLibrary& MeshLibrary::instance() {
    static MeshLibrary library;
    return library;
}

MeshLibrary::MeshLibrary() {
    add("box", MeshBuilder().box(glm::mat4(1.0f), Paint::coated()).build());
    add("ball", MeshBuilder().ellipsoid(glm::mat4(1.0f), 4, 8, Paint::coated()).build());
    // Fog on the ground is worked out per vertex, so the sheet is subdivided: stretched to 2000
    // units, each of its 24 cells spans about 83.
    add("ground", MeshBuilder().sheet(glm::mat4(1.0f), 24, Paint::coated()).build());
}

void MeshLibrary::add(const std::string& kind, Mesh mesh) { meshes_[kind] = std::move(mesh); }

// The pointer leads into the map: adding other kinds leaves it valid, and adding the same kind
// again changes the mesh behind it.
const Mesh* MeshLibrary::find(const std::string& kind) const {
    auto it = meshes_.find(kind);
    return it == meshes_.end() ? nullptr : &it->second;
}

std::vector<std::string> MeshLibrary::kinds() const {
    std::vector<std::string> names;
    for (const auto& [name, mesh] : meshes_) names.push_back(name);
    return names;
}

}  // namespace kestravel
