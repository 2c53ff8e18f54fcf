/*
 * Gathers a model's shapes into one whole mesh and one mesh per part, then publishes them with the
 * joints. part() sets the current part that later shapes go to, so it comes before them. addTo()
 * stores the joints in a shared map, from which rigJoints() serves them by kind.
 */
#include "content/Rig.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/render/MeshLibrary.h"

namespace kestravel {

namespace {

std::map<std::string, std::vector<RigJoint>>& jointsByKind() {
    static std::map<std::string, std::vector<RigJoint>> joints;
    return joints;
}

}  // namespace

Rig& Rig::part(const std::string& name, const std::string& parent, const std::string& mesh, const glm::vec3& joint) {
    joints_.push_back({name, parent, mesh, joint});
    // Tested before the next line creates the entry; afterwards every mesh would look already
    // filled.
    filling_ = meshes_.count(mesh) == 0;
    meshes_[mesh];
    return *this;
}

template <typename F>
Rig& Rig::both(const glm::mat4& place, F&& shape) {
    shape(whole_, place);
    // The shift multiplies from the left, so it acts after placing: a foot at y 0 under a hip at
    // 0.95 lands at -0.95.
    if (filling_) shape(meshes_[joints_.back().mesh], glm::translate(glm::mat4(1.0f), -joints_.back().at) * place);
    return *this;
}

Rig& Rig::box(const glm::mat4& place, Paint paint) {
    return both(place, [&](MeshBuilder& b, const glm::mat4& at) { b.box(at, paint); });
}

Rig& Rig::prism(const glm::mat4& place, int sides, float topRadius, Paint paint) {
    return both(place, [&](MeshBuilder& b, const glm::mat4& at) { b.prism(at, sides, topRadius, paint); });
}

Rig& Rig::ellipsoid(const glm::mat4& place, int rings, int segments, Paint paint) {
    return both(place, [&](MeshBuilder& b, const glm::mat4& at) { b.ellipsoid(at, rings, segments, paint); });
}

void Rig::addTo(const std::string& kind) const {
    MeshLibrary& library = MeshLibrary::instance();
    library.add(kind, whole());
    for (const auto& [mesh, builder] : meshes_) library.add(kind + "-" + mesh, builder.build());
    jointsByKind()[kind] = joints_;
}

const std::vector<RigJoint>& rigJoints(const std::string& kind) {
    // Static, so the reference returned for an unknown kind stays valid.
    static const std::vector<RigJoint> none;
    auto it = jointsByKind().find(kind);
    return it == jointsByKind().end() ? none : it->second;
}

}  // namespace kestravel
