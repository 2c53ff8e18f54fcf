#include "platform/physics/ShapeOverlap.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>

namespace kestravel {

namespace {

// Far beyond the error of Bullet's closest-point test, far below the sizes of game shapes.
constexpr btScalar kSure = 1e-3f;

struct Box {
    btVector3 centre;
    std::array<btVector3, 3> axes;
    btVector3 half;  // the full box
    btVector3 core;
    btScalar margin;
};

Box boxOf(const btBoxShape& shape, const btTransform& pose) {
    const btMatrix3x3& basis = pose.getBasis();
    return {pose.getOrigin(),
            {basis.getColumn(0), basis.getColumn(1), basis.getColumn(2)},
            shape.getHalfExtentsWithMargin(),
            shape.getHalfExtentsWithoutMargin(),
            shape.getMargin()};
}

// How far inside Bullet's rounded box the point lies (negative: outside).
btScalar depthIn(const Box& b, const btVector3& p) {
    const btVector3 d = p - b.centre;
    btScalar outside = 0, nearestFace = -std::numeric_limits<btScalar>::infinity();
    for (int i = 0; i < 3; ++i) {
        const btScalar beyond = std::abs(d.dot(b.axes[size_t(i)])) - b.core[i];
        if (beyond > 0) outside += beyond * beyond;
        nearestFace = std::max(nearestFace, beyond);
    }
    return b.margin - (outside > 0 ? std::sqrt(outside) : nearestFace);
}

// The centre and the six face centres: points of the box that lie in Bullet's rounded one too.
std::array<btVector3, 7> samplesOf(const Box& b) {
    std::array<btVector3, 7> points;
    points[0] = b.centre;
    for (int i = 0; i < 3; ++i) {
        const btVector3 out = b.axes[size_t(i)] * b.half[i];
        points[size_t(1 + 2 * i)] = b.centre + out;
        points[size_t(2 + 2 * i)] = b.centre - out;
    }
    return points;
}

btScalar radiusAlong(const Box& b, const btVector3& direction) {
    btScalar r = 0;
    for (int i = 0; i < 3; ++i) r += b.half[i] * std::abs(b.axes[size_t(i)].dot(direction));
    return r;
}

bool separatedAlong(const btVector3& direction, const Box& a, const Box& b) {
    return std::abs((b.centre - a.centre).dot(direction)) > radiusAlong(a, direction) + radiusAlong(b, direction) + kSure;
}

btScalar sampleAt(const HeightGrid& g, int column, int row) {
    return g.corner.y + g.heights[size_t(row) * size_t(g.columns) + size_t(column)];
}

struct Span {
    btScalar low, high;
};

// The lowest and highest sample of the cell holding (x, z): the ground there lies between them,
// however Bullet splits the cell into triangles. None outside the grid.
std::optional<Span> cellAt(const HeightGrid& g, btScalar x, btScalar z) {
    const float fx = (x - g.corner.x) / g.spacing.x, fz = (z - g.corner.z) / g.spacing.y;
    if (!(fx >= 0 && fz >= 0 && fx <= float(g.columns - 1) && fz <= float(g.rows - 1))) return std::nullopt;
    const int x0 = std::min(int(fx), g.columns - 2), z0 = std::min(int(fz), g.rows - 2);
    const std::array<btScalar, 4> corners = {sampleAt(g, x0, z0), sampleAt(g, x0 + 1, z0), sampleAt(g, x0, z0 + 1),
                                             sampleAt(g, x0 + 1, z0 + 1)};
    const auto [low, high] = std::minmax_element(corners.begin(), corners.end());
    return Span{*low, *high};
}

}  // namespace

SureOverlap boxesOverlap(const btBoxShape& shapeA, const btTransform& poseA, const btBoxShape& shapeB,
                         const btTransform& poseB) {
    const Box a = boxOf(shapeA, poseA), b = boxOf(shapeB, poseB);
    for (size_t i = 0; i < 3; ++i)
        if (separatedAlong(a.axes[i], a, b) || separatedAlong(b.axes[i], a, b)) return SureOverlap::No;
    for (const btVector3& p : samplesOf(a))
        if (depthIn(b, p) > kSure) return SureOverlap::Yes;
    for (const btVector3& p : samplesOf(b))
        if (depthIn(a, p) > kSure) return SureOverlap::Yes;
    return SureOverlap::Unsure;
}

SureOverlap boxOverlapsGround(const btBoxShape& shape, const btTransform& pose, const HeightGrid& ground,
                              float fieldMargin) {
    const Box b = boxOf(shape, pose);

    // No triangle beside the box's bounds, or wholly under them with room to spare: apart.
    const btScalar reach = fieldMargin + kSure;
    const btVector3 extent(radiusAlong(b, {1, 0, 0}), radiusAlong(b, {0, 1, 0}), radiusAlong(b, {0, 0, 1}));
    const btVector3 low = b.centre - extent, high = b.centre + extent;
    const int x0 = std::max(0, int(std::floor((low.x() - reach - ground.corner.x) / ground.spacing.x)));
    const int x1 = std::min(ground.columns - 1, int(std::ceil((high.x() + reach - ground.corner.x) / ground.spacing.x)));
    const int z0 = std::max(0, int(std::floor((low.z() - reach - ground.corner.z) / ground.spacing.y)));
    const int z1 = std::min(ground.rows - 1, int(std::ceil((high.z() + reach - ground.corner.z) / ground.spacing.y)));
    if (x0 > x1 || z0 > z1) return SureOverlap::No;
    btScalar highest = sampleAt(ground, x0, z0);
    for (int z = z0; z <= z1; ++z)
        for (int x = x0; x <= x1; ++x) highest = std::max(highest, sampleAt(ground, x, z));
    if (low.y() > highest + reach) return SureOverlap::No;

    // A segment through the box from its lowest face centre, below the ground there, to its
    // highest, above the ground there, crosses the ground inside the box: they overlap.
    size_t upright = 0;
    for (size_t i = 1; i < 3; ++i)
        if (std::abs(b.axes[i].y()) > std::abs(b.axes[upright].y())) upright = i;
    const btVector3 up = b.axes[upright] * (b.axes[upright].y() > 0 ? b.half[int(upright)] : -b.half[int(upright)]);
    const btVector3 top = b.centre + up, bottom = b.centre - up;
    const auto underTop = cellAt(ground, top.x(), top.z()), underBottom = cellAt(ground, bottom.x(), bottom.z());
    if (underTop && underBottom && bottom.y() < underBottom->low - kSure && top.y() > underTop->high + kSure)
        return SureOverlap::Yes;
    return SureOverlap::Unsure;
}

}  // namespace kestravel
