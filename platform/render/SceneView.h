// What the windowed renderer draws and from where, as plain data: every active MeshRenderer as
// its mesh kind (solid box colliders of objects without one as unpainted boxes), and the view of
// the first active camera, else of the first camera target, else a view that frames the scene.
// No OpenGL here, so tests check these choices headless.
#pragma once
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace kestravel {

class CameraTarget;
class Sky;
class GameObject;
class World;

inline const std::string kBoxMesh = "box";
inline const std::string kGroundMesh = "ground";
inline constexpr glm::vec3 kUnpaintedColor{0.6f};

struct MeshDraw {
    std::string mesh;  // the mesh kind
    glm::mat4 model;   // mesh space (for a box, the unit cube centred on the origin) to world space
    glm::vec3 color;   // the coat colour
};

// Engine space is left-handed like the scene files: +X right, +Y up, +Z forward.
struct View {
    glm::vec3 eye{0.0f};
    glm::vec3 forward{0.0f, 0.0f, 1.0f};
    glm::vec3 up{0.0f, 1.0f, 0.0f};
    float fieldOfView = 60.0f;  // vertical, degrees
    float lag = 0.0f;           // a followed view's catch-up time (followView); 0 is a fixed view
};

inline constexpr glm::vec3 kGroundColor{0.30f, 0.42f, 0.22f};

// The scene's first active, enabled Sky; nothing when it has none (the defaults apply).
const Sky* sceneSky(const World& world);

// Every active object's meshes in scene order: an enabled Scatter's placements, an enabled
// MeshRenderer's mesh and mark; for an object without a MeshRenderer, its enabled, non-trigger
// BoxColliders as unpainted boxes.
std::vector<MeshDraw> sceneMeshes(const World& world);

// The first active, enabled Camera in scene order; else behind the first active, enabled
// CameraTarget; else a view that frames every drawn mesh.
View sceneView(const World& world);
View chaseView(const GameObject& object, const CameraTarget& target);
View framingView(const std::vector<glm::vec3>& points);
// The view `seconds` after `shown`, moving towards `wanted` by its lag: most of the way in one
// lag, exponentially, so the frame rate does not change the path. A jump too far to be driven
// (a restart, a new level) is taken at once.
View followView(const View& shown, const View& wanted, float seconds);

// Engine space to OpenGL eye space (right-handed, looking down -Z), and the perspective after it.
glm::mat4 viewMatrix(const View& view);
glm::mat4 projectionMatrix(const View& view, float aspect);

}  // namespace kestravel
