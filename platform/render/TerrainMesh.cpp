/*
 * Turns terrains into coloured grids with baked ground textures, and draws them. draw first drops
 * entries whose terrain is gone; then, for each active and enabled terrain, upload refills the
 * buffers if the data version or position changed, paint brings the texture up to date, and the
 * grid is drawn. Grid and texture track the data version separately, so new heights show at once
 * while new colours may arrive some frames later. Only the blending of a repaint leaves the
 * calling thread.
 */
#include "platform/render/TerrainMesh.h"

#include <algorithm>
#include <chrono>

#include <epoxy/gl.h>
#include <glm/gtc/type_ptr.hpp>

#include "platform/core/World.h"
#include "platform/render/GlTexture.h"
#include "platform/render/TerrainLayers.h"
#include "platform/render/TerrainTexture.h"
#include "platform/terrain/Terrain.h"

namespace kestravel {

namespace {
constexpr glm::vec3 kUncolouredLayer{0.5f};
constexpr int kFloatsPerVertex = 9;
// Texels per side of a terrain's baked colour: about 0.6 m each on a 600 m landscape, the grain
// finer than that comes from the shader's close-range detail.
constexpr int kBakedSize = 1024;
}  // namespace

// Averages the layers' colours by weight, counting negative weights as zero. Red at weight 1.0 and
// green at 0.5 add up to 1.5 and give (0.67, 0.33, 0). A lookup that does not return exactly one
// cell, or a cell without weight, comes out grey.
glm::vec3 terrainCellColor(const Terrain& terrain, int row, int column) {
    const TerrainData& d = terrain.terrainData;
    const Alphamap cell = d.GetAlphamaps(column, row, 1, 1);
    if (cell.rows() != 1 || cell.columns() != 1) return kUncolouredLayer;
    glm::vec3 color(0);
    float total = 0;
    for (int layer = 0; layer < cell.layers(); ++layer) {
        const float w = std::max(0.0f, cell(0, 0, layer));
        color += w * (layer < int(d.layerColors.size()) ? d.layerColors[layer] : kUncolouredLayer);
        total += w;
    }
    // Weights need not add up to one (the switch merges by the maximum): the colour is their mix.
    return total > 0 ? color / total : kUncolouredLayer;
}

TerrainMesh buildTerrainMesh(const Terrain& terrain) {
    const TerrainData& d = terrain.terrainData;
    TerrainMesh mesh;
    if (!d.consistent()) return mesh;
    const int cells = d.alphamapResolution;
    // Corners outnumber cells by one along each side: 2 cells give 3 x 3 vertices and 2 x 2 x 6 =
    // 24 indices.
    const int side = cells + 1;
    const glm::vec3 origin = terrain.transform().position();
    const float dx = d.size.x / cells, dz = d.size.z / cells;
    auto height = [&](int column, int row) { return d.heightAt(column * dx, row * dz); };
    mesh.vertices.reserve(size_t(side) * side * kFloatsPerVertex);
    for (int row = 0; row < side; ++row)
        for (int column = 0; column < side; ++column) {
            const float h = height(column, row);
            const glm::vec3 p = origin + glm::vec3(column * dx, h, row * dz);
            const float hx = height(std::min(column + 1, cells), row) - height(std::max(column - 1, 0), row);
            const float hz = height(column, std::min(row + 1, cells)) - height(column, std::max(row - 1, 0));
            // An inner vertex takes its slope from the neighbours on either side, two cells apart.
            // With dx = 2 and a right neighbour 2 m higher than the left, the x slope is 2 / 4 =
            // 0.5, so on ground level in z the normal points along (-0.5, 1, 0).
            const glm::vec3 n = glm::normalize(glm::vec3(-hx / (2 * dx), 1, -hz / (2 * dz)));
            // A corner takes the colour of the cell it opens (the last row and column their neighbour's).
            const glm::vec3 c = terrainCellColor(terrain, std::min(row, cells - 1), std::min(column, cells - 1));
            mesh.vertices.insert(mesh.vertices.end(), {p.x, p.y, p.z, n.x, n.y, n.z, c.r, c.g, c.b});
        }
    mesh.indices.reserve(size_t(cells) * cells * 6);
    for (int row = 0; row < cells; ++row)
        for (int column = 0; column < cells; ++column) {
            const uint32_t a = row * side + column, b = a + 1, c = a + side, e = c + 1;
            // Both triangles share the diagonal from a to e. In a grid 3 vertices wide the first
            // cell gives 0, 1, 4 and 0, 4, 3.
            mesh.indices.insert(mesh.indices.end(), {a, b, e, a, e, c});
        }
    return mesh;
}

TerrainDrawer::~TerrainDrawer() {
    for (auto& [key, mesh] : meshes_) release(mesh);
}

void TerrainDrawer::release(Uploaded& mesh) {
    glDeleteVertexArrays(1, &mesh.array);
    glDeleteBuffers(2, mesh.buffers);
    glDeleteTextures(1, &mesh.texture);
    // The blend's result is dropped: both callers destroy the entry afterwards, so this only lets
    // the thread finish.
    if (mesh.repaint.valid()) mesh.repaint.wait();
    mesh.array = mesh.buffers[0] = mesh.buffers[1] = mesh.texture = 0;
    mesh.looks.reset();
}

void TerrainDrawer::paint(Uploaded& mesh, const Terrain& terrain) {
    if (mesh.repaint.valid()) {
        // Polls without blocking, and the old texture stays in use until the blend is done. get
        // then empties the future, so the next frame skips this step.
        if (mesh.repaint.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return;
        mesh.texture = fillTexture(mesh.texture, mesh.repaint.get(), TextureEdges::Clamp);
    }
    const TerrainData& d = terrain.terrainData;
    if (mesh.texture && mesh.painted == d.version()) return;
    const auto* layers = terrain.getComponent<TerrainLayers>();
    const std::vector<std::string> textures = layers ? layers->textures : std::vector<std::string>{};
    // Recorded before the blend ends, so that edits made meanwhile are noticed: if version 5 is
    // being blended while the data reaches 7, a later call uploads 5, finds 7 and starts again.
    mesh.painted = d.version();
    if (mesh.texture && mesh.looks && mesh.looks->fits(d, textures, kBakedSize)) {
        // The thread holds its own copy of the data and a share in the looks, so the terrain can
        // be edited while it runs. The upload is left to a later call, on the thread that has the
        // context.
        mesh.repaint = std::async(std::launch::async, [looks = mesh.looks, weights = d] {
            return textureLevels(looks->blend(weights), kBakedSize, 3);
        });
        return;
    }
    // Nothing to show meanwhile, or new layers: baked at once.
    mesh.looks = std::make_shared<const TerrainLooks>(d, textures, kBakedSize);
    mesh.texture = fillTexture(mesh.texture, kBakedSize, 3, mesh.looks->blend(d), TextureEdges::Clamp);
}

void TerrainDrawer::upload(Uploaded& mesh, const Terrain& terrain) {
    const TerrainMesh data = buildTerrainMesh(terrain);
    if (!mesh.array) {
        glGenVertexArrays(1, &mesh.array);
        glGenBuffers(2, mesh.buffers);
    }
    glBindVertexArray(mesh.array);
    glBindBuffer(GL_ARRAY_BUFFER, mesh.buffers[0]);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.vertices.size() * sizeof(float)), data.vertices.data(), GL_DYNAMIC_DRAW);
    // The vertex array stores the index buffer's binding, so this has to come after the array is
    // bound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.buffers[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(data.indices.size() * sizeof(uint32_t)), data.indices.data(),
                 GL_DYNAMIC_DRAW);
    const GLsizei stride = kFloatsPerVertex * sizeof(float);
    for (unsigned attribute = 0; attribute < 3; ++attribute) {
        glEnableVertexAttribArray(attribute);
        glVertexAttribPointer(attribute, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(attribute * 3 * sizeof(float)));
    }
    glBindVertexArray(0);
    mesh.count = int(data.indices.size());
    mesh.version = terrain.terrainData.version();
    mesh.origin = terrain.transform().position();
}

