// What the windowed renderer draws and from where, as plain data: every active, solid box
// collider as a flat-coloured box, and the view of the first active camera (else a default
// view of the scene). No OpenGL here, so tests check these choices headless.
#pragma once
#include <vector>

#include <glm/glm.hpp>

class GameObject;
class World;

struct BoxDraw {
    glm::mat4 model;  // the unit cube centred on the origin to world space
    glm::vec3 color;
};

// Engine space is left-handed like the scene files: +X right, +Y up, +Z forward.
struct View {
    glm::vec3 eye{0.0f};
    glm::vec3 forward{0.0f, 0.0f, 1.0f};
    glm::vec3 up{0.0f, 1.0f, 0.0f};
    float fieldOfView = 60.0f;  // vertical, degrees
};

inline constexpr glm::vec3 kSkyColor{0.53f, 0.72f, 0.90f};
inline constexpr glm::vec3 kGroundColor{0.30f, 0.42f, 0.22f};

// A MeshRenderer's colour, else by tag: "wolf" brown, "Player" blue, anything else grey.
glm::vec3 boxColor(const GameObject& object);
// Every enabled, non-trigger BoxCollider on an active object, in scene order.
std::vector<BoxDraw> sceneBoxes(const World& world);

// The first active, enabled Camera in scene order; else behind and above the active "Player"
// object; else a view that frames every drawn box.
View sceneView(const World& world);
View chaseView(const GameObject& player);
View framingView(const std::vector<glm::vec3>& points);

// Engine space to OpenGL eye space (right-handed, looking down -Z), and the perspective after it.
glm::mat4 viewMatrix(const View& view);
glm::mat4 projectionMatrix(const View& view, float aspect);
