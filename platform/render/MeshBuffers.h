// A Mesh on the GPU, drawn instanced: one vertex buffer for the mesh and one per-instance buffer
// (placement and coat colour) refilled for each draw. Needs a current OpenGL context.
#pragma once
#include <vector>

#include <glm/glm.hpp>

#include "platform/render/Mesh.h"

namespace kestravel {

struct MeshInstance {
    glm::mat4 model;
    glm::vec3 coat;
};

class MeshBuffers {
public:
    explicit MeshBuffers(const Mesh& mesh);
    ~MeshBuffers();
    MeshBuffers(const MeshBuffers&) = delete;
    MeshBuffers& operator=(const MeshBuffers&) = delete;

    void draw(const std::vector<MeshInstance>& instances);

private:
    unsigned array_ = 0, vertices_ = 0, indices_ = 0, instances_ = 0;
    int indexCount_ = 0;
};

}  // namespace kestravel
