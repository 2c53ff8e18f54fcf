// A known view drawn in a window, checked by what its pixels show rather than against a stored
// picture: each model's coat colour inside the box it projects to, sky above the horizon, and no
// pixel anywhere left at the clear colour. Skipped without a display.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <vector>

#include "content/Models.h"
#include "platform/render/MeshLibrary.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Png.h"
#include "platform/render/SceneView.h"
#include "tests/platform/render/KestravelProcess.h"
#include "tests/platform/render/RenderTestWorld.h"

using namespace kestravel;

namespace {

const std::string kWindowedEnvironment = "ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\"";

bool haveDisplay() {
    const char* x = std::getenv("DISPLAY");
    return x && *x;
}

struct Rect {
    int x0, y0, x1, y1;
};

// The screen rectangle that the mesh's bounds cover, seen as the renderer sees the scene.
Rect projectedBounds(const World& world, const GameObject& object, const Mesh& mesh, int width, int height) {
    const View v = sceneView(world);
    const glm::mat4 m = projectionMatrix(v, float(width) / float(height)) * viewMatrix(v) * object.transform().localToWorld();
    Rect r{width, height, 0, 0};
    for (int corner = 0; corner < 8; ++corner) {
        const glm::vec3 p((corner & 1) ? mesh.hi.x : mesh.lo.x, (corner & 2) ? mesh.hi.y : mesh.lo.y, (corner & 4) ? mesh.hi.z : mesh.lo.z);
        const glm::vec4 clip = m * glm::vec4(p, 1.0f);
        const glm::vec2 ndc = glm::vec2(clip) / clip.w;
        const int x = int((ndc.x + 1) * 0.5f * float(width)), y = int((1 - ndc.y) * 0.5f * float(height));
        r = {std::min(r.x0, x), std::min(r.y0, y), std::max(r.x1, x), std::max(r.y1, y)};
    }
    return {std::max(r.x0, 0), std::max(r.y0, 0), std::min(r.x1, width - 1), std::min(r.y1, height - 1)};
}

glm::vec3 pixel(const Pixels& p, int x, int y) {
    const size_t i = (size_t(y) * size_t(p.width) + size_t(x)) * 4;
    return {p.rgba[i], p.rgba[i + 1], p.rgba[i + 2]};
}

// Lit and shaded, a coat keeps its hue: the pixel's colour points the way the coat's does.
bool hasHueOf(const glm::vec3& rgb, const glm::vec3& coat) {
    return glm::length(rgb) > 40.0f && glm::dot(glm::normalize(rgb), glm::normalize(coat)) > 0.985f;
}

TEST(ScenePixels, EveryModelShowsItsCoatInsideItsBoxUnderASkyWithNoHoles) {
    if (!haveDisplay()) GTEST_SKIP() << "no display: run under xvfb-run to draw in a window";
    const std::string dir = makeTempDir();
    const std::string shot = dir + "/animals.png";
    DriveRun run = drive({R"({"cmd": "load", "scene": "animals"})", R"({"cmd": "step", "frames": 2})",
                          R"({"id": 3, "cmd": "screenshot", "file": ")" + shot + R"("})", R"({"cmd": "quit"})"},
                         {"--scenes", kRenderScenes, "--data-dir", dir, "--scene-scale", "1"}, kWindowedEnvironment);
    ASSERT_EQ(run.exitStatus, 0) << run.stderrText;
    ASSERT_EQ(run.answers.size(), 4u) << run.stderrText;
    ASSERT_TRUE(run.answers[2]["ok"]) << run.answers[2].dump();
    const auto image = readPng(shot);
    ASSERT_TRUE(image);

    WorldOptions o = renderWorldOptions();
    o.scenesDir = kRenderScenes;
    World world(std::move(o));
    registerModels();
    world.loadScene("animals");
    world.step();
    int models = 0;
    for (GameObject* object : world.allObjects()) {
        const auto* renderer = object->getComponent<MeshRenderer>();
        if (!renderer) continue;
        ++models;
        const Mesh* mesh = MeshLibrary::instance().find(renderer->mesh);
        ASSERT_TRUE(mesh) << renderer->mesh;
        const Rect box = projectedBounds(world, *object, *mesh, image->width, image->height);
        int coat = 0, outside = 0;
        for (int y = 0; y < image->height; ++y)
            for (int x = 0; x < image->width; ++x) {
                if (!hasHueOf(pixel(*image, x, y), renderer->color)) continue;
                const bool inside = x >= box.x0 && x <= box.x1 && y >= box.y0 && y <= box.y1;
                (inside ? coat : outside) += 1;
            }
        EXPECT_GT(coat, 25) << renderer->mesh << " shows its coat inside its box";
        EXPECT_LT(outside, coat / 10 + 5) << renderer->mesh << "'s colour stays inside its box";
    }
    EXPECT_EQ(models, 10);

    // The camera pitches down 8.3 degrees in a 60 degree view: the horizon lies about 0.14 of the
    // height above the middle. Well above it is sky, brighter in blue than red; well below, ground.
    const int horizon = int(image->height * (0.5f - 0.5f * std::tan(glm::radians(8.3f)) / std::tan(glm::radians(30.0f))));
    for (int x = 0; x < image->width; x += 64) {
        const glm::vec3 sky = pixel(*image, x, horizon / 2);
        EXPECT_GT(sky.b, sky.r + 20) << "sky at x " << x;
        const glm::vec3 ground = pixel(*image, x, image->height - 10);
        EXPECT_GT(ground.g, ground.b) << "ground at x " << x;
    }
    int clear = 0;
    for (int y = 0; y < image->height; ++y)
        for (int x = 0; x < image->width; ++x) clear += pixel(*image, x, y) == glm::vec3(255, 0, 255);
    EXPECT_EQ(clear, 0) << "pixels left at the clear colour";
}

}  // namespace

