// The landscapes' scenery, standing on its origin, in its own colours: jungle palms, broadleaf
// trees and bushes; snow pines, snowy firs, bare birches and snowy bushes; rocks, huts and fence
// lengths for both.
#include <cmath>

#include "content/Models.h"
#include "platform/render/MeshLibrary.h"

namespace kestravel {

namespace {

const Paint kBark = Paint::fixed({0.36f, 0.25f, 0.16f});
const Paint kPalmBark = Paint::fixed({0.5f, 0.4f, 0.27f});
const Paint kLeaf = Paint::fixed({0.2f, 0.45f, 0.14f});
const Paint kDeepLeaf = Paint::fixed({0.13f, 0.34f, 0.1f});
const Paint kNeedle = Paint::fixed({0.12f, 0.27f, 0.17f});
const Paint kSnow = Paint::fixed({0.93f, 0.95f, 0.98f});
const Paint kBirch = Paint::fixed({0.88f, 0.86f, 0.8f});
const Paint kStone = Paint::fixed({0.5f, 0.49f, 0.47f});
const Paint kPlank = Paint::fixed({0.5f, 0.36f, 0.22f});
const Paint kThatch = Paint::fixed({0.66f, 0.55f, 0.3f});
const Paint kDoor = Paint::fixed({0.2f, 0.14f, 0.09f});

// The trunk curves by stacking three straight segments, each leaning further than the one below:
// 6, 11, then 16 degrees.
Mesh palm() {
    MeshBuilder b;
    glm::vec3 at(0.0f);
    for (int i = 0; i < 3; ++i) {
        const float lean = 6.0f + 5.0f * float(i);
        // The 0.85 taper makes the segments meet: 0.2 * 0.85 = 0.17, the next one's radius, and
        // 0.17 * 0.85 is about 0.14, the last one's.
        b.prism(placed(at, {0.2f - 0.03f * float(i), 2.9f, 0.2f - 0.03f * float(i)}, {lean, 0, 0}), 6, 0.85f, kPalmBark);
        // Moves to the tip of the segment just placed, where the next begins. After three, `at` is
        // the crown, near y 8.5, z 1.7.
        at += glm::vec3(0, 2.9f * std::cos(glm::radians(lean)), 2.9f * std::sin(glm::radians(lean)));
    }
    for (int i = 0; i < 7; ++i) {
        // The right-hand matrix below lays a frond outward along +Z, drooping 25 degrees; the
        // left-hand one then turns it about the crown. Reversing the product would break the ring.
        const float turn = float(i) * 360.0f / 7.0f;
        // Fronds are flat boxes: a palm stands by the hundred, so each costs few faces.
        b.box(placed(at, glm::vec3(1.0f), {0, turn, 0}) * placed({0, -0.3f, 1.5f}, {0.6f, 0.05f, 3.0f}, {25, 0, 0}), i % 2 ? kLeaf : kDeepLeaf);
    }
    return b.build();
}

Mesh broadleaf() {
    MeshBuilder b;
    b.prism(placed({0, 0, 0}, {0.3f, 3.4f, 0.3f}), 7, 0.7f, kBark);
    // The crown reaches down to 4.6 - 1.9 = 2.7, so it hides the trunk's top at 3.4.
    b.ellipsoid(placed({0, 4.6f, 0}, {2.4f, 1.9f, 2.4f}), 4, 7, kLeaf);
    b.ellipsoid(placed({1.2f, 4.0f, 0.6f}, {1.5f, 1.2f, 1.5f}), 3, 6, kDeepLeaf);
    b.ellipsoid(placed({-1.0f, 4.2f, -0.8f}, {1.6f, 1.3f, 1.5f}), 3, 6, kDeepLeaf);
    return b.build();
}

Mesh pine(bool snowy) {
    MeshBuilder b;
    b.prism(placed({0, 0, 0}, {0.22f, 2.0f, 0.22f}), 6, 0.8f, kBark);
    // Tiers start at y 1.4, 3.0 and 4.6 and are 2.4 tall, so each overlaps the next by 0.8.
    for (int i = 0; i < 3; ++i) {
        const float y = 1.4f + 1.6f * float(i), r = 2.0f - 0.5f * float(i);
        b.prism(placed({0, y, 0}, {r, 2.4f, r}), 7, 0.0f, kNeedle);
        // The snow must stay just outside the needles: 1.0 up, the tier has narrowed to 0.58 r
        // against the snow's 0.6 r, and the snow's tip is 0.05 higher.
        if (snowy) b.prism(placed({0, y + 1.0f, 0}, {r * 0.6f, 1.45f, r * 0.6f}), 7, 0.0f, kSnow);
    }
    return b.build();
}

Mesh birch() {
    MeshBuilder b;
    b.prism(placed({0, 0, 0}, {0.14f, 6.0f, 0.14f}), 6, 0.5f, kBirch);
    // Branches start at 2.6, 3.4, 4.2 and 5.0, all below the trunk's top at 6.
    for (int i = 0; i < 4; ++i)
        b.prism(placed({0, 2.6f + 0.8f * float(i), 0}, {0.05f, 1.6f, 0.05f}, {40, float(i) * 95, 0}), 5, 0.3f, kBirch);
    return b.build();
}

// `leaf` colours the main mound and `top` the two side ones. All three dip below y 0, so no gap
// shows on slightly uneven ground.
Mesh bush(Paint leaf, Paint top) {
    MeshBuilder b;
    b.ellipsoid(placed({0, 0.45f, 0}, {0.9f, 0.6f, 0.8f}), 3, 6, leaf);
    b.ellipsoid(placed({0.55f, 0.35f, 0.3f}, {0.55f, 0.45f, 0.5f}), 3, 6, top);
    b.ellipsoid(placed({-0.5f, 0.4f, -0.25f}, {0.6f, 0.5f, 0.55f}), 3, 6, top);
    return b.build();
}

Mesh rock() {
    MeshBuilder b;
    b.ellipsoid(placed({0, 0.2f, 0}, {1.1f, 0.7f, 0.9f}, {0, 20, 8}), 3, 5, kStone);
    b.ellipsoid(placed({0.7f, 0.1f, 0.4f}, {0.5f, 0.4f, 0.45f}, {0, 50, 0}), 3, 5, kStone);
    return b.build();
}

Mesh hut(Paint roof) {
    MeshBuilder b;
    b.box(placed({0, 1.1f, 0}, {3.2f, 2.2f, 2.6f}), kPlank);
    // The roof's base sits on the walls' top, 1.1 + 2.2 / 2 = 2.2.
    b.prism(placed({0, 2.2f, 0}, {2.6f, 1.6f, 2.3f}, {0, 45, 0}), 4, 0.0f, roof);
    // The door spans z 1.29 to 1.33, so its face stands 0.03 in front of the wall at 1.3 and does
    // not flicker against it.
    b.box(placed({0, 0.8f, 1.31f}, {0.8f, 1.6f, 0.04f}), kDoor);
    return b.build();
}

// Four metres of fence along X: three posts and two rails.
Mesh fence() {
    MeshBuilder b;
    for (float x : {-2.0f, 0.0f, 2.0f}) b.box(placed({x, 0.6f, 0}, {0.14f, 1.2f, 0.14f}), kPlank);
    // Rails end at x +-2.05, inside the end posts, which reach 2.07.
    for (float y : {0.45f, 0.95f}) b.box(placed({0, y, 0}, {4.1f, 0.1f, 0.06f}), kPlank);
    return b.build();
}

}  // namespace

void addSceneryModels() {
    MeshLibrary& library = MeshLibrary::instance();
    library.add("palm", palm());
    library.add("broadleaf", broadleaf());
    library.add("jungle-bush", bush(kLeaf, kDeepLeaf));
    library.add("pine", pine(false));
    library.add("snowy-pine", pine(true));
    library.add("birch", birch());
    library.add("snowy-bush", bush(kNeedle, kSnow));
    library.add("rock", rock());
    library.add("hut", hut(kThatch));
    library.add("snowy-hut", hut(kSnow));
    library.add("fence", fence());
}

}  // namespace kestravel
