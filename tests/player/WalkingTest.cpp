// Walking on foot in the level scene: W, A, S and D walk along the shooter's heading over the
// ground, only while on foot, and each time the player gets out the shooter stands at the door.
#include "tests/level/LevelWorld.h"

#include <glm/gtc/quaternion.hpp>

#include "platform/input/Input.h"
#include "platform/kits/Walker.h"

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
    shooter().localRotation = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)) *
                              glm::angleAxis(glm::radians(30.0f), glm::vec3(1, 0, 0));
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

// In the car (the scope brought up while riding included) the keys move no shooter; getting out
// again puts it back at the driver's door however far it walked.
TEST_F(Walking, OnlyOnFootAndFromTheDoorEachTime) {
    ASSERT_TRUE(press("/CanvasFour/ScopeSwitch").pressed);
    ASSERT_TRUE(active(kShooter));
    EXPECT_LT(glm::length(walk("W")), 1e-3f);
    ASSERT_TRUE(press(kChangeButton).pressed);  // on foot
    const glm::vec3 door = shooter().localPosition;
    EXPECT_GT(glm::length(walk("S")), 1.0f);
    ASSERT_TRUE(press(kChangeButton).pressed);  // back in
    ASSERT_TRUE(press(kChangeButton).pressed);  // and out
    EXPECT_EQ(shooter().localPosition, door);
}

}  // namespace
