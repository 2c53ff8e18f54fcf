// An animal built in parts that turn about their joints. Each shape is given in the model's own
// frame and goes both into the whole model and into the mesh of the part it belongs to, moved so
// that the part's joint is that mesh's origin. The scene's child objects stand at the joints, so
// a clip that turns a leg turns it about the hip.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "platform/render/Mesh.h"

namespace kestravel {

struct RigJoint {
    std::string part;    // the child object: "Body", "Neck", "Head", "LegLF", ..., "Tail"
    std::string parent;  // empty: the animal's own object
    std::string mesh;    // the part's mesh kind, after the animal's: "leg" is drawn as "stag-leg"
    glm::vec3 at;        // in the model's frame
};

class Rig {
public:
    // The shapes that follow belong to `part`. Parts that share a mesh (the four legs) fill it once.
    Rig& part(const std::string& name, const std::string& parent, const std::string& mesh, const glm::vec3& joint);

    Rig& box(const glm::mat4& place, Paint paint);
    Rig& prism(const glm::mat4& place, int sides, float topRadius, Paint paint);
    Rig& ellipsoid(const glm::mat4& place, int rings, int segments, Paint paint);

    // Where a point of the model's frame is in the current part's frame.
    glm::vec3 inPart(const glm::vec3& p) const { return p - joints_.back().at; }
    const std::vector<RigJoint>& joints() const { return joints_; }
    Mesh whole() const { return whole_.build(); }
    // Adds the whole model as `kind` and each part's mesh as "<kind>-<mesh>" to the mesh library.
    void addTo(const std::string& kind) const;

private:
    template <typename F>
    Rig& both(const glm::mat4& place, F&& shape);

    MeshBuilder whole_;
    std::map<std::string, MeshBuilder> meshes_;
    std::vector<RigJoint> joints_;
    bool filling_ = false;  // the current part's mesh is new, not shared with an earlier part
};

// The joints of each animal kind that is rigged ("stag", "wolf", ...), in the order of its parts.
const std::vector<RigJoint>& rigJoints(const std::string& kind);

}  // namespace kestravel
