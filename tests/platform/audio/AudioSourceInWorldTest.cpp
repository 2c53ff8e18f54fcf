// Audio sources on objects in a world: an inactive object's source falls silent and one that
// plays on awake starts again with its object; pitch and steps follow how the object moves.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/app/Log.h"
#include "platform/audio/Audio.h"
#include "platform/audio/MotionSounds.h"
#include "platform/core/Platform.h"
#include "platform/core/World.h"

using namespace kestravel;

namespace {

// The engine core with sound (the null device, which keeps a journal).
class AudioPlatform : public CorePlatform {
public:
    void addSystems(World& world) override {
        // The base class adds the core systems first; audio is added on top of them, not in their
        // place.
        CorePlatform::addSystems(world);
        world.addSystem<AudioSystem>(world);
    }
};

// A world with sound whose journal can be searched.
struct AudioWorld {
    World world;
    AudioWorld() : world(options()) {}
    // Static because it runs while world is still being constructed. It also registers the audio
    // components, so they are known before the world exists.
    static WorldOptions options() {
        registerAudioComponents();
        Log::setEcho(false);
        WorldOptions o;
        o.platform = std::make_shared<AudioPlatform>();
        return o;
    }
    // Counts lines equal to the whole text, such as "play /Jungle/Birds birds"; the path in it is
    // built from the object names.
    long heard(const std::string& line) const {
        const auto& journal = world.service<AudioSystem>().journal();
        return std::count(journal.begin(), journal.end(), line);
    }
};

TEST(AudioSourceInWorld, StopsWhenItsObjectGoesInactiveAndPlaysOnAwakeAgainWhenBack) {
    AudioWorld w;
    GameObject& landscape = w.world.createObject("Jungle");
    GameObject& birds = w.world.createObject("Birds", &landscape);
    auto* ambient = birds.addComponent<AudioSource>();
    ambient->clip = "birds";
    ambient->loop = true;
    ambient->playOnAwake = true;
    GameObject& radio = w.world.createObject("Radio", &landscape);
    auto* once = radio.addComponent<AudioSource>();
    once->clip = "tune";
    w.world.step();
    // Started by hand: this source does not ask to play on awake, which is the difference the end
    // of the test relies on.
    once->play();
    ASSERT_TRUE(ambient->isPlaying());
    ASSERT_EQ(w.heard("play /Jungle/Birds birds"), 1);

    landscape.setActive(false);  // the parent: the whole landscape is switched off
    // Checked without a step in between: switching off the parent must silence the children's
    // sources immediately.
    EXPECT_FALSE(ambient->isPlaying());
    EXPECT_FALSE(once->isPlaying());
    w.world.step();

    landscape.setActive(true);
    EXPECT_TRUE(ambient->isPlaying()) << "plays on awake, so it plays again";
    // The journal is never emptied here, so the second start brings the count from one to two.
    EXPECT_EQ(w.heard("play /Jungle/Birds birds"), 2);
    EXPECT_FALSE(once->isPlaying()) << "was played by hand: stays stopped";
}

TEST(AudioSourceInWorld, PitchRisesWithSpeedAndGlidesBackAtRest) {
    AudioWorld w;
    GameObject& car = w.world.createObject("Car");
    auto* engine = car.addComponent<AudioSource>();
    engine->clip = "engine";
    engine->loop = true;
    auto* pitch = car.addComponent<PitchBySpeed>();
    pitch->idlePitch = 0.5f;
    pitch->topPitch = 2.0f;
    pitch->topSpeed = 20.0f;
    w.world.step();
    engine->play();
    w.world.stepFrames(30);
    EXPECT_FLOAT_EQ(engine->pitch, 0.5f) << "at rest";

    const float dt = w.world.clock().deltaTime;
    ASSERT_GT(dt, 0);
    // Moves by speed times dt in each frame, so the speed over the ground is the one given
    // whatever the frame length. 120 frames leave the pitch time to glide to its target.
    auto drive = [&](float speed, int frames) {
        for (int i = 0; i < frames; ++i) {
            car.transform().setPosition(car.transform().position() + glm::vec3(speed * dt, 0, 0));
            w.world.step();
        }
    };
    drive(10.0f, 120);
    // 10 of 20 is half the top speed, so the target is 0.5 + 0.5 * (2.0 - 0.5) = 1.25.
    EXPECT_NEAR(engine->pitch, 1.25f, 0.05f) << "half the top speed, half way up";
    // Twice the top speed; carried on in a straight line the pitch would be 3.5, but it must stop
    // at 2.0.
    drive(40.0f, 120);
    EXPECT_NEAR(engine->pitch, 2.0f, 0.01f) << "no higher than the top";
    car.transform().setPosition(car.transform().position() + glm::vec3(500, 0, 0));  // a reset, not motion
    w.world.step();
    // The jump must not count as a standstill either, which would let the pitch begin to fall.
    EXPECT_NEAR(engine->pitch, 2.0f, 0.01f);
    drive(0.0f, 120);
    EXPECT_NEAR(engine->pitch, 0.5f, 0.01f);
}

TEST(AudioSourceInWorld, AStepIsHeardEveryStrideOverTheGroundOnly) {
    AudioWorld w;
    GameObject& feet = w.world.createObject("Feet");
    feet.addComponent<AudioSource>()->clip = "footstep";
    feet.addComponent<StepSounds>()->stride = 1.0f;
    w.world.step();
    for (int i = 0; i < 45; ++i) {  // 4.5 m ahead, 10 m up and down: only the 4.5 m count
        feet.transform().setPosition(feet.transform().position() + glm::vec3(0.0f, i % 2 ? -10.0f : 10.0f, 0.1f));
        w.world.step();
    }
    // 4.5 m at a stride of 1 m makes four whole strides; the remaining half has not earned a step
    // yet.
    EXPECT_EQ(w.heard("play /Feet footstep"), 4);
    feet.setActive(false);
    // About 6.1 m over the ground from where the feet stood, which would be six more steps if the
    // distance were counted.
    feet.transform().setPosition({5, 0, 8});
    feet.setActive(true);
    w.world.step();
    EXPECT_EQ(w.heard("play /Feet footstep"), 4) << "no steps for the way it was moved while inactive";
}

}  // namespace
