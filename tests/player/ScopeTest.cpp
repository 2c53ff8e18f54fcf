// The rifle's scope in the level scene: its zoom steps narrow the shooter's camera, the Scope and
// Zoom buttons and the right mouse button step it, the key aiming slows with it, and a shot
// through it hits what stands under the crosshair, the camera's centre, 80 m away.
#include "tests/level/LevelWorld.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "platform/input/Input.h"
#include "platform/kits/Scope.h"
#include "platform/kits/ShootingKit.h"
#include "platform/render/Camera.h"

using namespace kestravel;

namespace {

constexpr const char* kShooter = "/Car/GunPlayer";
constexpr const char* kChangeButton = "/Canvas/ChangeButton";

class ScopeInLevel : public LevelWorld {
protected:
    void SetUp() override {
        LevelWorld::SetUp();
        startLevel(1, false);
        game.step(5);
    }
    float fieldOfView() const { return game.component<Camera>(kShooter).fieldOfView; }
    // The view's height at 1 m, which a zoom of z divides by z.
    static float viewHeight(float degrees) { return 2.0f * std::tan(glm::radians(degrees) * 0.5f); }
};

TEST_F(ScopeInLevel, ZoomStepsNarrowTheCameraAndComeBackToTheBareEye) {
    ASSERT_TRUE(press(kChangeButton).pressed);  // on foot
    const float bare = fieldOfView();
    ASSERT_FLOAT_EQ(bare, 50.0f);
    for (float zoom : {4.0f, 8.0f, 12.0f}) {
        ASSERT_TRUE(press("/MiniCanvasTwo/Zoom").pressed);
        EXPECT_NEAR(viewHeight(fieldOfView()), viewHeight(bare) / zoom, 1e-4f) << zoom << "x";
        EXPECT_EQ(game.component<Scope>(kShooter).zoom(), zoom);
    }
    ASSERT_TRUE(press("/MiniCanvasTwo/Zoom").pressed);
    EXPECT_FLOAT_EQ(fieldOfView(), bare) << "past the last step, back to the bare eye";

    game.world.service<Input>().queueKey("Mouse1", Input::Action::Tap);
    game.step();
    EXPECT_EQ(game.component<Scope>(kShooter).zoom(), 4.0f) << "the right mouse button steps it too";
    ASSERT_TRUE(press(kChangeButton).pressed);  // back in the car: the scope is put away
    EXPECT_FLOAT_EQ(fieldOfView(), bare);
}

TEST_F(ScopeInLevel, TheScopeButtonBringsUpTheShooterZoomed) {
    ASSERT_TRUE(press("/CanvasFour/ScopeSwitch").pressed);
    EXPECT_TRUE(active(kShooter));
    EXPECT_EQ(game.component<Scope>(kShooter).zoom(), 4.0f);
}

TEST_F(ScopeInLevel, KeyAimingSlowsWithTheZoom) {
    ASSERT_TRUE(press(kChangeButton).pressed);
    Transform& rifle = game.object(kShooter).transform();
    Input& input = game.world.service<Input>();
    auto turnedIn = [&](int frames) {
        const glm::quat before = rifle.localRotation();
        input.queueKey("RightArrow", Input::Action::Down);
        game.step(frames);
        input.queueKey("RightArrow", Input::Action::Up);
        game.step();
        return glm::degrees(glm::angle(rifle.localRotation() * glm::inverse(before)));
    };
    const float bare = turnedIn(30);
    ASSERT_TRUE(press("/MiniCanvasTwo/Zoom").pressed);
    ASSERT_TRUE(press("/MiniCanvasTwo/Zoom").pressed);  // 8x
    const float zoomed = turnedIn(30);
    EXPECT_GT(bare, 1.0f);
    EXPECT_NEAR(zoomed * 8.0f, bare, bare * 0.1f);
}

// On foot the pointer is wanted captured and its motion turns the aim, slower through the
// scope; in the car and under the pause it is let go and turns nothing.
TEST_F(ScopeInLevel, ThePointerLooksAroundOnFootOnly) {
    Input& input = game.world.service<Input>();
    Transform& rifle = game.object(kShooter).transform();
    auto turnedBy = [&](float pixels) {
        const glm::vec3 before = rifle.forward();
        input.queueLook(pixels, 0);
        game.step();
        return glm::degrees(std::acos(std::clamp(glm::dot(before, rifle.forward()), -1.0f, 1.0f)));
    };
    game.step();
    EXPECT_FALSE(input.pointerCaptureWanted()) << "in the car";
    ASSERT_TRUE(press(kChangeButton).pressed);
    game.step();
    EXPECT_TRUE(input.pointerCaptureWanted()) << "on foot";
    const float perPixel = game.component<Rifle>(kShooter).lookDegreesPerPixel;
    EXPECT_NEAR(turnedBy(50), 50 * perPixel, 0.05f);
    Scope& scope = game.component<Scope>(kShooter);
    scope.swayDegrees = 0;  // for the measure
    scope.zoomIn();
    scope.zoomIn();  // 8x
    EXPECT_NEAR(turnedBy(80), 80 * perPixel / 8, 0.02f);

    gui().OnPause();
    game.step();
    EXPECT_FALSE(input.pointerCaptureWanted()) << "under the pause panel";
    EXPECT_LT(turnedBy(100), 1e-3f);
}

// Zoomed, the aim wanders slightly with no input; holding the steady action stills it for the
// few seconds of a held breath, after which it wanders again until the breath is taken anew.
TEST_F(ScopeInLevel, TheZoomedAimSwaysAndShiftSteadiesItForAFewSeconds) {
    ASSERT_TRUE(press(kChangeButton).pressed);
    Transform& rifle = game.object(kShooter).transform();
    const Scope& scope = game.component<Scope>(kShooter);
    // The widest the aim strays over `frames`, in degrees from where it stood at the start.
    auto wander = [&](int frames) {
        const glm::vec3 start = rifle.forward();
        float widest = 0;
        for (int i = 0; i < frames; ++i) {
            game.step();
            widest = std::max(widest, glm::degrees(std::acos(std::clamp(glm::dot(start, rifle.forward()), -1.0f, 1.0f))));
        }
        return widest;
    };
    EXPECT_LT(wander(60), 1e-3f) << "the bare eye does not sway";
    ASSERT_TRUE(press("/MiniCanvasTwo/Zoom").pressed);
    const float swaying = wander(120);
    EXPECT_GT(swaying, scope.swayDegrees * 0.3f);
    EXPECT_LT(swaying, scope.swayDegrees * 2.5f) << "slightly";

    Input& input = game.world.service<Input>();
    input.queueControl("Left Shift", Input::Action::Down);
    game.step(15);  // the sway fades out
    EXPECT_TRUE(scope.steadied());
    EXPECT_LT(wander(int(60 * (scope.steadySeconds - 0.5f))), 0.01f) << "held still";
    game.step(60);
    EXPECT_FALSE(scope.steadied()) << "the breath ran out";
    EXPECT_GT(wander(60), scope.swayDegrees * 0.3f);
    input.queueControl("Left Shift", Input::Action::Up);
    game.step(int(60 * scope.steadySeconds) + 5);
    input.queueControl("Left Shift", Input::Action::Down);
    game.step(2);
    EXPECT_TRUE(scope.steadied()) << "a breath taken anew";
    input.queueControl("Left Shift", Input::Action::Up);
}

TEST_F(ScopeInLevel, AShotThroughTheScopeHitsWhatStandsUnderTheCrosshair80MetresAway) {
    ASSERT_TRUE(press(kChangeButton).pressed);
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(press("/MiniCanvasTwo/Zoom").pressed);  // 12x
    GameObject& shooter = game.object(kShooter);
    const glm::vec3 eye = shooter.transform().position();
    // A small board far off to one side, where no animal walks, 80 m from the eye.
    const glm::vec3 direction = glm::normalize(glm::vec3(-0.6f, 0.02f, -0.8f));
    GameObject& board = game.world.createObject("Board");
    board.transform().setPosition(eye + direction * 80.0f);
    board.addComponent<BoxCollider>()->setSize(glm::vec3(0.3f));
    game.step();
    // The crosshair is the camera's centre: the object's forward, which the aim turns onto the board.
    shooter.transform().setRotation(glm::quatLookAtLH(direction, glm::vec3(0, 1, 0)));
    ASSERT_NEAR(glm::dot(shooter.transform().forward(), direction), 1.0f, 1e-5f);
    const ShootingKit& kit = game.world.service<ShootingKit>();
    const size_t before = kit.impacts().size();
    ASSERT_TRUE(press("/MiniCanvasTwo/Fire").pressed);
    game.step(20);
    ASSERT_GT(kit.impacts().size(), before) << "the bullet hit nothing";
    EXPECT_EQ(kit.impacts()[before].collider, board.getComponent<BoxCollider>());
    EXPECT_LT(glm::distance(kit.impacts()[before].point, board.transform().position()), 0.3f);
}

}  // namespace
