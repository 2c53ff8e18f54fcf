// What the renderer draws and from where: the meshes its render components name, solid boxes of
// unpainted objects, the camera it looks through or the object it follows, and the handedness of
// the view (scene +X must appear on the right).
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/physics/BoxCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/CameraTarget.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SceneView.h"
#include "tests/platform/render/RenderTestWorld.h"

using namespace kestravel;

namespace {

// Where a world point lands in normalised device coordinates; nothing when behind the eye.
std::optional<glm::vec3> project(const View& view, const glm::vec3& point) {
    const glm::vec4 clip = projectionMatrix(view, 16.0f / 9.0f) * viewMatrix(view) * glm::vec4(point, 1.0f);
    // For a perspective view w is the depth in front of the eye. At zero the division below has no
    // result, and a negative w would flip a point behind the eye into the picture.
    if (clip.w <= 0) return std::nullopt;
    return glm::vec3(clip) / clip.w;
}

// Holds for points inside the view volume on all three axes, with z running from -1 to 1 as in
// OpenGL. A point nearer than the near plane or beyond the far one fails just like one off to the
// side.
bool inView(const View& view, const glm::vec3& point) {
    auto p = project(view, point);
    return p && std::abs(p->x) <= 1 && std::abs(p->y) <= 1 && std::abs(p->z) <= 1;
}

// Each test gets its own world, so the meshes found by sceneMeshes are only those the test itself
// created.
class SceneViewTest : public ::testing::Test {
protected:
    // Returns the collider rather than its object, so a caller can go on to make it a trigger or
    // disable it. The position is local to the parent when there is one.
    BoxCollider& box(const std::string& name, glm::vec3 at, GameObject* parent = nullptr) {
        GameObject& o = world.createObject(name, parent);
        o.transform().setLocalPosition(at);
        return *o.addComponent<BoxCollider>();
    }
    World world{renderWorldOptions()};
};

TEST_F(SceneViewTest, DrawsOnlyEnabledSolidBoxesOfActiveObjects) {
    box("solid", {0, 0, 0});
    box("trigger", {1, 0, 0}).setTrigger(true);
    box("disabled", {2, 0, 0}).setEnabled(false);
    GameObject& hidden = world.createObject("hidden");
    // This child is active in itself. Only its parent is switched off, so leaving it out depends
    // on the state of its ancestors.
    box("inHiddenParent", {3, 0, 0}, &hidden);
    hidden.setActive(false);
    box("child", {4, 0, 0}, &world.createObject("shown"));

    // Each box stands at its own x, so the list of x values tells which boxes were drawn: 0 is
    // "solid" and 4 is "child". The comparison also fixes their order.
    std::vector<float> xs;
    for (const MeshDraw& b : sceneMeshes(world)) xs.push_back(b.model[3].x);
    EXPECT_EQ(xs, (std::vector<float>{0, 4}));
}

TEST_F(SceneViewTest, BoxCoversTheColliderInWorldSpace) {
    GameObject& parent = world.createObject("parent");
    parent.transform().setLocalPosition({10, 0, 0});
    parent.transform().setLocalScale({2, 2, 2});
    parent.transform().setLocalRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
    BoxCollider& b = box("child", {0, 1, 0}, &parent);
    b.setSize({1, 2, 3});
    // The collider's centre is (0,1,0) + (0,0,1) = (0,1,1) in the parent's space. Doubled it is
    // (0,2,2), the quarter turn about +Y carries +Z onto +X to give (2,2,0), and the parent's
    // position makes it (12,2,0).
    b.setCenter({0, 0, 1});

    const std::vector<MeshDraw> boxes = sceneMeshes(world);
    ASSERT_EQ(boxes.size(), 1u);
    const glm::mat4& m = boxes[0].model;
    const glm::mat4 expected = parent.transform().localToWorld() * glm::translate(glm::mat4(1), glm::vec3(0, 1, 1)) *
                               glm::scale(glm::mat4(1), glm::vec3(1, 2, 3));
    // The box mesh is a unit cube around its origin, hence corners at plus and minus one half.
    // Comparing moved points checks scale, turn and offset together.
    for (const glm::vec3 corner : {glm::vec3(-0.5f), glm::vec3(0.5f), glm::vec3(0.5f, -0.5f, 0.5f)}) {
        const glm::vec3 got(m * glm::vec4(corner, 1)), want(expected * glm::vec4(corner, 1));
        EXPECT_NEAR(glm::distance(got, want), 0.0f, 1e-4f);
    }
    const glm::vec3 centre(m * glm::vec4(0, 0, 0, 1));
    EXPECT_NEAR(centre.x, 12.0f, 1e-4f) << "the centre offset turns with the parent";
    EXPECT_NEAR(centre.y, 2.0f, 1e-4f);
}

TEST_F(SceneViewTest, RenderComponentsDecideTheLookNeverTheTag) {
    struct Case {
        const char* tag;
        std::optional<std::string> mesh;  // a MeshRenderer of this kind, or none
        // Read only when the row names a mesh, because without one no MeshRenderer is added.
        bool enabled;
        std::string mark;
        std::vector<std::string> drawn;
        glm::vec3 color;
    };
    const glm::vec3 red(0.9f, 0.1f, 0.1f);
    // In the last row a disabled MeshRenderer leaves nothing drawn: the plain box stands in only
    // for an object that has no renderer, not for one whose renderer is off.
    const Case cases[] = {
        {"wolf", std::nullopt, true, "", {"box"}, kUnpaintedColor},
        {"Player", std::nullopt, true, "", {"box"}, kUnpaintedColor},
        {"Untagged", "box", true, "", {"box"}, red},
        {"wolf", "stag", true, "", {"stag"}, red},
        {"wolf", "stag", true, "stag-collar", {"stag", "stag-collar"}, red},
        {"Player", "car", false, "", {}, red},
    };
    for (const Case& c : cases) {
        // A fresh world for each row keeps the objects of earlier rows out of the drawn list.
        World w{renderWorldOptions()};
        GameObject& o = w.createObject(c.tag);
        o.setTag(c.tag);
        o.transform().setLocalPosition({1, 2, 3});
        o.addComponent<BoxCollider>()->setSize({2, 2, 2});
        if (c.mesh) {
            auto* renderer = o.addComponent<MeshRenderer>();
            renderer->mesh = *c.mesh;
            renderer->color = red;
            renderer->mark = c.mark;
            renderer->setEnabled(c.enabled);
        }
        std::vector<std::string> drawn;
        for (const MeshDraw& d : sceneMeshes(w)) {
            drawn.push_back(d.mesh);
            EXPECT_NEAR(glm::distance(d.color, c.color), 0.0f, 1e-5f) << c.tag << " " << d.mesh;
            // A box fills the collider; a modelled kind stands at the object's origin, at its own size.
            const float scale = d.mesh == "box" ? 2.0f : 1.0f;
            // The length of the matrix's first column is the scale along x, so a box on the 2 m
            // collider gives 2 and a modelled kind gives 1.
            EXPECT_NEAR(glm::length(glm::vec3(d.model[0])), scale, 1e-5f) << d.mesh;
            EXPECT_NEAR(glm::distance(glm::vec3(d.model[3]), glm::vec3(1, 2, 3)), 0.0f, 1e-5f) << d.mesh;
        }
        EXPECT_EQ(drawn, c.drawn) << c.tag << " " << c.mesh.value_or("(no MeshRenderer)");
    }
}

TEST_F(SceneViewTest, LooksThroughTheFirstActiveEnabledCamera) {
    // The two unusable cameras are created before "eye" and a usable one after it, so taking
    // simply the first or the last camera would fail.
    GameObject& off = world.createObject("off");
    off.addComponent<Camera>();
    off.setActive(false);
    GameObject& disabled = world.createObject("disabled");
    disabled.addComponent<Camera>()->setEnabled(false);
    GameObject& eye = world.createObject("eye");
    eye.transform().setLocalPosition({1, 2, 3});
    eye.transform().setLocalRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
    eye.addComponent<Camera>()->fieldOfView = 40;
    world.createObject("later").addComponent<Camera>();

    const View v = sceneView(world);
    EXPECT_NEAR(glm::distance(v.eye, glm::vec3(1, 2, 3)), 0.0f, 1e-5f);
    EXPECT_NEAR(glm::distance(v.forward, glm::vec3(1, 0, 0)), 0.0f, 1e-5f) << "a quarter turn about +Y looks along +X";
    EXPECT_FLOAT_EQ(v.fieldOfView, 40);
}

TEST_F(SceneViewTest, WithoutCameraFollowsTheTargetElseFramesTheMeshes) {
    box("a", {-20, 0, 5});
    box("b", {30, 3, 40});
    box("c", {0, 0, -15});
    // This object has no collider and no renderer, so it adds no mesh to frame. Being far outside
    // the boxes, it would pull the eye close only if its tag were followed.
    GameObject& tagged = world.createObject("Tagged");
    tagged.setTag("Player");
    tagged.transform().setLocalPosition({-80, 0, -80});
    const View framing = sceneView(world);
    for (const MeshDraw& b : sceneMeshes(world)) EXPECT_TRUE(inView(framing, glm::vec3(b.model[3]))) << b.model[3].x;
    EXPECT_GT(glm::distance(framing.eye, glm::vec3(-80, 0, -80)), 30.0f) << "a tag alone is not followed";

    GameObject& car = world.createObject("Car");
    car.transform().setLocalPosition({50, 0, 50});
    // With default settings and still no camera in the world, adding this component is enough to
    // switch from framing to following.
    auto* target = car.addComponent<CameraTarget>();
    const View chase = sceneView(world);
    auto p = project(chase, {50, 1, 50});
    ASSERT_TRUE(p);
    EXPECT_NEAR(p->x, 0.0f, 0.05f) << "the target is in the middle of the view";
    EXPECT_LT(glm::distance(chase.eye, glm::vec3(50, 0, 50)), 15.0f);
    EXPECT_LT(glm::dot(chase.eye - glm::vec3(50, 0, 50), glm::vec3(0, 0, 1)), 0.0f) << "seen from behind (it faces +Z)";

    target->distance = 20;
    target->lookAhead = 10;
    const View far = sceneView(world);
    // The car faces +Z, so the distance is measured along -Z: the eye must be at z = 50 - 20 = 30.
    EXPECT_NEAR(glm::dot(far.eye - glm::vec3(50, 0, 50), glm::vec3(0, 0, -1)), 20.0f, 1e-4f);
    // A look-ahead of 10 along +Z from z = 50 puts the aim at z = 60, which must land in the
    // middle both across and up.
    auto ahead = project(far, {50, 1, 60});
    ASSERT_TRUE(ahead);
    EXPECT_NEAR(ahead->x, 0.0f, 0.05f) << "the view aims ahead of the target";
    EXPECT_NEAR(ahead->y, 0.0f, 0.05f);
    target->setEnabled(false);
    EXPECT_GT(glm::distance(sceneView(world).eye, glm::vec3(50, 0, 50)), 30.0f) << "a disabled target is not followed";

    // With no meshes there are no bounds to frame, so the view has to come from a fallback.
    const View empty = framingView({});
    EXPECT_TRUE(inView(empty, {0, 0, 30})) << "an empty scene still shows the ground ahead";
}

TEST(FollowView, CatchesUpAfterItsLagWhateverTheFrameRate) {
    View shown, wanted;
    shown.eye = {0, 2, -8};
    wanted.eye = {4, 2, -8};
    wanted.forward = glm::normalize(glm::vec3(1, 0, 1));
    // The lag is still at its default here, and the wanted view is taken over at once.
    EXPECT_EQ(followView(shown, wanted, 0.016f).eye, wanted.eye) << "no lag: a fixed view";

    wanted.lag = 0.5f;
    EXPECT_EQ(followView(shown, wanted, 0.0f).eye, shown.eye) << "no time, no move (a paused game)";
    const View oneLag = followView(shown, wanted, 0.5f);
    // The gap in x is 4, and a tenth of it remains after one lag: 4 - 0.4 = 3.6.
    EXPECT_NEAR(oneLag.eye.x, 3.6f, 0.05f) << "90% of the way in one lag";
    View stepped = shown;
    // Each step must leave the same share of the remaining gap for the same time, so thirty shares
    // multiply to the tenth left by one long step. A fixed fraction per frame would make the
    // camera faster at higher frame rates.
    for (int frame = 0; frame < 30; ++frame) stepped = followView(stepped, wanted, 0.5f / 30);
    EXPECT_NEAR(stepped.eye.x, oneLag.eye.x, 1e-3f) << "thirty frames take the same path as one";
    // A plain blend of two unit vectors comes out shorter than one, so the heading has to be
    // brought back to unit length.
    EXPECT_NEAR(glm::length(oneLag.forward), 1.0f, 1e-5f);
    EXPECT_GT(glm::dot(oneLag.forward, wanted.forward), glm::dot(shown.forward, wanted.forward)) << "it turns towards the wanted heading";

    // The lag is still 0.5 here. A gap this wide is jumped in a single short frame instead of
    // being closed gradually.
    wanted.eye = {300, 2, 0};
    EXPECT_EQ(followView(shown, wanted, 0.016f).eye, wanted.eye) << "a new level's start is not driven to";
}

TEST_F(SceneViewTest, SceneRightIsScreenRightAndBehindIsNotDrawn) {
    // The default view looks along +Z, which is why the points below have positive z and the one
    // behind has negative z.
    View v;
    v.eye = {0, 0, 0};
    auto right = project(v, {2, 0, 10});
    auto up = project(v, {0, 2, 10});
    ASSERT_TRUE(right && up);
    EXPECT_GT(right->x, 0.0f) << "+X is to the right, as in the scene files' left-handed space";
    EXPECT_GT(up->y, 0.0f);
    EXPECT_FALSE(inView(v, {0, 0, -10}));
    auto near = project(v, {0, 0, 5}), far = project(v, {0, 0, 50});
    ASSERT_TRUE(near && far);
    EXPECT_LT(near->z, far->z) << "depth grows away from the eye";

    // With up parallel to forward their cross product is zero, and normalising that would spread
    // NaN through the matrix.
    v.up = v.forward;  // a degenerate up still gives a usable view
    const glm::mat4 m = viewMatrix(v);
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) EXPECT_TRUE(std::isfinite(m[c][r]));
}

TEST_F(SceneViewTest, SceneFilesFillCameraAndMeshRenderer) {
    WorldOptions o = renderWorldOptions();
    // The folder must be set before the options are moved into the world.
    o.scenesDir = kRenderScenes;
    World scene(std::move(o));
    scene.loadScene("boxes");
    scene.step();
    // These expected values repeat what the "boxes" scene contains, so a change to that scene has
    // to be made here too.
    EXPECT_FLOAT_EQ(scene.find("/Eye")->getComponent<Camera>()->fieldOfView, 50);
    EXPECT_NEAR(scene.find("/RedBox")->getComponent<MeshRenderer>()->color.r, 0.9f, 1e-6f);
    EXPECT_EQ(sceneMeshes(scene).size(), 2u) << "the trigger zone is not drawn";
    EXPECT_NEAR(glm::distance(sceneView(scene).eye, glm::vec3(0, 2, -10)), 0.0f, 1e-5f);
}

}  // namespace
