/*
 * Builds meshes from simple shapes, each a part with its own range of indices. The shape methods
 * lay out corners at unit size and hand them to face, which places them, finds one flat normal,
 * widens the bounds and adds triangles. Faces share no vertices, so edges stay sharp. The normal
 * comes from the order of the corners, so a shape must list them counter-clockwise as seen from
 * outside.
 */
#include "platform/render/Mesh.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

namespace kestravel {

namespace {
constexpr float kPi = 3.14159265358979f;

glm::vec3 transformed(const glm::mat4& m, const glm::vec3& p) { return glm::vec3(m * glm::vec4(p, 1.0f)); }
}  // namespace

// A point meets these steps from last to first: it is scaled, turned about z, then y, then x, and
// moved at the end.
glm::mat4 placed(const glm::vec3& at, const glm::vec3& scale, const glm::vec3& degrees) {
    glm::mat4 m = glm::translate(glm::mat4(1.0f), at);
    m = glm::rotate(m, glm::radians(degrees.x), glm::vec3(1, 0, 0));
    m = glm::rotate(m, glm::radians(degrees.y), glm::vec3(0, 1, 0));
    m = glm::rotate(m, glm::radians(degrees.z), glm::vec3(0, 0, 1));
    return glm::scale(m, scale);
}

// The count of 0 stands until endPart works it out from how far the index list has grown. Parts
// cannot nest, as endPart fills in the last one begun.
void MeshBuilder::beginPart() { mesh_.parts.push_back({uint32_t(mesh_.indices.size()), 0, true}); }

void MeshBuilder::endPart(bool closed) {
    Mesh::Part& part = mesh_.parts.back();
    part.indexCount = uint32_t(mesh_.indices.size()) - part.firstIndex;
    part.closed = closed;
}

// The corners must go round a flat, convex outline, since the triangles fan out from the first:
// four corners give (0, 1, 2) and (0, 2, 3).
void MeshBuilder::face(const std::vector<glm::vec3>& corners, const glm::mat4& place, Paint paint) {
    // A mirroring placement reverses the winding; walking the corners backwards turns it back.
    const bool mirrored = glm::determinant(glm::mat3(place)) < 0;
    std::vector<glm::vec3> at;
    for (size_t i = 0; i < corners.size(); ++i)
        at.push_back(transformed(place, corners[mirrored ? corners.size() - 1 - i : i]));
    // Summing the cross products weights each triangle by its area, so one squashed triangle in
    // the fan does not spoil the normal.
    glm::vec3 normal(0.0f);
    for (size_t i = 1; i + 1 < at.size(); ++i) normal += glm::cross(at[i] - at[0], at[i + 1] - at[0]);
    if (glm::length(normal) < 1e-12f) return;  // a face squashed to nothing adds nothing
    normal = glm::normalize(normal);
    const auto base = uint32_t(mesh_.vertices.size());
    for (const glm::vec3& p : at) {
        mesh_.vertices.push_back({p, normal, paint.color, paint.coat});
        // The first vertex sets both bounds; otherwise the default values would count as a point
        // of the mesh.
        if (empty_) mesh_.lo = mesh_.hi = p;
        mesh_.lo = glm::min(mesh_.lo, p);
        mesh_.hi = glm::max(mesh_.hi, p);
        empty_ = false;
    }
    for (uint32_t i = 1; i + 1 < at.size(); ++i) mesh_.indices.insert(mesh_.indices.end(), {base, base + i, base + i + 1});
}

MeshBuilder& MeshBuilder::box(const glm::mat4& place, Paint paint) {
    beginPart();
    for (int axis = 0; axis < 3; ++axis) {
        for (float side : {-1.0f, 1.0f}) {
            glm::vec3 n(0.0f), u(0.0f), v(0.0f);
            n[axis] = side;
            u[(axis + 1) % 3] = side;  // u x v = n, so the corners run counter-clockwise from outside
            v[(axis + 2) % 3] = 1.0f;
            std::vector<glm::vec3> corners;
            // For axis 0 and side 1 the corners lie at x = 0.5, with (y, z) going (-0.5, -0.5),
            // (0.5, -0.5), (0.5, 0.5), (-0.5, 0.5).
            for (auto [su, sv] : {std::pair{-1.0f, -1.0f}, {1.0f, -1.0f}, {1.0f, 1.0f}, {-1.0f, 1.0f}})
                corners.push_back(0.5f * (n + su * u + sv * v));
            face(corners, place, paint);
        }
    }
    endPart(true);
    return *this;
}

// Stands on y = 0 with radius 1 and reaches y = 1 with `topRadius`. A top radius of 0 gives a
// cone: no top face, and triangles up to (0, 1, 0). It takes at least 3 sides to enclose anything.
MeshBuilder& MeshBuilder::prism(const glm::mat4& place, int sides, float topRadius, Paint paint) {
    beginPart();
    auto ring = [&](float radius, float y) {
        std::vector<glm::vec3> points;
        for (int i = 0; i < sides; ++i) {
            const float a = 2.0f * kPi * float(i) / float(sides);
            points.push_back({radius * std::cos(a), y, -radius * std::sin(a)});  // counter-clockwise seen from +Y
        }
        return points;
    };
    const std::vector<glm::vec3> bottom = ring(1.0f, 0.0f), top = ring(topRadius, 1.0f);
    // From below the ring runs clockwise, so it is walked backwards to face down.
    std::vector<glm::vec3> under(bottom.rbegin(), bottom.rend());
    face(under, place, paint);
    if (topRadius > 0) face(top, place, paint);
    for (int i = 0; i < sides; ++i) {
        const int j = (i + 1) % sides;
        if (topRadius > 0)
            face({bottom[i], bottom[j], top[j], top[i]}, place, paint);
        else
            face({bottom[i], bottom[j], glm::vec3(0, 1, 0)}, place, paint);
    }
    endPart(true);
    return *this;
}

// A sphere of radius 1 that `place` stretches into shape. It needs at least 2 rings, one for each
// pole.
MeshBuilder& MeshBuilder::ellipsoid(const glm::mat4& place, int rings, int segments, Paint paint) {
    beginPart();
    // Ring 0 is the top pole and ring `rings` the bottom one; with 4 rings, ring 2 is the equator.
    auto point = [&](int ring, int segment) {
        const float polar = kPi * float(ring) / float(rings);
        const float a = 2.0f * kPi * float(segment) / float(segments);
        return glm::vec3(std::sin(polar) * std::cos(a), std::cos(polar), -std::sin(polar) * std::sin(a));
    };
    for (int r = 0; r < rings; ++r) {
        for (int s = 0; s < segments; ++s) {
            // At a pole two corners fall together, a and d at the top, b and c at the bottom, so
            // the first and last rings take triangles that leave one of them out.
            const glm::vec3 a = point(r, s), b = point(r + 1, s), c = point(r + 1, s + 1), d = point(r, s + 1);
            if (r == 0)
                face({a, b, c}, place, paint);
            else if (r == rings - 1)
                face({a, b, d}, place, paint);
            else
                face({a, b, c, d}, place, paint);
        }
    }
    endPart(true);
    return *this;
}

// A 1 x 1 square at y = 0, centred on the origin and facing +Y. With 2 cells the step is 0.5 and
// the cells start at -0.5 and 0.
MeshBuilder& MeshBuilder::sheet(const glm::mat4& place, int cells, Paint paint) {
    beginPart();
    const float step = 1.0f / float(cells);
    for (int i = 0; i < cells; ++i) {
        for (int j = 0; j < cells; ++j) {
            const float x0 = -0.5f + step * float(i), z0 = -0.5f + step * float(j);
            face({{x0, 0, z0}, {x0, 0, z0 + step}, {x0 + step, 0, z0 + step}, {x0 + step, 0, z0}}, place, paint);
        }
    }
    // A sheet encloses nothing and its underside can come into view, so the part is not marked
    // closed.
    endPart(false);
    return *this;
}

}  // namespace kestravel
