/*
 * Uploads a mesh to the GPU once and then draws any number of placed, coloured copies of it in one
 * call. The constructor records the buffers and the attribute layout in one vertex array, so a
 * draw binds that array, refills the instance buffer and needs no other setup. Locations 0 to 3
 * advance per vertex and 4 to 8 per instance; they must match the layout numbers in the renderer's
 * vertex shaders.
 */
#include "platform/render/MeshBuffers.h"

#include <cstddef>

#include <epoxy/gl.h>

namespace kestravel {

MeshBuffers::MeshBuffers(const Mesh& mesh) : indexCount_(int(mesh.indices.size())) {
    glGenVertexArrays(1, &array_);
    glBindVertexArray(array_);
    glGenBuffers(1, &vertices_);
    glGenBuffers(1, &indices_);
    glGenBuffers(1, &instances_);
    glBindBuffer(GL_ARRAY_BUFFER, vertices_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(mesh.vertices.size() * sizeof(MeshVertex)), mesh.vertices.data(), GL_STATIC_DRAW);
    // The vertex array remembers this binding, so it must be made while the array is bound; draw()
    // then finds the indices without binding them.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(mesh.indices.size() * sizeof(uint32_t)), mesh.indices.data(), GL_STATIC_DRAW);
    const auto vertexField = [](unsigned location, int size, size_t offset) {
        glEnableVertexAttribArray(location);
        glVertexAttribPointer(location, size, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offset));
    };
    vertexField(0, 3, offsetof(MeshVertex, position));
    vertexField(1, 3, offsetof(MeshVertex, normal));
    vertexField(2, 3, offsetof(MeshVertex, color));
    vertexField(3, 1, offsetof(MeshVertex, coat));
    // Each attribute pointer captures the buffer bound at that moment, so the instance buffer must
    // be bound before the pointers below are set.
    glBindBuffer(GL_ARRAY_BUFFER, instances_);
    // A mat4 attribute takes four locations, one per column: column 2 goes to location 6 at byte
    // offset 32. The offsets start at 0 because `model` is the first member of MeshInstance.
    for (unsigned column = 0; column < 4; ++column) {
        glEnableVertexAttribArray(4 + column);
        glVertexAttribPointer(4 + column, 4, GL_FLOAT, GL_FALSE, sizeof(MeshInstance), reinterpret_cast<void*>(column * sizeof(glm::vec4)));
        glVertexAttribDivisor(4 + column, 1);
    }
    glEnableVertexAttribArray(8);
    glVertexAttribPointer(8, 3, GL_FLOAT, GL_FALSE, sizeof(MeshInstance), reinterpret_cast<void*>(offsetof(MeshInstance, coat)));
    glVertexAttribDivisor(8, 1);
    glBindVertexArray(0);
}

MeshBuffers::~MeshBuffers() {
    glDeleteVertexArrays(1, &array_);
    const unsigned buffers[] = {vertices_, indices_, instances_};
    glDeleteBuffers(3, buffers);
}

void MeshBuffers::draw(const std::vector<MeshInstance>& instances) {
    if (instances.empty()) return;
    glBindVertexArray(array_);
    glBindBuffer(GL_ARRAY_BUFFER, instances_);
    // Replaces the whole contents, whatever the earlier count was. The buffer keeps its name, so
    // the pointers recorded in the vertex array still apply.
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(instances.size() * sizeof(MeshInstance)), instances.data(), GL_STREAM_DRAW);
    glDrawElementsInstanced(GL_TRIANGLES, indexCount_, GL_UNSIGNED_INT, nullptr, GLsizei(instances.size()));
    glBindVertexArray(0);
}

}  // namespace kestravel
