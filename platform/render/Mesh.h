// Low-poly meshes built in code: closed convex parts (boxes, tapered prisms, ellipsoids) placed
// by a matrix and joined into one flat-shaded mesh. Each part is painted either with a fixed
// colour or with the "coat", the colour its MeshRenderer gives at draw time, so one model serves
// animals of several colours. Plain data, no OpenGL: the renderer uploads it, tests inspect it.
#pragma once
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

namespace kestravel {

struct MeshVertex {
    glm::vec3 position;
    glm::vec3 normal;
    glm::vec3 color;
    float coat;  // 1: the MeshRenderer's colour replaces `color`, scaled by `color`'s brightness
};

struct Mesh {
    struct Part {
        uint32_t firstIndex, indexCount;
        bool closed;  // a solid; an open surface (a ground sheet) is seen from its front only
    };
    std::vector<MeshVertex> vertices;
    std::vector<uint32_t> indices;
    std::vector<Part> parts;
    glm::vec3 lo{0.0f}, hi{0.0f};  // bounds of every vertex
};

struct Paint {
    glm::vec3 color;
    float coat;
    static Paint fixed(const glm::vec3& color) { return {color, 0.0f}; }
    // The coat, darkened or lightened by `shade` (1 is the coat itself).
    static Paint coated(float shade = 1.0f) { return {glm::vec3(shade), 1.0f}; }
};

// Every part is given in a unit frame and placed by `place` (any affine matrix; a mirroring one
// keeps the part's faces turned outward).
class MeshBuilder {
public:
    // The unit cube centred on the origin.
    MeshBuilder& box(const glm::mat4& place, Paint paint);
    // A prism of `sides` around +Y from y = 0 to 1, radius 1 at the bottom and `topRadius` at the
    // top (0 gives a cone).
    MeshBuilder& prism(const glm::mat4& place, int sides, float topRadius, Paint paint);
    // The unit sphere in `rings` bands of `segments` faces.
    MeshBuilder& ellipsoid(const glm::mat4& place, int rings, int segments, Paint paint);
    // The square -0.5..0.5 in X and Z, facing +Y, in `cells` by `cells` squares.
    MeshBuilder& sheet(const glm::mat4& place, int cells, Paint paint);

    Mesh build() const { return mesh_; }

private:
    // One convex polygon, corners counter-clockwise seen from outside, placed and shaded flat.
    void face(const std::vector<glm::vec3>& corners, const glm::mat4& place, Paint paint);
    void beginPart();
    void endPart(bool closed);

    Mesh mesh_;
    bool empty_ = true;
};

// Placement helpers for building parts: a translation, then rotations in degrees about X, Y and Z
// (in that order), then a scale.
glm::mat4 placed(const glm::vec3& at, const glm::vec3& scale, const glm::vec3& degrees = glm::vec3(0.0f));

}  // namespace kestravel
