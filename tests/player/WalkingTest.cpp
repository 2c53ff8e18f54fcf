// Walking on foot in the level scene: W, A, S and D walk along the shooter's heading over the
// ground, only while on foot, and each time the player gets out the shooter stands at the door.
#include "tests/level/LevelWorld.h"

#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "platform/input/Input.h"
#include "platform/kits/Scope.h"
#include "platform/kits/Walker.h"
#include "platform/physics/BoxCollider.h"
#include "platform/ui/TouchStick.h"
#include "tests/player/ScatteredSpots.h"

using namespace kestravel;

namespace {

constexpr const char* kShooter = "/Car/GunPlayer";
constexpr const char* kChangeButton = "/Canvas/ChangeButton";

class Walking : public LevelWorld {
protected:
    void SetUp() override {
        LevelWorld::SetUp();
        startLevel(1, false);
        game.step(5);
    }
    Transform& shooter() const { return game.object(kShooter).transform(); }
    // Holds the key for a second of frames and gives how far the shooter went, in world space.
    glm::vec3 walk(const char* key) {
        Input& input = game.world.service<Input>();
        const glm::vec3 from = shooter().position();
        input.queueKey(key, Input::Action::Down);
        float seconds = 0;
        for (int i = 0; i < 60; ++i) {
            game.step();
            seconds += Time::deltaTime();
        }
        input.queueKey(key, Input::Action::Up);
        game.step();
        seconds_ = seconds;
        return shooter().position() - from;
    }
    float seconds_ = 0;
};

struct Stride {
    const char* key;
    glm::vec3 way;  // for a shooter turned to face +x and looking 30 degrees down
};

// Turned a quarter round and looking down, so both the heading and the flattening count.
TEST_F(Walking, KeysWalkAlongTheHeadingOverTheGround) {
    ASSERT_TRUE(press(kChangeButton).pressed);
    // Away from the car, which stands in the way of a walk to +x, and settled on the ground.
    shooter().setPosition(shooter().position() + glm::vec3(-10, 0, 0));
    game.step(5);
    shooter().setLocalRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)) *
                              glm::angleAxis(glm::radians(30.0f), glm::vec3(1, 0, 0)));
    const float speed = game.component<Walker>(kShooter).walkSpeed;
    const Stride strides[] = {{"W", {1, 0, 0}}, {"S", {-1, 0, 0}}, {"D", {0, 0, -1}}, {"A", {0, 0, 1}}};
    for (const Stride& s : strides) {
        const glm::vec3 went = walk(s.key);
        ASSERT_GT(seconds_, 0.5f);
        EXPECT_NEAR(glm::length(went), speed * seconds_, 0.05f) << s.key;
        EXPECT_GT(glm::dot(glm::normalize(went), s.way), 0.999f) << s.key;
        EXPECT_FLOAT_EQ(went.y, 0.0f) << s.key;
    }
}

// Through the character body: a rock in the way stops the walk in front of it, the parked car
// too, and a hill is walked up on its surface.
TEST_F(Walking, ARockAndTheCarStopTheWalkAndAHillIsWalkedUp) {
    ASSERT_TRUE(press(kChangeButton).pressed);
    auto face = [&](glm::vec3 way) { shooter().setRotation(glm::quatLookAtLH(glm::normalize(way), glm::vec3(0, 1, 0))); };
    auto solid = [&](const char* name, glm::vec3 at, glm::vec3 size, float tiltDegrees = 0) {
        GameObject& o = game.world.createObject(name);
        o.transform().setPosition(at);
        o.transform().setRotation(glm::angleAxis(glm::radians(tiltDegrees), glm::vec3(1, 0, 0)));
        o.addComponent<BoxCollider>()->setSize(size);
        return &o;
    };
    const glm::vec3 door = shooter().position();

    // The car stands to the right (+x) of the driver's door: the walk stops at its flank.
    face({1, 0, 0});
    walk("W");
    const float carFlank = game.object("/Car").transform().position().x - 1.0f;
    EXPECT_LT(shooter().position().x, carFlank) << "it went into the car";
    EXPECT_GT(shooter().position().x, carFlank - 0.5f) << "it stopped short of the car";

    // A rock 2 m behind the door, higher than a step.
    face({0, 0, -1});
    shooter().setPosition(door);
    solid("Rock", door + glm::vec3(0, -1.0f, -2.0f), {2, 1.2f, 1});  // its near face 1.5 m away
    walk("W");
    EXPECT_GT(shooter().position().z, door.z - 1.5f + 0.29f) << "it went into the rock";
    EXPECT_LT(shooter().position().z, door.z - 1.0f) << "it stopped short of the rock";

    // A slope of 15 degrees rising from the ground ahead, off to the left where nothing stands.
    const float slope = std::tan(glm::radians(15.0f));
    const glm::vec3 foot = door + glm::vec3(-20, -1.6f, 0);  // on the ground
    solid("Hill", foot + glm::vec3(0, 10 * slope - 0.5f / std::cos(glm::radians(15.0f)), 10), {6, 1, 20}, -15.0f);
    shooter().setPosition(foot + glm::vec3(0, 1.6f, -1));
    face({0, 0, 1});
    walk("W");
    walk("W");
    const glm::vec3 p = shooter().position();
    EXPECT_GT(p.z - foot.z, 2.0f) << "it walked on up the hill";
    EXPECT_NEAR(p.y - 1.6f, foot.y + (p.z - foot.z) * slope, 0.1f) << "its feet on the slope";
}

