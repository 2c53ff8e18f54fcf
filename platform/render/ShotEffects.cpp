#include "platform/render/ShotEffects.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

namespace kestravel {

namespace {
// Brighter than white, so that the lit shading still shows them glowing.
constexpr glm::vec3 kFlashColor{1.8f, 1.5f, 0.7f};
constexpr glm::vec3 kTracerColor{1.7f, 1.5f, 0.9f};
constexpr glm::vec3 kDustColor{0.62f, 0.53f, 0.40f};

// The unit cube stretched from `a` to `b`, `width` thick.
glm::mat4 streak(const glm::vec3& a, const glm::vec3& b, float width) {
    const glm::vec3 along = b - a;
    const float length = glm::length(along);
    const glm::vec3 z = along / length;
    const glm::vec3 x = glm::normalize(glm::cross(std::abs(z.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0), z));
    const glm::vec3 y = glm::cross(z, x);
    glm::mat4 m(1.0f);
    m[0] = glm::vec4(x * width, 0);
    m[1] = glm::vec4(y * width, 0);
    m[2] = glm::vec4(z * length, 0);
    m[3] = glm::vec4((a + b) * 0.5f, 1);
    return m;
}
}  // namespace

std::vector<MeshDraw> shotEffects(const std::deque<ShootingKit::Trace>& shots, double now) {
    std::vector<MeshDraw> draws;
    for (const ShootingKit::Trace& shot : shots) {
        const float age = float(now - shot.firedAt);
        if (age < 0) continue;
        if (age < kFlashSeconds) {
            // Small and a little ahead: the shooter's own eye is often right behind the muzzle.
            const float size = 0.06f * (1.0f - age / kFlashSeconds) + 0.03f;
            draws.push_back({"ball", glm::scale(glm::translate(glm::mat4(1.0f), shot.origin + shot.direction * kFlashAhead), glm::vec3(size)), kFlashColor});
        }
        // The streak's head flies with the bullet until it reaches where the shot ends.
        const float reach = glm::length(shot.end - shot.origin);
        const float head = std::min(shot.speed * age, reach), tail = std::max(head - kTracerLength, kTracerStart);
        if (head < reach && head > tail)
            draws.push_back({"box", streak(shot.origin + shot.direction * tail, shot.origin + shot.direction * head, 0.05f), kTracerColor});
        if (shot.landedAt) {
            const float since = float(now - *shot.landedAt);
            if (since >= 0 && since < kPuffSeconds) {
                const float grown = since / kPuffSeconds;
                // It rises and spreads, then sinks away into the ground it came from.
                const float size = 0.3f + 0.9f * grown;
                const glm::vec3 at = shot.end + glm::vec3(0, 0.3f * grown - 0.6f * grown * grown, 0);
                draws.push_back({"ball", glm::scale(glm::translate(glm::mat4(1.0f), at), glm::vec3(size, size * 0.7f, size)), kDustColor});
            }
        }
    }
    return draws;
}

}  // namespace kestravel
