// The rifle's scope in the level scene: its zoom steps narrow the shooter's camera, the Scope and
// Zoom buttons and the right mouse button step it, the key aiming slows with it, and a shot
// through it hits what stands under the crosshair, the camera's centre, 80 m away.
#include "tests/level/LevelWorld.h"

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
        const glm::quat before = rifle.localRotation;
        input.queueKey("RightArrow", Input::Action::Down);
        game.step(frames);
        input.queueKey("RightArrow", Input::Action::Up);
        game.step();
        return glm::degrees(glm::angle(rifle.localRotation * glm::inverse(before)));
    };
    const float bare = turnedIn(30);
    ASSERT_TRUE(press("/MiniCanvasTwo/Zoom").pressed);
    ASSERT_TRUE(press("/MiniCanvasTwo/Zoom").pressed);  // 8x
    const float zoomed = turnedIn(30);
    EXPECT_GT(bare, 1.0f);
    EXPECT_NEAR(zoomed * 8.0f, bare, bare * 0.1f);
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
    board.addComponent<BoxCollider>()->size = glm::vec3(0.3f);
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
