// The car and the guide arrow. The car fills its 2 x 1.5 x 4 collider around its origin and faces
// +Z; its paint is the coat. The arrow fills the unit box and points along +Z.
#include "content/Models.h"
#include "platform/render/MeshLibrary.h"

namespace kestravel {

namespace {

const Paint kPaint = Paint::coated();
const Paint kTrim = Paint::coated(0.7f);
const Paint kGlass = Paint::fixed({0.16f, 0.2f, 0.26f});
const Paint kTyre = Paint::fixed({0.08f, 0.08f, 0.08f});
const Paint kHub = Paint::fixed({0.7f, 0.7f, 0.72f});
const Paint kLamp = Paint::fixed({1.0f, 0.95f, 0.75f});
const Paint kTailLamp = Paint::fixed({0.8f, 0.08f, 0.06f});

// A wheel with its axle along X, centred on `at`; `side` is -1 on the left, where its hub faces.
void wheel(MeshBuilder& b, const glm::vec3& at, float side) {
    const float radius = 0.38f, width = 0.3f;
    b.prism(placed(at + glm::vec3(side * width * 0.5f, 0, 0), {radius, width, radius}, {0, 0, side * 90}), 12, 1.0f, kTyre);
    b.prism(placed(at + glm::vec3(side * (width * 0.5f + 0.02f), 0, 0), {radius * 0.5f, width + 0.04f, radius * 0.5f}, {0, 0, side * 90}), 8, 1.0f, kHub);
}

// The car's body, and with `wheels` its four wheels; the car drawn in parts turns its own.
Mesh car(bool wheels) {
    MeshBuilder b;
    b.box(placed({0, -0.22f, 0}, {1.9f, 0.62f, 3.9f}), kPaint);
    b.box(placed({0, 0.33f, -0.35f}, {1.72f, 0.5f, 1.9f}), kGlass);
    b.box(placed({0, 0.63f, -0.35f}, {1.76f, 0.1f, 2.0f}), kPaint);
    for (float x : {-1.0f, 1.0f}) {
        b.box(placed({x * 0.83f, 0.33f, 0.55f}, {0.08f, 0.5f, 0.1f}), kPaint);  // the windscreen pillars
        b.box(placed({x * 0.83f, 0.33f, -1.28f}, {0.08f, 0.5f, 0.1f}), kPaint);
        b.box(placed({x * 0.62f, -0.12f, 1.96f}, {0.32f, 0.14f, 0.04f}), kLamp);
        b.box(placed({x * 0.7f, -0.1f, -1.96f}, {0.24f, 0.12f, 0.04f}), kTailLamp);
        if (wheels)
            for (float z : {-1.0f, 1.0f}) wheel(b, {x * 0.86f, -0.37f, z * 1.25f}, x);
    }
    b.box(placed({0, -0.45f, 2.0f}, {1.8f, 0.18f, 0.12f}), kTrim);
    b.box(placed({0, -0.45f, -2.0f}, {1.8f, 0.18f, 0.12f}), kTrim);
    b.box(placed({0, -0.05f, 1.5f}, {1.7f, 0.06f, 0.8f}), kTrim);  // the bonnet's bulge
    return b.build();
}

Mesh arrow() {
    MeshBuilder b;
    b.box(placed({0, 0, -0.15f}, {0.35f, 0.35f, 0.7f}), Paint::coated());
    b.prism(placed({0, 0, 0.2f}, {0.5f, 0.3f, 0.5f}, {90, 0, 0}), 4, 0.0f, Paint::coated(1.1f));
    return b.build();
}

}  // namespace

void addVehicleModels() {
    MeshLibrary& library = MeshLibrary::instance();
    library.add("car", car(true));
    library.add("car-body", car(false));
    // Each wheel turns about its own centre, at (+-0.86, -0.37, +-1.25) on the car.
    library.add("car-wheel-left", [] { MeshBuilder b; wheel(b, glm::vec3(0.0f), -1.0f); return b.build(); }());
    library.add("car-wheel-right", [] { MeshBuilder b; wheel(b, glm::vec3(0.0f), 1.0f); return b.build(); }());
    library.add("arrow", arrow());
}

}  // namespace kestravel
