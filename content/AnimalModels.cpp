// The animals, standing on their origin and facing +Z, sized to their colliders. Their coats take
// the MeshRenderer's colour; eyes, noses, hooves, antlers, horns and tusks keep their own.
#include "content/Models.h"
#include "content/Rig.h"
#include "platform/render/MeshLibrary.h"

namespace kestravel {

namespace {

// Coated paints follow the coat's colour, so one mesh serves an animal in any coat.
const Paint kCoat = Paint::coated();
// Also the wolf's muzzle and the bear's snout.
const Paint kBelly = Paint::coated(1.25f);
const Paint kDark = Paint::coated(0.6f);
// Also the deer's nose, the boar's snout and the foot of every leg that legs() builds.
const Paint kHoof = Paint::fixed({0.12f, 0.10f, 0.09f});
// Also the noses of the wolf and the bear.
const Paint kEye = Paint::fixed({0.05f, 0.05f, 0.05f});
const Paint kAntler = Paint::fixed({0.86f, 0.80f, 0.64f});
// Also the boar's tusks, so a new tail colour changes them too.
const Paint kTail = Paint::fixed({0.95f, 0.93f, 0.88f});
// The target's mark: a collar a player learns to look for, bright against every coat.
const Paint kCollar = Paint::fixed({0.95f, 0.42f, 0.08f});

// Four legs from the ground up to `height`, at +-x, +-z, thicker at the top, each turning at its hip.
void legs(Rig& r, float x, float z, float height, float radius, Paint paint) {
    for (auto [side, sx] : {std::pair{"L", -1.0f}, std::pair{"R", 1.0f}})
        for (auto [end, sz] : {std::pair{"F", 1.0f}, std::pair{"B", -1.0f}}) {
            // All four names share the mesh "leg", which only the first, LegLF, fills, so the legs
            // must stay alike except in position. The joint is at the top: the stag's foot lies at
            // y -0.95 in its leg mesh.
            r.part(std::string("Leg") + side + end, "Body", "leg", {sx * x, height, sz * z});
            // A prism stands on its placed origin and rises along its own Y, so this one starts on
            // the ground and ends at the hip. The 1.4 is the top radius as a multiple of the
            // bottom one.
            r.prism(placed({sx * x, 0, sz * z}, {radius, height, radius}), 6, 1.4f, paint);
            // The hoof must be wider than the leg it wraps: at 12% of the height the leg has grown
            // to 1 + 0.4 * 0.12 = 1.048 radii, just inside the hoof's 1.1.
            r.prism(placed({sx * x, 0, sz * z}, {radius * 1.1f, height * 0.12f, radius * 1.1f}), 6, 1.0f, kHoof);
        }
}

// Places one eye on each side of `at`, which lies on the centre line. It starts no part of its
// own, so call it while "Head" is the current part, or the eyes turn with something else.
void eyes(Rig& r, const glm::vec3& at, float apart, float size) {
    for (float s : {-1.0f, 1.0f}) r.ellipsoid(placed(at + glm::vec3(s * apart, 0, 0), glm::vec3(size)), 3, 5, kEye);
}

// A collar: a short band round the neck at `at`, tilted forward by `tilt` degrees. It is added
// twice: "<kind>-collar" in the whole model's frame, "<kind>-neck-collar" in the neck's.
void collar(const std::string& kind, const glm::vec3& at, float radius, float tilt) {
    // The band starts at `centre` and reaches 0.45 radii along the neck from there, about 0.077
    // for the stag.
    const auto band = [&](const glm::vec3& centre) {
        return MeshBuilder().prism(placed(centre, {radius, radius * 0.45f, radius}, {tilt, 0, 0}), 10, 1.0f, kCollar).build();
    };
    MeshLibrary::instance().add(kind + "-collar", band(at));
    // The joints are those addTo() stored, so the kind's rig must be added first; otherwise this
    // loop finds nothing and the neck's collar is left out. Part frames are shifted but not
    // turned, so the tilt stays the same. The stag's centre becomes (0, 1.42, 0.64) - (0, 1.25,
    // 0.55) = (0, 0.17, 0.09).
    for (const RigJoint& joint : rigJoints(kind))
        if (joint.part == "Neck") MeshLibrary::instance().add(kind + "-neck-collar", band(at - joint.at));
}

// Builds the stag and the doe from one set of numbers. `size` scales about the origin, so the feet
// stay on the ground; every position and length must be scaled by it, while angles and taper
// ratios must not.
Rig deer(bool antlers, float size) {
    Rig r;
    const auto s = [size](glm::vec3 v) { return v * size; };
    r.part("Body", "", "body", s({0, 1.15f, 0}));
    r.ellipsoid(placed(s({0, 1.15f, 0}), s({0.34f, 0.38f, 0.82f})), 6, 10, kCoat);
    // The belly reaches down to 1.02 - 0.28 = 0.74, a little below the body's 0.77, so the paler
    // underside shows.
    r.ellipsoid(placed(s({0, 1.02f, 0.05f}), s({0.28f, 0.28f, 0.62f})), 5, 8, kBelly);
    r.part("Neck", "Body", "neck", s({0, 1.25f, 0.55f}));
    // Leaning 32 degrees, the neck ends at y 1.25 + 0.62 * cos 32 = 1.78 and z 0.55 + 0.62 * sin
    // 32 = 0.88, close to the head's joint. Change its length or tilt and the head must move too.
    r.prism(placed(s({0, 1.25f, 0.55f}), s({0.15f, 0.62f, 0.15f}), {32, 0, 0}), 6, 0.8f, kCoat);
    r.part("Head", "Neck", "head", s({0, 1.76f, 0.86f}));
    r.ellipsoid(placed(s({0, 1.82f, 0.92f}), s({0.13f, 0.14f, 0.28f}), {12, 0, 0}), 5, 8, kCoat);
    r.ellipsoid(placed(s({0, 1.76f, 1.17f}), s({0.06f, 0.06f, 0.06f})), 3, 5, kHoof);
    // eyes() and legs() take plain lengths, which s() cannot scale, so they are multiplied by
    // `size` here.
    eyes(r, s({0, 1.88f, 1.0f}), 0.11f * size, 0.03f * size);
    for (float x : {-1.0f, 1.0f}) r.ellipsoid(placed(s({x * 0.13f, 1.97f, 0.82f}), s({0.1f, 0.04f, 0.05f}), {0, 0, x * 25}), 3, 6, kDark);
    if (antlers) {
        for (float x : {-1.0f, 1.0f}) {
            const glm::vec3 base = s({x * 0.08f, 1.95f, 0.85f});
            // A negative X tilt leans the beam back; the -x in the Z tilt leans each one outward
            // on its own side.
            r.prism(placed(base, s({0.035f, 0.62f, 0.035f}), {-18, 0, -x * 28}), 5, 0.6f, kAntler);
            // The beam's upper end, set by hand rather than computed from the tilt, so it must be
            // changed along with the beam's length or angles.
            const glm::vec3 top = base + s({x * 0.27f, 0.55f, -0.17f});
            r.prism(placed(top, s({0.025f, 0.32f, 0.025f}), {-35, 0, -x * 8}), 5, 0.4f, kAntler);
            // Two tines, a quarter and half of the way from base to top, tilted forward where the
            // beam leans back.
            for (float along : {0.25f, 0.5f})
                r.prism(placed(base + (top - base) * along, s({0.022f, 0.28f, 0.022f}), {38, 0, -x * 12}), 5, 0.4f, kAntler);
        }
    }
    r.part("Tail", "Body", "tail", s({0, 1.36f, -0.78f}));
    r.ellipsoid(placed(s({0, 1.3f, -0.8f}), s({0.07f, 0.1f, 0.06f}), {-30, 0, 0}), 3, 6, kTail);
    // The legs come last because legs() leaves LegRB as the current part. Its mesh is already
    // filled, so a shape added after it would reach the whole model but no part.
    legs(r, 0.2f * size, 0.52f * size, 0.95f * size, 0.06f * size, kCoat);
    return r;
}

Rig wolf() {
    Rig r;
    r.part("Body", "", "body", {0, 0.62f, 0});
    r.ellipsoid(placed({0, 0.62f, 0}, {0.22f, 0.24f, 0.6f}), 6, 10, kCoat);
    r.part("Neck", "Body", "neck", {0, 0.68f, 0.3f});
    r.ellipsoid(placed({0, 0.7f, 0.35f}, {0.25f, 0.26f, 0.3f}), 5, 8, kCoat);
    r.part("Head", "Neck", "head", {0, 0.8f, 0.56f});
    r.ellipsoid(placed({0, 0.82f, 0.66f}, {0.14f, 0.14f, 0.16f}), 5, 8, kCoat);
    // Turned 90 degrees about X, the prism's height runs along +Z, from 0.72 to 0.92, where the
    // nose sits. Scale applies before the turn, so 0.06 becomes the muzzle's vertical radius.
    r.prism(placed({0, 0.78f, 0.72f}, {0.07f, 0.2f, 0.06f}, {90, 0, 0}), 6, 0.6f, kBelly);
    r.ellipsoid(placed({0, 0.79f, 0.93f}, glm::vec3(0.03f)), 3, 5, kEye);
    eyes(r, {0, 0.88f, 0.78f}, 0.07f, 0.02f);
    for (float x : {-1.0f, 1.0f}) r.prism(placed({x * 0.08f, 0.92f, 0.62f}, {0.05f, 0.13f, 0.03f}, {0, 0, -x * 12}), 4, 0.0f, kDark);
    r.part("Tail", "Body", "tail", {0, 0.68f, -0.52f});
    // A tilt beyond 90 degrees points down: at -125 the tail's tip is 0.29 below its root and 0.41
    // behind it.
    r.prism(placed({0, 0.68f, -0.52f}, {0.07f, 0.5f, 0.07f}, {-125, 0, 0}), 6, 0.5f, kDark);
    legs(r, 0.12f, 0.4f, 0.56f, 0.045f, kCoat);
    return r;
}

Rig rabbit() {
    Rig r;
    r.part("Body", "", "body", {0, 0.2f, -0.03f});
    r.ellipsoid(placed({0, 0.2f, -0.03f}, {0.15f, 0.16f, 0.23f}), 5, 8, kCoat);
    r.part("Neck", "Body", "neck", {0, 0.27f, 0.12f});
    r.ellipsoid(placed({0, 0.28f, 0.13f}, {0.07f, 0.07f, 0.07f}), 4, 6, kCoat);
    r.part("Head", "Neck", "head", {0, 0.31f, 0.16f});
    r.ellipsoid(placed({0, 0.34f, 0.19f}, {0.09f, 0.09f, 0.11f}), 4, 8, kCoat);
    for (float x : {-1.0f, 1.0f}) r.ellipsoid(placed({x * 0.04f, 0.5f, 0.15f}, {0.025f, 0.12f, 0.04f}, {-12, 0, -x * 10}), 3, 6, kCoat);
    eyes(r, {0, 0.37f, 0.27f}, 0.055f, 0.015f);
    // A rabbit's legs are its big hind feet and small forepaws, each turning where it meets the body.
    for (auto [side, x] : {std::pair{"L", -1.0f}, std::pair{"R", 1.0f}}) {
        // Left and right share a mesh because each shape is centred on its joint in X; hind and
        // fore differ, so they need one each. The part names match those legs() gives.
        r.part(std::string("Leg") + side + "B", "Body", "hindleg", {x * 0.1f, 0.16f, -0.1f});
        r.ellipsoid(placed({x * 0.1f, 0.09f, -0.1f}, {0.05f, 0.08f, 0.12f}), 3, 6, kCoat);
        r.part(std::string("Leg") + side + "F", "Body", "foreleg", {x * 0.06f, 0.1f, 0.14f});
        r.ellipsoid(placed({x * 0.06f, 0.05f, 0.14f}, {0.03f, 0.05f, 0.04f}), 3, 5, kCoat);
    }
    r.part("Tail", "Body", "tail", {0, 0.25f, -0.24f});
    r.ellipsoid(placed({0, 0.25f, -0.27f}, glm::vec3(0.06f)), 3, 6, kTail);
    return r;
}

Rig rhino() {
    Rig r;
    r.part("Body", "", "body", {0, 1.05f, 0});
    r.ellipsoid(placed({0, 1.05f, 0}, {0.72f, 0.68f, 1.4f}), 6, 10, kCoat);
    r.part("Neck", "Body", "neck", {0, 1.05f, 0.95f});
    r.ellipsoid(placed({0, 1.02f, 1.1f}, {0.5f, 0.52f, 0.42f}), 5, 8, kCoat);
    r.part("Head", "Neck", "head", {0, 1.0f, 1.2f});
    r.ellipsoid(placed({0, 0.95f, 1.45f}, {0.34f, 0.34f, 0.55f}, {15, 0, 0}), 5, 8, kCoat);
    // The front horn leans forward 25 degrees and, with a top radius of 0, comes to a point near y
    // 1.41, z 2.04.
    r.prism(placed({0, 1.0f, 1.85f}, {0.09f, 0.45f, 0.09f}, {25, 0, 0}), 6, 0.0f, kAntler);
    r.prism(placed({0, 1.18f, 1.6f}, {0.06f, 0.22f, 0.06f}, {15, 0, 0}), 6, 0.0f, kAntler);
    eyes(r, {0, 1.12f, 1.45f}, 0.3f, 0.035f);
    for (float x : {-1.0f, 1.0f}) r.prism(placed({x * 0.18f, 1.26f, 1.15f}, {0.07f, 0.16f, 0.04f}), 4, 0.2f, kDark);
    r.part("Tail", "Body", "tail", {0, 1.2f, -1.35f});
    r.prism(placed({0, 1.2f, -1.35f}, {0.04f, 0.35f, 0.04f}, {-150, 0, 0}), 5, 0.6f, kDark);
    // The leg tops at 0.72 lie just inside the body, whose underside is at about 0.68 there, so no
    // gap shows at the hip.
    legs(r, 0.42f, 0.85f, 0.72f, 0.17f, kCoat);
    return r;
}

Rig boar() {
    Rig r;
    r.part("Body", "", "body", {0, 0.55f, 0});
    r.ellipsoid(placed({0, 0.55f, 0}, {0.3f, 0.34f, 0.6f}), 6, 10, kCoat);
    r.ellipsoid(placed({0, 0.72f, 0.1f}, {0.18f, 0.1f, 0.5f}), 3, 6, kDark);  // the bristled back
    r.part("Neck", "Body", "neck", {0, 0.56f, 0.4f});
    r.ellipsoid(placed({0, 0.56f, 0.45f}, {0.22f, 0.24f, 0.18f}), 4, 8, kCoat);
    r.part("Head", "Neck", "head", {0, 0.54f, 0.5f});
    // The head starts at z 0.45, behind its joint at 0.5 and inside the neck, so the two stay
    // joined as it turns. The 95-degree tilt points it forward and slightly down.
    r.prism(placed({0, 0.52f, 0.45f}, {0.2f, 0.45f, 0.2f}, {95, 0, 0}), 6, 0.45f, kCoat);
    // A short disc over the end of the head, which tapers to 0.2 * 0.45 = 0.09, just under the
    // disc's 0.1 half-width.
    r.prism(placed({0, 0.49f, 0.88f}, {0.1f, 0.05f, 0.08f}, {90, 0, 0}), 6, 1.0f, kHoof);
    for (float x : {-1.0f, 1.0f}) {
        r.prism(placed({x * 0.09f, 0.45f, 0.78f}, {0.02f, 0.14f, 0.02f}, {-20, 0, -x * 20}), 4, 0.0f, kTail);
        r.prism(placed({x * 0.1f, 0.74f, 0.55f}, {0.05f, 0.12f, 0.03f}, {-20, 0, -x * 15}), 4, 0.0f, kDark);
    }
    eyes(r, {0, 0.62f, 0.7f}, 0.1f, 0.02f);
    r.part("Tail", "Body", "tail", {0, 0.62f, -0.56f});
    r.prism(placed({0, 0.62f, -0.56f}, {0.025f, 0.22f, 0.025f}, {-150, 0, 0}), 4, 0.5f, kDark);
    legs(r, 0.16f, 0.38f, 0.32f, 0.05f, kCoat);
    return r;
}

Rig bear() {
    Rig r;
    r.part("Body", "", "body", {0, 0.95f, 0});
    r.ellipsoid(placed({0, 0.95f, 0}, {0.55f, 0.55f, 0.95f}), 6, 10, kCoat);
    r.part("Neck", "Body", "neck", {0, 1.1f, 0.45f});
    r.ellipsoid(placed({0, 1.15f, 0.5f}, {0.5f, 0.45f, 0.45f}), 5, 8, kCoat);  // the shoulder hump
    r.part("Head", "Neck", "head", {0, 1.15f, 0.8f});
    r.ellipsoid(placed({0, 1.15f, 1.0f}, glm::vec3(0.3f)), 5, 8, kCoat);
    r.ellipsoid(placed({0, 1.07f, 1.27f}, {0.13f, 0.11f, 0.14f}), 4, 6, kBelly);
    r.ellipsoid(placed({0, 1.1f, 1.4f}, glm::vec3(0.04f)), 3, 5, kEye);
    eyes(r, {0, 1.24f, 1.22f}, 0.12f, 0.03f);
    for (float x : {-1.0f, 1.0f}) r.ellipsoid(placed({x * 0.2f, 1.42f, 0.95f}, {0.08f, 0.08f, 0.04f}), 3, 6, kCoat);
    r.part("Tail", "Body", "tail", {0, 1.05f, -0.92f});
    r.ellipsoid(placed({0, 1.05f, -0.95f}, glm::vec3(0.09f)), 3, 6, kCoat);
    // As on the rhino, the leg tops must end inside the body: 0.72 against an underside of about
    // 0.67 at that spot.
    legs(r, 0.32f, 0.6f, 0.72f, 0.14f, kCoat);
    return r;
}

// A large bird gliding: origin at its middle, wings spread along X and beating at the shoulder.
Rig bird() {
    Rig r;
    r.part("Body", "", "body", {0, 0, 0});
    r.ellipsoid(placed({0, 0, 0}, {0.18f, 0.16f, 0.5f}), 5, 8, kCoat);
    // The bird has no "Neck" part, so the head hangs on the body and collar() would find no joint
    // for a neck band.
    r.part("Head", "Body", "head", {0, 0.04f, 0.42f});
    r.ellipsoid(placed({0, 0.05f, 0.5f}, glm::vec3(0.11f)), 4, 6, Paint::fixed({0.92f, 0.9f, 0.85f}));
    r.prism(placed({0, 0.04f, 0.58f}, {0.04f, 0.14f, 0.04f}, {100, 0, 0}), 4, 0.0f, Paint::fixed({0.95f, 0.75f, 0.15f}));
    for (auto [side, x] : {std::pair{"L", -1.0f}, std::pair{"R", 1.0f}}) {
        // Each wing has its own mesh, "wingl" or "wingr": they are mirror images, so a shared mesh
        // would draw one of them on the wrong side.
        r.part(std::string("Wing") + side, "Body", std::string("wing") + (x < 0 ? "l" : "r"), {x * 0.12f, 0.05f, 0.02f});
        r.box(placed({x * 0.75f, 0.05f, 0.02f}, {1.3f, 0.04f, 0.42f}, {0, 0, x * 8}), kCoat);
        // The outer panel begins near x 1.31, inside the inner panel's end at about 1.39, so the
        // wing has no break. The signs on x raise both tips and sweep them back.
        r.box(placed({x * 1.65f, 0.18f, -0.05f}, {0.7f, 0.03f, 0.3f}, {0, x * 10, x * 14}), kDark);
    }
    r.part("Tail", "Body", "tail", {0, 0, -0.45f});
    r.box(placed({0, 0, -0.6f}, {0.36f, 0.03f, 0.3f}), kDark);
    return r;
}

}  // namespace

// Adds every rig before the collars, because collar() looks up the neck joint that addTo()
// records.
void addAnimalModels() {
    deer(true, 1.0f).addTo("stag");
    deer(false, 0.9f).addTo("doe");
    wolf().addTo("wolf");
    rabbit().addTo("rabbit");
    rhino().addTo("rhino");
    boar().addTo("boar");
    bear().addTo("bear");
    bird().addTo("bird");
    // The tilt follows the neck: 32 matches the deer's neck prism, while low, forward necks need
    // values near 90 to stand the ring upright.
    collar("stag", {0, 1.42f, 0.64f}, 0.17f, 32);
    // The stag's collar times the doe's 0.9, rounded: 1.42 becomes 1.28 and 0.17 becomes 0.15.
    // Change the two together.
    collar("doe", {0, 1.28f, 0.58f}, 0.15f, 32);
    collar("wolf", {0, 0.72f, 0.5f}, 0.2f, 70);
    collar("rabbit", {0, 0.26f, 0.15f}, 0.1f, 60);
    collar("rhino", {0, 0.9f, 1.12f}, 0.42f, 75);
    collar("boar", {0, 0.52f, 0.5f}, 0.22f, 95);
    collar("bear", {0, 1.1f, 0.82f}, 0.3f, 80);
}

}  // namespace kestravel