// One of the level's own rocks, walked at head on: the shooter stops at its side, not inside it
// (its box reaches 0.64 to 1.5 m out from its middle, with its random turn and size).
TEST_F(Walking, TheUndergrowthsRocksStopTheWalk) {
    ASSERT_TRUE(press(kChangeButton).pressed);
    const std::optional<glm::vec3> rock = rockAlone(game.object("/Landscapes/JungleTerrain/Scenery/Undergrowth"), 6.0f);
    ASSERT_TRUE(rock);
    const glm::vec3 way = glm::normalize(glm::vec3(rock->x, 0, rock->z));
    shooter().setPosition({rock->x - way.x * 3, shooter().position().y, rock->z - way.z * 3});
    shooter().setRotation(glm::quatLookAtLH(way, glm::vec3(0, 1, 0)));
    game.step(5);
    walk("W");
    walk("W");  // 3.6 m of walking: through the rock's middle, were it not solid
    const float left = glm::length(glm::vec2(shooter().position().x - rock->x, shooter().position().z - rock->z));
    EXPECT_GT(left, 0.64f + 0.3f - 0.05f) << "it went into the rock";
    EXPECT_LT(left, 1.5f + 0.3f + 0.1f) << "it stopped short of the rock";
}

// The run action (Shift, which the game has no key name for) runs; through a zoomed scope the
// shooter walks whatever it holds.
TEST_F(Walking, ShiftRunsUnlessTheScopeIsZoomed) {
    ASSERT_TRUE(press(kChangeButton).pressed);
    shooter().setPosition(shooter().position() + glm::vec3(-10, 0, 0));  // away from the car
    shooter().setRotation(glm::angleAxis(glm::radians(180.0f), glm::vec3(0, 1, 0)));
    game.step(5);
    const Walker& walker = game.component<Walker>(kShooter);
    Input& input = game.world.service<Input>();
    input.queueControl("Left Shift", Input::Action::Down);
    const float running = glm::length(walk("W"));
    EXPECT_NEAR(running, walker.runSpeed * seconds_, 0.05f);
    game.component<Scope>(kShooter).zoomIn();
    const float scoped = glm::length(walk("W"));
    EXPECT_NEAR(scoped, walker.walkSpeed * seconds_, 0.05f);
    input.queueControl("Left Shift", Input::Action::Up);
}

// The on-screen stick walks as the keys do; getting back in the car hides it, and it lets go.
TEST_F(Walking, TheOnScreenStickWalksAndLetsGoWhenItIsHidden) {
    ASSERT_TRUE(press(kChangeButton).pressed);
    shooter().setRotation(glm::angleAxis(glm::radians(180.0f), glm::vec3(0, 1, 0)));  // along the car, to -z
    game.step(5);
    TouchStick& stick = game.component<TouchStick>("/WalkCanvas/Stick");
    const glm::vec3 from = shooter().position();
    stick.push({0.1f, 0.9f});  // up, a little right: within the dead zone across
    game.step(30);
    const glm::vec3 went = shooter().position() - from;
    EXPECT_LT(went.z, -0.5f) << "forward";
    EXPECT_NEAR(went.x, 0.0f, 1e-3f);
    ASSERT_TRUE(press(kChangeButton).pressed);  // in the car: the stick is out of sight
    game.step(2);
    EXPECT_FALSE(Input::action("walkForward"));
}

// In the car (the scope brought up while riding included) the keys move no shooter; getting out
// again puts it back at the driver's door however far it walked.
TEST_F(Walking, OnlyOnFootAndFromTheDoorEachTime) {
    ASSERT_TRUE(press("/CanvasFour/ScopeSwitch").pressed);
    ASSERT_TRUE(active(kShooter));
    EXPECT_LT(glm::length(walk("W")), 1e-3f);
    ASSERT_TRUE(press(kChangeButton).pressed);  // on foot
    const glm::vec3 door = shooter().localPosition();
    EXPECT_GT(glm::length(walk("S")), 1.0f);
    ASSERT_TRUE(press(kChangeButton).pressed);  // back in
    ASSERT_TRUE(press(kChangeButton).pressed);  // and out
    EXPECT_EQ(shooter().localPosition(), door);
}

}  // namespace
