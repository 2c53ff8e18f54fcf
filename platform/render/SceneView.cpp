#include "platform/render/SceneView.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"

namespace {
constexpr glm::vec3 kWolfColor{0.45f, 0.30f, 0.16f};
constexpr glm::vec3 kPlayerColor{0.20f, 0.40f, 0.85f};
constexpr glm::vec3 kOtherColor{0.60f, 0.60f, 0.60f};
constexpr float kNear = 0.1f;
constexpr float kFar = 2000.0f;
}  // namespace

glm::vec3 boxColor(const GameObject& object) {
    if (const auto* mesh = object.getComponent<MeshRenderer>()) return mesh->color;
    if (object.compareTag("wolf")) return kWolfColor;
    if (object.compareTag("Player")) return kPlayerColor;
    return kOtherColor;
}

std::vector<BoxDraw> sceneBoxes(const World& world) {
    std::vector<BoxDraw> boxes;
    for (GameObject* object : world.allObjects()) {
        if (!object->activeInHierarchy()) continue;
        bool hasCollider = false;
        for (const auto& component : object->components()) {
            const auto* box = dynamic_cast<const BoxCollider*>(component.get());
            if (!box) continue;
            hasCollider = true;
            if (!box->enabled() || box->isTrigger) continue;
            const glm::mat4 model = glm::scale(glm::translate(object->transform().localToWorld(), box->center), box->size);
            boxes.push_back({model, boxColor(*object)});
        }
        // Scenery without a collider (a landscape, a guide arrow) is its transform's unit box.
        if (const auto* mesh = object->getComponent<MeshRenderer>(); mesh && !hasCollider && mesh->enabled())
            boxes.push_back({object->transform().localToWorld(), mesh->color});
    }
    return boxes;
}

View chaseView(const GameObject& player) {
    const Transform& t = player.transform();
    glm::vec3 forward = t.forward();
    forward.y = 0;
    forward = glm::length(forward) > 1e-4f ? glm::normalize(forward) : glm::vec3(0, 0, 1);
    const glm::vec3 target = t.position() + glm::vec3(0, 1, 0);
    View v;
    v.eye = target - forward * 9.0f + glm::vec3(0, 3.5f, 0);
    v.forward = glm::normalize(target - v.eye);
    return v;
}

View framingView(const std::vector<glm::vec3>& points) {
    View v;
    if (points.empty()) {
        // Nothing to frame (a menu): a standing view of the horizon, half sky, half ground.
        v.eye = glm::vec3(0.0f, 1.7f, 0.0f);
        v.forward = glm::normalize(glm::vec3(0.0f, -0.08f, 1.0f));
        return v;
    }
    glm::vec3 lo = points.front(), hi = points.front();
    for (const glm::vec3& p : points) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    const glm::vec3 centre = (lo + hi) * 0.5f;
    float radius = 0;
    for (const glm::vec3& p : points) radius = std::max(radius, glm::length(p - centre));
    // Twice the radius fits the points into a 60 degree view; from behind and above, looking forward.
    const float distance = std::max(2.2f * radius, 10.0f);
    v.eye = centre + glm::normalize(glm::vec3(0.0f, 0.6f, -1.0f)) * distance;
    v.forward = glm::normalize(centre - v.eye);
    return v;
}

View sceneView(const World& world) {
    const GameObject* player = nullptr;
    for (GameObject* object : world.allObjects()) {
        if (!object->activeInHierarchy()) continue;
        if (const auto* camera = object->getComponent<Camera>(); camera && camera->enabled()) {
            const Transform& t = object->transform();
            View v;
            v.eye = t.position();
            v.forward = t.rotation() * glm::vec3(0, 0, 1);
            v.up = t.rotation() * glm::vec3(0, 1, 0);
            v.fieldOfView = std::clamp(camera->fieldOfView, 1.0f, 179.0f);
            return v;
        }
        if (!player && object->compareTag("Player")) player = object;
    }
    if (player) return chaseView(*player);
    std::vector<glm::vec3> centres;
    for (const BoxDraw& box : sceneBoxes(world)) centres.push_back(glm::vec3(box.model[3]));
    return framingView(centres);
}

glm::mat4 viewMatrix(const View& view) {
    const glm::vec3 f = glm::normalize(view.forward);
    glm::vec3 r = glm::cross(view.up, f);
    // An up along the view direction leaves no right vector: any perpendicular does.
    if (glm::length(r) < 1e-5f) r = glm::cross(std::abs(f.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0), f);
    r = glm::normalize(r);
    const glm::vec3 u = glm::cross(f, r);
    glm::mat4 m(1.0f);
    m[0][0] = r.x, m[1][0] = r.y, m[2][0] = r.z;
    m[0][1] = u.x, m[1][1] = u.y, m[2][1] = u.z;
    m[0][2] = -f.x, m[1][2] = -f.y, m[2][2] = -f.z;
    m[3][0] = -glm::dot(r, view.eye);
    m[3][1] = -glm::dot(u, view.eye);
    m[3][2] = glm::dot(f, view.eye);
    return m;
}

glm::mat4 projectionMatrix(const View& view, float aspect) {
    return glm::perspective(glm::radians(view.fieldOfView), aspect > 0 ? aspect : 1.0f, kNear, kFar);
}