bool TerrainDrawer::draw(const World& world, unsigned program, int textureUnit) {
    for (auto it = meshes_.begin(); it != meshes_.end();) {
        // Done before any lookup because the map is keyed by address: a new terrain could be
        // allocated where a gone one stood and would otherwise inherit its entry.
        if (it->second.terrain) {
            ++it;
            continue;
        }
        release(it->second);  // its terrain is gone
        it = meshes_.erase(it);
    }
    glDisable(GL_CULL_FACE);  // seen from below at a hill's edge as well
    glUniform1i(glGetUniformLocation(program, "uColors"), textureUnit);
    const int origin = glGetUniformLocation(program, "uTerrainOrigin"), size = glGetUniformLocation(program, "uTerrainSize");
    glActiveTexture(GL_TEXTURE0 + unsigned(textureUnit));  // where a bake binds, too
    bool drawn = false;
    for (GameObject* object : world.allObjects()) {
        const Terrain* terrain = object->getComponent<Terrain>();
        if (!terrain || !object->activeInHierarchy() || !terrain->enabled()) continue;
        Uploaded& mesh = meshes_[terrain];
        if (!mesh.terrain) mesh.terrain = const_cast<Terrain*>(terrain);
        // Vertices are in world space, so a moved terrain needs its grid rebuilt just as edited
        // data does.
        if (!mesh.array || mesh.version != terrain->terrainData.version() || mesh.origin != object->transform().position())
            upload(mesh, *terrain);
        paint(mesh, *terrain);
        glBindTexture(GL_TEXTURE_2D, mesh.texture);
        glUniform2f(origin, mesh.origin.x, mesh.origin.z);
        glUniform2f(size, terrain->terrainData.size.x, terrain->terrainData.size.z);
        glBindVertexArray(mesh.array);
        glDrawElements(GL_TRIANGLES, mesh.count, GL_UNSIGNED_INT, nullptr);
        drawn = true;
    }
    glBindVertexArray(0);
    glActiveTexture(GL_TEXTURE0);
    glEnable(GL_CULL_FACE);
    return drawn;
}

}  // namespace kestravel
