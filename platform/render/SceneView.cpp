/*
 * Turns the world's objects into what a frame needs: a list of meshes with their matrices and
 * colours, the sky in force, and the view with its matrices. The view comes from a camera if there
 * is one, else from behind a followed object, else from a spot that frames the meshes. A chased
 * view carries a lag, which the smoothing step uses to move from the last shown view towards the
 * wanted one.
 */
#include "platform/render/SceneView.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/CameraTarget.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Scatter.h"
#include "platform/render/Sky.h"

namespace kestravel {

namespace {
constexpr float kNear = 0.1f;
constexpr float kFar = 2000.0f;

// A box fills each of the object's solid box colliders. A painted object without any collider is
// its transform's unit box.
void addBoxes(const GameObject& object, bool painted, const glm::vec3& color, std::vector<MeshDraw>& draws) {
    // Set before the enabled and trigger tests, so a painted object whose only collider is a
    // trigger draws no box at all instead of falling back to the unit box.
    bool hasCollider = false;
    object.forEachComponent<BoxCollider>([&](const BoxCollider& box) {
        hasCollider = true;
        if (!box.enabled() || box.isTrigger()) return;
        draws.push_back({kBoxMesh, glm::scale(glm::translate(object.transform().localToWorld(), box.center()), box.size()), color});
    });
    if (!hasCollider && painted) draws.push_back({kBoxMesh, object.transform().localToWorld(), color});
}
}  // namespace

std::vector<MeshDraw> sceneMeshes(const World& world) {
    std::vector<MeshDraw> draws;
    for (GameObject* object : world.allObjects()) {
        if (!object->activeInHierarchy()) continue;
        // Scenery does not end the object's turn: its own mesh or collider boxes are still added
        // below.
        if (const auto* scatter = object->getComponent<Scatter>(); scatter && scatter->enabled()) {
            // Scenery keeps its own colours; a white coat leaves them as they are.
            const glm::mat4 world = object->transform().localToWorld();
            for (const Scatter::Placement& p : scatter->placements()) draws.push_back({*p.mesh, world * p.local, glm::vec3(1.0f)});
        }
        const auto* renderer = object->getComponent<MeshRenderer>();
        if (!renderer) {
            addBoxes(*object, false, kUnpaintedColor, draws);
            continue;
        }
        // A disabled renderer hides the collider boxes too, unlike a missing one, which shows them
        // unpainted.
        if (!renderer->enabled()) continue;
        if (renderer->mesh == kBoxMesh)
            addBoxes(*object, true, renderer->color, draws);
        else
            draws.push_back({renderer->mesh, object->transform().localToWorld(), renderer->color});
        if (!renderer->mark.empty()) draws.push_back({renderer->mark, object->transform().localToWorld(), renderer->color});
    }
    return draws;
}

// The first active object with an enabled Sky wins, in the world's order; null means the scene has
// none.
const Sky* sceneSky(const World& world) {
    for (GameObject* object : world.allObjects()) {
        if (!object->activeInHierarchy()) continue;
        if (const auto* sky = object->getComponent<Sky>(); sky && sky->enabled()) return sky;
    }
    return nullptr;
}

View chaseView(const GameObject& object, const CameraTarget& target) {
    const Transform& t = object.transform();
    glm::vec3 forward = t.forward();
    forward.y = 0;
    // An object pointing straight up or down has no level heading, so +z stands in.
    forward = glm::length(forward) > 1e-4f ? glm::normalize(forward) : glm::vec3(0, 0, 1);
    const glm::vec3 aim = t.position() + glm::vec3(0, 1, 0) + forward * target.lookAhead;
    View v;
    // Heights count from 1 above the position. At the origin facing +z, with height 4, distance 10
    // and lookAhead 5, the eye is at (0, 5, -10) and looks at (0, 1, 5).
    v.eye = t.position() + glm::vec3(0, 1 + target.height, 0) - forward * target.distance;
    v.forward = glm::normalize(aim - v.eye);
    v.lag = std::max(target.lag, 0.0f);
    return v;
}

View followView(const View& shown, const View& wanted, float seconds) {
    constexpr float kJump = 40.0f;
    // A gap of more than 40 is cut to at once, so a respawn or a new target does not sweep the
    // view across the scene.
    if (wanted.lag <= 0 || glm::distance(shown.eye, wanted.eye) > kJump) return wanted;
    // With lag and seconds both 0.5, keep is exp(-2.3), about 0.1. Two steps of 0.25 multiply to
    // the same share, so the pace does not depend on the frame rate.
    const float keep = std::exp(-std::max(seconds, 0.0f) * 2.3f / wanted.lag);  // 90% of the way in one lag
    View v = wanted;
    v.eye = glm::mix(wanted.eye, shown.eye, keep);
    const glm::vec3 forward = glm::mix(wanted.forward, shown.forward, keep);
    // Opposite directions can cancel out in the mix, and a zero vector cannot be normalized.
    v.forward = glm::length(forward) > 1e-4f ? glm::normalize(forward) : wanted.forward;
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
    // Points 20 apart have radius 10, so the eye stands 22 from their centre, raised and towards
    // -z. The floor of 10 keeps the eye off a single point, whose radius is 0.
    v.eye = centre + glm::normalize(glm::vec3(0.0f, 0.6f, -1.0f)) * distance;
    v.forward = glm::normalize(centre - v.eye);
    return v;
}

View sceneView(const World& world) {
    const GameObject* followed = nullptr;
    const CameraTarget* target = nullptr;
    for (GameObject* object : world.allObjects()) {
        if (!object->activeInHierarchy()) continue;
        // A camera returns at once, even when a target was found earlier in the loop; a target
        // only waits in case no camera turns up.
        if (const auto* camera = object->getComponent<Camera>(); camera && camera->enabled()) {
            const Transform& t = object->transform();
            View v;
            v.eye = t.position();
            v.forward = t.rotation() * glm::vec3(0, 0, 1);
            v.up = t.rotation() * glm::vec3(0, 1, 0);
            v.fieldOfView = std::clamp(camera->fieldOfView, 1.0f, 179.0f);
            return v;
        }
        if (const auto* t = object->getComponent<CameraTarget>(); t && t->enabled() && !followed) {
            followed = object;
            target = t;
        }
    }
    if (followed) return chaseView(*followed, *target);
    std::vector<glm::vec3> centres;
    // Only the matrices' translations are framed, so a large mesh counts as a single point.
    for (const MeshDraw& draw : sceneMeshes(world)) centres.push_back(glm::vec3(draw.model[3]));
    return framingView(centres);
}

glm::mat4 viewMatrix(const View& view) {
    const glm::vec3 f = glm::normalize(view.forward);
    // Up cross forward puts +x on the right when looking along +z. This mirrors what glm::lookAt
    // gives, so triangle winding turns over on screen.
    glm::vec3 r = glm::cross(view.up, f);
    // An up along the view direction leaves no right vector: any perpendicular does.
    if (glm::length(r) < 1e-5f) r = glm::cross(std::abs(f.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0), f);
    r = glm::normalize(r);
    const glm::vec3 u = glm::cross(f, r);
    glm::mat4 m(1.0f);
    m[0][0] = r.x, m[1][0] = r.y, m[2][0] = r.z;
    m[0][1] = u.x, m[1][1] = u.y, m[2][1] = u.z;
    // Forward is negated because the projection looks down -z; the translation's third entry below
    // has its sign turned to match.
    m[0][2] = -f.x, m[1][2] = -f.y, m[2][2] = -f.z;
    m[3][0] = -glm::dot(r, view.eye);
    m[3][1] = -glm::dot(u, view.eye);
    m[3][2] = glm::dot(f, view.eye);
    return m;
}

glm::mat4 projectionMatrix(const View& view, float aspect) {
    // A window of no height or width can give an aspect that is not above 0; a square view stands
    // in, as glm::perspective divides by it.
    return glm::perspective(glm::radians(view.fieldOfView), aspect > 0 ? aspect : 1.0f, kNear, kFar);
}

}  // namespace kestravel
