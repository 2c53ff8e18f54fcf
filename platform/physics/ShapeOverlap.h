// Whether a box overlaps or touches another box or a height field, where plain geometry settles
// it beyond doubt. Bullet's closest-point test (GJK, then EPA when the shapes sink into each
// other) gives the same answer in those cases at many times the cost; it is left the close calls.
// Bullet's box is its core, smaller by the collision margin, rounded by that margin: it lies
// inside the full box and holds every point within the margin of the core.
#pragma once
#include <btBulletDynamicsCommon.h>

#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace kestravel {

enum class SureOverlap { No, Yes, Unsure };

// A height field's samples as the character bodies read them: world height corner.y + sample,
// at corner.x + column * spacing.x and corner.z + row * spacing.y.
struct HeightGrid {
    const std::vector<float>& heights;  // row by row
    int columns;
    int rows;
    glm::vec2 spacing;
    glm::vec3 corner;
};

SureOverlap boxesOverlap(const btBoxShape& a, const btTransform& poseA, const btBoxShape& b, const btTransform& poseB);
// `fieldMargin`: the height field's collision margin, by which its triangles reach out.
SureOverlap boxOverlapsGround(const btBoxShape& box, const btTransform& pose, const HeightGrid& ground,
                              float fieldMargin);

}  // namespace kestravel