namespace {

// The shade scene drawn in a window with these options.
std::optional<Pixels> shadeShot(const std::vector<std::string>& options) {
    const std::string dir = makeTempDir();
    const std::string shot = dir + "/shade.png";
    std::vector<std::string> arguments{"--scenes", kRenderScenes, "--data-dir", dir};
    arguments.insert(arguments.end(), options.begin(), options.end());
    DriveRun run = drive({R"({"cmd": "load", "scene": "shade"})", R"({"cmd": "step", "frames": 2})",
                          R"({"cmd": "screenshot", "file": ")" + shot + R"("})", R"({"cmd": "quit"})"},
                         arguments, kWindowedEnvironment);
    EXPECT_EQ(run.exitStatus, 0) << run.stderrText;
    return readPng(shot);
}

}  // namespace

// A slab under a sun straight above darkens the ground below it, and shadows only ever darken.
TEST(ScenePixels, TheSunsShadowDarkensTheGroundUnderASlabUnlessTurnedOff) {
    if (!haveDisplay()) GTEST_SKIP() << "no display: run under xvfb-run to draw in a window";
    const auto lit = shadeShot({"--no-shadows"});
    const auto shaded = shadeShot({});
    ASSERT_TRUE(lit && shaded);
    ASSERT_EQ(lit->width, shaded->width);
    ASSERT_EQ(lit->height, shaded->height);
    int darker = 0, brighter = 0;
    for (int y = 0; y < lit->height; ++y)
        for (int x = 0; x < lit->width; ++x) {
            const float change = glm::dot(pixel(*shaded, x, y) - pixel(*lit, x, y), glm::vec3(1.0f / 3.0f));
            darker += change < -20.0f;
            brighter += change > 20.0f;
        }
    EXPECT_GT(darker, lit->width * lit->height / 100) << "no shadow on the ground";
    EXPECT_EQ(brighter, 0);
    // Below the slab's middle, where its shadow falls, the ground is darker than in the open.
    const glm::vec3 under = pixel(*shaded, shaded->width / 2, shaded->height * 3 / 5);
    const glm::vec3 open = pixel(*lit, lit->width / 2, lit->height * 3 / 5);
    EXPECT_LT(under.g, open.g * 0.8f);
}

// Q of level 1's terrain switch turns the leaf litter into snow: the ground shows it within a few
// frames, though the repaint is blended away from the frame.
TEST(ScenePixels, ARepaintOfTheGroundShowsWithinAFewFrames) {
    if (!haveDisplay()) GTEST_SKIP() << "no display: run under xvfb-run to draw in a window";
    const std::string dir = makeTempDir();
    const std::string before = dir + "/before.png", after = dir + "/after.png";
    DriveRun run = drive({R"({"cmd": "prefs.set", "key": "levelselect", "int": 1})", R"({"cmd": "load", "scene": "Level1"})",
                          R"({"cmd": "step", "frames": 30})", R"({"cmd": "screenshot", "file": ")" + before + R"("})",
                          R"({"cmd": "key", "key": "Q", "action": "tap"})", R"({"cmd": "step", "frames": 60})",
                          R"({"cmd": "screenshot", "file": ")" + after + R"("})", R"({"cmd": "quit"})"},
                         {"--data-dir", dir}, kWindowedEnvironment);
    ASSERT_EQ(run.exitStatus, 0) << run.stderrText;
    const auto leaves = readPng(before), snow = readPng(after);
    ASSERT_TRUE(leaves && snow);
    ASSERT_EQ(leaves->width, snow->width);
    int whiter = 0, darker = 0, ground = 0;
    for (int y = leaves->height / 2; y < leaves->height; ++y)
        for (int x = 0; x < leaves->width; ++x, ++ground) {
            const float change = glm::dot(pixel(*snow, x, y) - pixel(*leaves, x, y), glm::vec3(1.0f / 3.0f));
            whiter += change > 60.0f;
            darker += change < -60.0f;
        }
    EXPECT_GT(whiter, ground / 20) << "the litter did not turn to snow";
    EXPECT_LT(darker, ground / 200);
}
