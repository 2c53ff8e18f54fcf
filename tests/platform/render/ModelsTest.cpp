// The game's models as the renderer gets them: every part a closed solid with its faces turned
// outward (or a sheet seen from above), standing where its object stands and about the size of
// its collider.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <tuple>

#include <nlohmann/json.hpp>

#include "content/Models.h"
#include "content/Rig.h"
#include "platform/render/MeshLibrary.h"

using namespace kestravel;

namespace {

using Key = std::tuple<long, long, long>;

// Compares positions in steps of 1/10000, so corners stored several times, or differing by
// rounding, count as one point: 0.5 and 0.50001 both become 5000.
Key keyOf(const glm::vec3& p) {
    return {std::lround(p.x * 1e4f), std::lround(p.y * 1e4f), std::lround(p.z * 1e4f)};
}

// Each directed edge of a closed surface is matched by the same edge walked the other way.
bool isClosed(const Mesh& mesh, const Mesh::Part& part) {
    // A walk from a to b adds one to {a, b} and takes one from {b, a}, so a neighbour walking the
    // shared edge from b to a brings both back to zero. A border edge, or two neighbours wound the
    // same way, leaves a balance. An edge whose ends round to the same point cancels itself.
    std::map<std::pair<Key, Key>, int> edges;
    for (uint32_t i = part.firstIndex; i < part.firstIndex + part.indexCount; i += 3)
        for (int e = 0; e < 3; ++e) {
            const Key a = keyOf(mesh.vertices[mesh.indices[i + e]].position);
            const Key b = keyOf(mesh.vertices[mesh.indices[i + (e + 1) % 3]].position);
            ++edges[{a, b}];
            --edges[{b, a}];
        }
    for (const auto& [edge, balance] : edges)
        if (balance != 0) return false;
    return true;
}

// Positive for a closed surface whose faces turn outward (the divergence theorem).
float signedVolume(const Mesh& mesh, const Mesh::Part& part) {
    float volume = 0;
    for (uint32_t i = part.firstIndex; i < part.firstIndex + part.indexCount; i += 3) {
        const glm::vec3 a = mesh.vertices[mesh.indices[i]].position, b = mesh.vertices[mesh.indices[i + 1]].position,
                        c = mesh.vertices[mesh.indices[i + 2]].position;
        // Each triangle forms a tetrahedron with the origin, counted negative when the triangle
        // faces the origin. Corners (1,0,0), (0,1,0), (0,0,1) add 1/6; swapping two of them adds
        // -1/6. The sum is the enclosed volume only if the surface has no hole, so it is asked of
        // closed parts alone.
        volume += glm::dot(a, glm::cross(b, c)) / 6.0f;
    }
    return volume;
}

class ModelsTest : public ::testing::Test {
protected:
    // Runs once before the suite's first test, so the tests can look models up in the shared
    // library without registering them again.
    static void SetUpTestSuite() { registerModels(); }
};

TEST_F(ModelsTest, EveryPartIsClosedWithOutwardFacesAndNormalsThatMatchItsWinding) {
    const MeshLibrary& library = MeshLibrary::instance();
    ASSERT_GE(library.kinds().size(), 30u);
    for (const std::string& kind : library.kinds()) {
        const Mesh& mesh = *library.find(kind);
        ASSERT_FALSE(mesh.parts.empty()) << kind;
        // Lets the triangle loop below read i + 1 and i + 2 without passing the end.
        ASSERT_EQ(mesh.indices.size() % 3, 0u) << kind;
        for (size_t p = 0; p < mesh.parts.size(); ++p) {
            const Mesh::Part& part = mesh.parts[p];
            // An open sheet has border edges without a partner and encloses no volume, so both
            // checks would be meaningless for it. Its triangles still go through the normal check
            // below.
            if (!part.closed) continue;
            EXPECT_TRUE(isClosed(mesh, part)) << kind << " part " << p << " has a hole";
            EXPECT_GT(signedVolume(mesh, part), 0.0f) << kind << " part " << p << " is turned inside out";
        }
        for (size_t i = 0; i < mesh.indices.size(); i += 3) {
            const MeshVertex &a = mesh.vertices[mesh.indices[i]], &b = mesh.vertices[mesh.indices[i + 1]],
                             &c = mesh.vertices[mesh.indices[i + 2]];
            const glm::vec3 winding = glm::cross(b.position - a.position, c.position - a.position);
            // The cross product's length is twice the triangle's area. A triangle with two equal
            // corners gives zero, which can't be normalized into a direction to compare.
            if (glm::length(winding) < 1e-9f) continue;
            // A cosine of 0.99 allows about 8 degrees between the face and the normal of its first
            // corner.
            ASSERT_GT(glm::dot(glm::normalize(winding), a.normal), 0.99f) << kind << " triangle " << i / 3;
            // The length needs its own check: an overlong normal could pass the dot product above
            // while pointing well away from the face.
            ASSERT_NEAR(glm::length(a.normal), 1.0f, 1e-4f) << kind;
        }
        for (const MeshVertex& v : mesh.vertices) {
            // The stored bounds must contain every vertex; this does not show that they are tight.
            ASSERT_TRUE(glm::all(glm::greaterThanEqual(v.position, mesh.lo - 1e-5f))) << kind;
            ASSERT_TRUE(glm::all(glm::lessThanEqual(v.position, mesh.hi + 1e-5f))) << kind;
        }
    }
}

TEST_F(ModelsTest, OpenSheetsFaceUp) {
    const Mesh& ground = *MeshLibrary::instance().find("ground");
    for (const Mesh::Part& part : ground.parts) EXPECT_FALSE(part.closed);
    // A cosine above 0.999 keeps the normal within about 2.6 degrees of straight up.
    for (const MeshVertex& v : ground.vertices) EXPECT_GT(v.normal.y, 0.999f);
    EXPECT_FLOAT_EQ(ground.hi.x - ground.lo.x, 1.0f);
}

TEST_F(ModelsTest, ModelsStandOnTheirOriginAtAboutTheirCollidersSize) {
    struct Case {
        const char* kind;
        glm::vec3 collider;  // the prefab's box, standing on the origin; for the car, centred on it
        bool centred;
        glm::vec3 front;  // the colour of what is at the front: eyes, headlamps
    };
    const glm::vec3 eye(0.05f), lamp(1.0f, 0.95f, 0.75f);
    const Case cases[] = {
        {"stag", {1.0f, 2.0f, 2.0f}, false, eye}, {"wolf", {0.8f, 1.0f, 1.6f}, false, eye},
        {"rabbit", {0.5f, 0.5f, 0.7f}, false, eye}, {"rhino", {1.6f, 1.8f, 3.2f}, false, eye},
        {"car", {2.0f, 1.5f, 4.0f}, true, lamp},
    };
    for (const Case& c : cases) {
        const Mesh& mesh = *MeshLibrary::instance().find(c.kind);
        const glm::vec3 size = mesh.hi - mesh.lo;
        // The car's origin is the middle of its box, so its lowest point belongs at -1.5 / 2 =
        // -0.75; the animals' belongs at 0.
        const float floor = c.centred ? -c.collider.y / 2 : 0.0f;
        EXPECT_NEAR(mesh.lo.y, floor, 0.05f) << c.kind << " stands on the bottom of its box";
        // The limits scale with the box: the stag, 1 wide and 2 high, may measure 0.4 to 1.3
        // across and 1.2 to 3 in height.
        EXPECT_GT(size.x, 0.4f * c.collider.x) << c.kind << " is slimmer than its box, not a stick";
        EXPECT_LT(size.x, 1.3f * c.collider.x) << c.kind;
        EXPECT_GT(size.z, 0.7f * c.collider.z) << c.kind;
        EXPECT_LT(size.z, 1.3f * c.collider.z) << c.kind;
        EXPECT_GT(size.y, 0.6f * c.collider.y) << c.kind;
        EXPECT_LT(size.y, 1.5f * c.collider.y) << c.kind << " (antlers may rise above the box)";
        float frontZ = 0;
        int fronts = 0;
        // Averages z over the vertices in the front colour, leaving out those with a non-zero
        // coat. A model turned to face -Z would bring the mean below zero and fail.
        for (const MeshVertex& v : mesh.vertices)
            if (glm::distance(v.color, c.front) < 1e-3f && v.coat == 0) frontZ += v.position.z, ++fronts;
        ASSERT_GT(fronts, 0) << c.kind;
        EXPECT_GT(frontZ / float(fronts), 0.25f * mesh.hi.z) << c.kind << " faces +Z";
    }
    const Mesh& arrow = *MeshLibrary::instance().find("arrow");
    EXPECT_NEAR(arrow.hi.z, 0.5f, 1e-4f);
    EXPECT_NEAR(arrow.lo.z, -0.5f, 1e-4f);
    // The bounds alone would also fit an arrow turned round; requiring the vertices at the +Z end
    // to lie on the axis shows that it is the point.
    for (const MeshVertex& v : arrow.vertices)
        if (v.position.z > 0.49f) {
            EXPECT_LT(glm::length(glm::vec2(v.position.x, v.position.y)), 1e-4f) << "the arrow's tip points along +Z";
        }
}

// The prefabs' part objects are written by the scene script; a part standing off its joint would
// turn about the wrong point, and a mesh name off by a letter would leave the part undrawn.
TEST_F(ModelsTest, EveryRiggedPrefabStandsItsPartsOnTheModelsJointsAndDrawsThemWithItsParts) {
    struct Case {
        const char* kind;
        const char* prefab;
        const char* holder;  // the child that holds the model, if not the animal's object
        // True when the Neck part must name a second mesh in its "mark" field; elsewhere the mark
        // must be empty.
        bool collared;
    };
    // Model and prefab names are separate because they differ: "stag" serves two prefabs, and
    // "deer" is drawn with the "doe" model.
    const Case cases[] = {
        {"stag", "stag", "", true},   {"wolf", "wolf", "", true},          {"rabbit", "rabbit", "", true},
        {"rhino", "rhino", "", true}, {"stag", "grazing-stag", "", false}, {"doe", "deer", "", false},
        {"boar", "wanderer", "Model", false}, {"bear", "attacker", "", false},
    };
    using Json = nlohmann::json;
    // Returns a pointer into the parsed prefab, valid while that lives, or null if no direct child
    // has the name.
    const auto child = [](const Json& parent, const std::string& name) -> const Json* {
        if (!parent.contains("children")) return nullptr;
        for (const Json& c : parent["children"])
            if (c.value("name", "") == name) return &c;
        return nullptr;
    };
    const auto position = [](const Json& o) {
        const Json p = o.value("position", Json::array({0, 0, 0}));
        return glm::vec3(p[0].get<float>(), p[1].get<float>(), p[2].get<float>());
    };
    for (const Case& c : cases) {
        std::ifstream file(std::string(KESTRAVEL_SOURCE_DIR "/scenes/prefabs/") + c.prefab + ".json");
        const Json prefab = Json::parse(file);
        const Json* root = *c.holder ? child(prefab, c.holder) : &prefab;
        ASSERT_NE(root, nullptr) << c.prefab;
        const std::vector<RigJoint>& joints = rigJoints(c.kind);
        ASSERT_GE(joints.size(), 8u) << c.kind << ": body, neck, head, tail and four legs";
        for (const RigJoint& joint : joints) {
            // Walk down from the animal to the part, adding the positions on the way.
            std::vector<std::string> path{joint.part};
            // Climbs from the part to the joint without a parent, putting each name in front. If
            // Head hangs on Neck and Neck on Body, the path reads Body, Neck, Head.
            for (std::string up = joint.parent; !up.empty();) {
                path.insert(path.begin(), up);
                const auto parent = std::find_if(joints.begin(), joints.end(), [&](const RigJoint& j) { return j.part == up; });
                up = parent->parent;
            }
            const Json* at = root;
            glm::vec3 sum(0.0f);
            for (const std::string& name : path) {
                at = child(*at, name);
                ASSERT_NE(at, nullptr) << c.prefab << " has no " << name;
                // The root's own position is left out, so the sum is measured from the model's
                // origin, as joint.at is. Only positions are added: a rotation or scale on the way
                // would not be seen.
                sum += position(*at);
            }
            EXPECT_LT(glm::distance(sum, joint.at), 0.011f) << c.prefab << " " << joint.part << " stands off its joint";
            // The component that names the mesh has to be the part's first.
            const Json& fields = (*at)["components"][0]["fields"];
            const std::string mesh = fields["mesh"];
            EXPECT_EQ(mesh, std::string(c.kind) + "-" + joint.mesh) << c.prefab << " " << joint.part;
            EXPECT_NE(MeshLibrary::instance().find(mesh), nullptr) << mesh;
            const std::string mark = fields.value("mark", "");
            // Both sides are true when no mark is expected, so a missing collar and a stray one
            // both fail.
            EXPECT_EQ(mark.empty(), !(c.collared && joint.part == "Neck")) << c.prefab << " " << joint.part;
            if (!mark.empty()) {
                EXPECT_NE(MeshLibrary::instance().find(mark), nullptr) << mark;
            }
        }
    }
}

}  // namespace
