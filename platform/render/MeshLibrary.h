// The mesh kinds a MeshRenderer may name, built once in code. The engine's own kinds are "box"
// (the unit cube), "ball" (the unit sphere) and "ground" (the unit square facing up, seen from above only); the game adds
// its models at start-up. Plain data: headless runs may fill it too.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "platform/render/Mesh.h"

namespace kestravel {

class MeshLibrary {
public:
    static MeshLibrary& instance();

    // A kind added again replaces the earlier mesh.
    void add(const std::string& kind, Mesh mesh);
    const Mesh* find(const std::string& kind) const;
    std::vector<std::string> kinds() const;

private:
    MeshLibrary();
    std::map<std::string, Mesh> meshes_;
};

}  // namespace kestravel
