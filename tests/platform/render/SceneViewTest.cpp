// What the renderer draws and from where: solid active boxes with their colours, the camera it
// looks through, and the handedness of the view (scene +X must appear on the right).
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/physics/BoxCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SceneView.h"
#include "tests/platform/render/RenderTestWorld.h"

namespace {

// Where a world point lands in normalised device coordinates; nothing when behind the eye.
std::optional<glm::vec3> project(const View& view, const glm::vec3& point) {
    const glm::vec4 clip = projectionMatrix(view, 16.0f / 9.0f) * viewMatrix(view) * glm::vec4(point, 1.0f);
    if (clip.w <= 0) return std::nullopt;
    return glm::vec3(clip) / clip.w;
}

bool inView(const View& view, const glm::vec3& point) {
    auto p = project(view, point);
    return p && std::abs(p->x) <= 1 && std::abs(p->y) <= 1 && std::abs(p->z) <= 1;
}

class SceneViewTest : public ::testing::Test {
protected:
    BoxCollider& box(const std::string& name, glm::vec3 at, GameObject* parent = nullptr) {
        GameObject& o = world.createObject(name, parent);
        o.transform().localPosition = at;
        return *o.addComponent<BoxCollider>();
    }
    World world{renderWorldOptions()};
};

TEST_F(SceneViewTest, DrawsOnlyEnabledSolidBoxesOfActiveObjects) {
    box("solid", {0, 0, 0});
    box("trigger", {1, 0, 0}).isTrigger = true;
    box("disabled", {2, 0, 0}).setEnabled(false);
    GameObject& hidden = world.createObject("hidden");
    box("inHiddenParent", {3, 0, 0}, &hidden);
    hidden.setActive(false);
    box("child", {4, 0, 0}, &world.createObject("shown"));

    std::vector<float> xs;
    for (const BoxDraw& b : sceneBoxes(world)) xs.push_back(b.model[3].x);
    EXPECT_EQ(xs, (std::vector<float>{0, 4}));
}

TEST_F(SceneViewTest, BoxCoversTheColliderInWorldSpace) {
    GameObject& parent = world.createObject("parent");
    parent.transform().localPosition = {10, 0, 0};
    parent.transform().localScale = {2, 2, 2};
    parent.transform().localRotation = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
    BoxCollider& b = box("child", {0, 1, 0}, &parent);
    b.size = {1, 2, 3};
    b.center = {0, 0, 1};

    const std::vector<BoxDraw> boxes = sceneBoxes(world);
    ASSERT_EQ(boxes.size(), 1u);
    const glm::mat4& m = boxes[0].model;
    const glm::mat4 expected = parent.transform().localToWorld() * glm::translate(glm::mat4(1), glm::vec3(0, 1, 1)) *
                               glm::scale(glm::mat4(1), glm::vec3(1, 2, 3));
    for (const glm::vec3 corner : {glm::vec3(-0.5f), glm::vec3(0.5f), glm::vec3(0.5f, -0.5f, 0.5f)}) {
        const glm::vec3 got(m * glm::vec4(corner, 1)), want(expected * glm::vec4(corner, 1));
        EXPECT_NEAR(glm::distance(got, want), 0.0f, 1e-4f);
    }
    const glm::vec3 centre(m * glm::vec4(0, 0, 0, 1));
    EXPECT_NEAR(centre.x, 12.0f, 1e-4f) << "the centre offset turns with the parent";
    EXPECT_NEAR(centre.y, 2.0f, 1e-4f);
}

TEST_F(SceneViewTest, ColourComesFromMeshRendererElseTag) {
    struct Case {
        const char* tag;
        std::optional<glm::vec3> mesh;
        glm::vec3 color;
    };
    const glm::vec3 red(0.9f, 0.1f, 0.1f);
    const glm::vec3 grey(0.6f);
    const Case cases[] = {
        {"wolf", std::nullopt, {0.45f, 0.30f, 0.16f}},
        {"Player", std::nullopt, {0.20f, 0.40f, 0.85f}},
        {"Untagged", std::nullopt, grey},
        {"Animal", std::nullopt, grey},
        {"wolf", red, red},
        {"Player", red, red},
    };
    for (const Case& c : cases) {
        GameObject& o = world.createObject(c.tag);
        o.setTag(c.tag);
        if (c.mesh) o.addComponent<MeshRenderer>()->color = *c.mesh;
        const glm::vec3 got = boxColor(o);
        EXPECT_NEAR(glm::distance(got, c.color), 0.0f, 1e-5f) << c.tag << (c.mesh ? " with a MeshRenderer" : "");
    }
}

TEST_F(SceneViewTest, LooksThroughTheFirstActiveEnabledCamera) {
    GameObject& off = world.createObject("off");
    off.addComponent<Camera>();
    off.setActive(false);
    GameObject& disabled = world.createObject("disabled");
    disabled.addComponent<Camera>()->setEnabled(false);
    GameObject& eye = world.createObject("eye");
    eye.transform().localPosition = {1, 2, 3};
    eye.transform().localRotation = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
    eye.addComponent<Camera>()->fieldOfView = 40;
    world.createObject("later").addComponent<Camera>();

    const View v = sceneView(world);
    EXPECT_NEAR(glm::distance(v.eye, glm::vec3(1, 2, 3)), 0.0f, 1e-5f);
    EXPECT_NEAR(glm::distance(v.forward, glm::vec3(1, 0, 0)), 0.0f, 1e-5f) << "a quarter turn about +Y looks along +X";
    EXPECT_FLOAT_EQ(v.fieldOfView, 40);
}

TEST_F(SceneViewTest, WithoutCameraFollowsThePlayerElseFramesTheBoxes) {
    box("a", {-20, 0, 5});
    box("b", {30, 3, 40});
    box("c", {0, 0, -15});
    const View framing = sceneView(world);
    for (const BoxDraw& b : sceneBoxes(world)) EXPECT_TRUE(inView(framing, glm::vec3(b.model[3]))) << b.model[3].x;

    GameObject& car = world.createObject("Car");
    car.setTag("Player");
    car.transform().localPosition = {50, 0, 50};
    const View chase = sceneView(world);
    auto p = project(chase, {50, 1, 50});
    ASSERT_TRUE(p);
    EXPECT_NEAR(p->x, 0.0f, 0.05f) << "the player is in the middle of the view";
    EXPECT_LT(glm::distance(chase.eye, glm::vec3(50, 0, 50)), 15.0f);
    EXPECT_LT(glm::dot(chase.eye - glm::vec3(50, 0, 50), glm::vec3(0, 0, 1)), 0.0f) << "seen from behind (it faces +Z)";

    const View empty = framingView({});
    EXPECT_TRUE(inView(empty, {0, 0, 30})) << "an empty scene still shows the ground ahead";
}

TEST_F(SceneViewTest, SceneRightIsScreenRightAndBehindIsNotDrawn) {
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

    v.up = v.forward;  // a degenerate up still gives a usable view
    const glm::mat4 m = viewMatrix(v);
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) EXPECT_TRUE(std::isfinite(m[c][r]));
}

TEST_F(SceneViewTest, SceneFilesFillCameraAndMeshRenderer) {
    WorldOptions o = renderWorldOptions();
    o.scenesDir = kRenderScenes;
    World scene(std::move(o));
    scene.loadScene("boxes");
    scene.step();
    EXPECT_FLOAT_EQ(scene.find("/Eye")->getComponent<Camera>()->fieldOfView, 50);
    EXPECT_NEAR(scene.find("/RedBox")->getComponent<MeshRenderer>()->color.r, 0.9f, 1e-6f);
    EXPECT_EQ(sceneBoxes(scene).size(), 2u) << "the trigger zone is not drawn";
    EXPECT_NEAR(glm::distance(sceneView(scene).eye, glm::vec3(0, 2, -10)), 0.0f, 1e-5f);
}

}  // namespace
