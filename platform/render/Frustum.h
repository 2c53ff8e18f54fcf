// The six planes of a view's frustum, for skipping what the camera cannot see.
#pragma once
#include <array>

#include <glm/glm.hpp>

namespace kestravel {

class Frustum {
public:
    explicit Frustum(const glm::mat4& viewProjection);
    // Whether the box lo..hi, placed by `model`, may be in view (a bounding sphere test: it may
    // keep a few things just outside, never drops one inside).
    bool mayContain(const glm::vec3& lo, const glm::vec3& hi, const glm::mat4& model) const;

private:
    std::array<glm::vec4, 6> planes_;  // xyz inward normal, w offset: inside when dot >= -w
};

}  // namespace kestravel
