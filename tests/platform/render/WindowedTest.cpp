// The built game in a window, driven: frames are drawn on each step and a screenshot holds the
// last one, at the window's size, with the scene seen through its camera. Skipped without a
// display (run the tests under xvfb-run to include them). Headless, a screenshot is an error.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>

#include "platform/render/Png.h"
#include "platform/render/SceneView.h"
#include "tests/platform/render/KestravelProcess.h"
#include "tests/platform/render/RenderTestWorld.h"

using namespace kestravel;

namespace {

// Under the sanitizers, the windowed child runs without the leak check: X11, D-Bus and Mesa keep
// memory until exit and unload the drivers whose frames a report would need. Everything of ours
// that a window draws is covered by the headless tests, with the leak check on.
const std::string kWindowedEnvironment = "ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\"";

bool haveDisplay() {
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (wayland && *wayland);
}

struct Rgb {
    int r, g, b;
};

Rgb at(const Pixels& p, int x, int y) {
    const size_t i = (size_t(y) * size_t(p.width) + size_t(x)) * 4;
    return {p.rgba[i], p.rgba[i + 1], p.rgba[i + 2]};
}

// Where a world point lands in the picture, seen as the renderer sees the fixture scene.
std::pair<int, int> pixelOf(const glm::vec3& point, int width, int height) {
    WorldOptions o = renderWorldOptions();
    o.scenesDir = kRenderScenes;
    World world(std::move(o));
    world.loadScene("boxes");
    world.step();
    const View v = sceneView(world);
    const glm::vec4 clip = projectionMatrix(v, float(width) / float(height)) * viewMatrix(v) * glm::vec4(point, 1.0f);
    const glm::vec2 ndc = glm::vec2(clip) / clip.w;
    return {int((ndc.x + 1) * 0.5f * float(width)), int((1 - ndc.y) * 0.5f * float(height))};
}

TEST(Windowed, ScreenshotHoldsTheLastFrameAtTheWindowsSize) {
    if (!haveDisplay()) GTEST_SKIP() << "no display: run under xvfb-run to draw in a window";
    const std::string dir = makeTempDir();
    const std::string before = dir + "/before.png", shot = dir + "/shot.png";
    DriveRun run = drive(
        {
            R"({"id": 1, "cmd": "screenshot", "file": ")" + before + R"("})",
            R"({"id": 2, "cmd": "step", "frames": 3})",
            R"({"id": 3, "cmd": "screenshot", "file": ")" + shot + R"("})",
            R"({"id": 4, "cmd": "screenshot", "file": "/nonexistent-dir/shot.png"})",
            R"({"id": 5, "cmd": "find", "name": "RedBox"})",
            R"({"id": 6, "cmd": "quit"})",
        },
        {"--scenes", kRenderScenes, "--data-dir", dir}, kWindowedEnvironment);
    ASSERT_EQ(run.exitStatus, 0) << run.stderrText;
    ASSERT_EQ(run.answers.size(), 6u) << run.stderrText;
    ASSERT_EQ(run.answers[4]["paths"].size(), 1u) << "the fixture scene loaded";
    EXPECT_FALSE(run.answers[0]["ok"]) << "no frame is drawn before the first step";
    EXPECT_FALSE(std::filesystem::exists(before));
    ASSERT_TRUE(run.answers[2]["ok"]) << run.answers[2].dump();
    EXPECT_FALSE(run.answers[3]["ok"]);

    const auto image = readPng(shot);
    ASSERT_TRUE(image) << "a PNG at " << shot;
    EXPECT_EQ(image->width, 1280);
    EXPECT_EQ(image->height, 720);
    EXPECT_EQ(image->width, run.answers[2]["width"]);
    EXPECT_EQ(image->height, run.answers[2]["height"]);

    std::set<uint32_t> colours;
    for (size_t i = 0; i < image->rgba.size(); i += 4)
        colours.insert(uint32_t(image->rgba[i]) << 16 | uint32_t(image->rgba[i + 1]) << 8 | image->rgba[i + 2]);
    EXPECT_GT(colours.size(), 50u) << "sky, ground, lit boxes and the GUI, not one colour";

    const auto [redX, redY] = pixelOf({-3, 1, 0}, image->width, image->height);
    EXPECT_LT(redX, image->width / 2) << "the red box stands left of the camera (scene -X)";
    const Rgb red = at(*image, redX, redY);
    EXPECT_GT(red.r, 100);
    EXPECT_GT(red.r, 2 * red.g);
    EXPECT_GT(red.r, 2 * red.b);

    const auto [carX, carY] = pixelOf({3, 1, 0}, image->width, image->height);
    EXPECT_GT(carX, image->width / 2);
    const Rgb car = at(*image, carX, carY);
    EXPECT_GT(car.b, car.r + 40) << "the player is blue";
    EXPECT_GT(car.b, car.g);

    const auto [zoneX, zoneY] = pixelOf({0, 4, 0}, image->width, image->height);
    const Rgb zone = at(*image, zoneX, zoneY);
    EXPECT_FALSE(zone.r > 150 && zone.b > 150 && zone.g < 80) << "a trigger is not drawn";

    const Rgb sky = at(*image, image->width / 2, 2);
    EXPECT_GT(sky.b, sky.r) << "the sky is at the top";
}

TEST(Windowed, HeadlessScreenshotIsAnError) {
    const std::string dir = makeTempDir();
    DriveRun run = drive({R"({"cmd": "step"})", R"({"id": 2, "cmd": "screenshot", "file": ")" + dir + R"(/x.png"})"},
                         {"--headless", "--scenes", kRenderScenes, "--data-dir", dir});
    ASSERT_EQ(run.exitStatus, 0) << run.stderrText;
    ASSERT_EQ(run.answers.size(), 2u);
    EXPECT_FALSE(run.answers[1]["ok"]);
    EXPECT_EQ(run.answers[1]["error"], "screenshot needs a window; this run is headless");
    EXPECT_FALSE(std::filesystem::exists(dir + "/x.png"));
}

}  // namespace
