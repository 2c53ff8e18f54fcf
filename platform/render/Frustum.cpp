/*
 * Takes six planes out of a view-projection matrix once, then rejects a box when the sphere around
 * it lies wholly behind one of them.
 */
#include "platform/render/Frustum.h"

#include <algorithm>

namespace kestravel {

Frustum::Frustum(const glm::mat4& m) {
    // The rows of the matrix combine into the planes (Gribb and Hartmann).
    const glm::vec4 row0(m[0][0], m[1][0], m[2][0], m[3][0]);
    const glm::vec4 row1(m[0][1], m[1][1], m[2][1], m[3][1]);
    const glm::vec4 row2(m[0][2], m[1][2], m[2][2], m[3][2]);
    const glm::vec4 row3(m[0][3], m[1][3], m[2][3], m[3][3]);
    planes_ = {row3 + row0, row3 - row0, row3 + row1, row3 - row1, row3 + row2, row3 - row2};
    // Dividing by the normal's length makes the dot product in mayContain a true distance,
    // comparable with a radius.
    for (glm::vec4& p : planes_) p /= glm::length(glm::vec3(p));
}

bool Frustum::mayContain(const glm::vec3& lo, const glm::vec3& hi, const glm::mat4& model) const {
    const glm::vec3 centre(model * glm::vec4((lo + hi) * 0.5f, 1.0f));
    const glm::vec3 half = (hi - lo) * 0.5f;
    // The longest axis scale keeps the box inside the sphere under uneven scaling: scales 1, 3 and
    // 2 take a half diagonal of 2 to a radius of 6.
    const float scale = std::max({glm::length(glm::vec3(model[0])), glm::length(glm::vec3(model[1])), glm::length(glm::vec3(model[2]))});
    const float radius = glm::length(half) * scale;
    for (const glm::vec4& p : planes_)
        if (glm::dot(glm::vec3(p), centre) + p.w < -radius) return false;
    return true;
}

}  // namespace kestravel
