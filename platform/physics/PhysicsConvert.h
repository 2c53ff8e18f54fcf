// Conversions between glm, which the engine speaks, and Bullet's math types.
#pragma once
#include <LinearMath/btQuaternion.h>
#include <LinearMath/btTransform.h>
#include <LinearMath/btVector3.h>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace kestravel {

inline btVector3 toBullet(const glm::vec3& v) { return {v.x, v.y, v.z}; }
// Bullet's constructor takes the scalar part w last, glm's takes it first.
inline btQuaternion toBullet(const glm::quat& q) { return {q.x, q.y, q.z, q.w}; }
// Carries no scale, since a btTransform is meant for rigid poses: sizes belong in the shape.
inline btTransform toBullet(const glm::vec3& position, const glm::quat& rotation) {
    return btTransform(toBullet(rotation), toBullet(position));
}
inline glm::vec3 toGlm(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
// Mixing up the two orders would still compile, but give wrong rotations.
inline glm::quat toGlm(const btQuaternion& q) { return {q.w(), q.x(), q.y(), q.z()}; }

}  // namespace kestravel
