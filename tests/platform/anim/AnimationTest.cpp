// The clip player: Play, CrossFade and PlayQueued by their rules, and clips that pose children.
#include <gtest/gtest.h>

#include "platform/anim/Animation.h"
#include "platform/anim/Animator.h"
#include "platform/app/Log.h"
#include "platform/core/World.h"

using namespace kestravel;

namespace {

// Makes a clip with one track that moves the child "Leg" from z 0 to z 1 over its length while
// turning it about x from 0 to the given degrees. With a length of 1 the leg's z equals the time
// within the clip, so the tests can read the time off the pose.
AnimationClip swing(const std::string& name, float degrees, bool loop = true, float length = 1) {
    AnimationClip clip;
    clip.name = name;
    clip.length = length;
    clip.loop = loop;
    AnimationTrack track{"Leg", {}};
    track.keys.push_back({0, glm::vec3(0), glm::quat(1, 0, 0, 0)});
    track.keys.push_back({length, glm::vec3(0, 0, 1), glm::angleAxis(glm::radians(degrees), glm::vec3(1, 0, 0))});
    clip.tracks.push_back(track);
    return clip;
}

// A deer with one child, which the clips move by its name relative to the deer. The world comes
// first because leg and anim point into it.
class AnimationPlayer : public ::testing::Test {
protected:
    void SetUp() override {
        registerAnimComponents();
        Log::setEcho(false);
        GameObject& o = world.createObject("Deer");
        leg = &world.createObject("Leg", &o);
        anim = o.addComponent<Animation>();
        // Run and Idle move the leg alike and differ only in the turn, 90 degrees against none.
        // Hit is the one that does not loop, and it lasts half a second.
        anim->clips = {swing("Run", 90), swing("Idle", 0), swing("Hit", 40, false, 0.5f)};
    }
    World world;
    GameObject* leg = nullptr;
    Animation* anim = nullptr;
};

TEST_F(AnimationPlayer, PlayStopsTheOthersAndDoesNotRewindAPlayingClip) {
    anim->Play("Run");
    anim->sample(0.25f);
    EXPECT_NEAR(leg->transform().localPosition().z, 0.25f, 1e-5f) << "a quarter of the way";
    // Run is already playing, so this call changes nothing: the next quarter second brings its
    // time to 0.5 and not back to 0.25.
    anim->Play("Run");
    anim->sample(0.25f);
    EXPECT_NEAR(anim->time("Run"), 0.5f, 1e-5f) << "not rewound";
    EXPECT_NEAR(leg->transform().localPosition().z, 0.5f, 1e-5f);
    anim->Play("Idle");
    EXPECT_FALSE(anim->IsPlaying("Run"));
    EXPECT_EQ(anim->time("Idle"), 0.0f);
    anim->sample(1.25f);
    // time() keeps counting past the end of a looping clip, while the pose uses the time within
    // it: 1.25 s into a clip of 1 s gives z 0.25.
    EXPECT_NEAR(anim->time("Idle"), 1.25f, 1e-5f);
    EXPECT_NEAR(leg->transform().localPosition().z, 0.25f, 1e-5f) << "a looping clip wraps";
}

// Scenes and the driver reach the clip player by name: CrossFade takes the clip and the seconds
// as an array of the two, and anything else is refused before the clip player sees it.
TEST_F(AnimationPlayer, CrossFadeByNameTakesTheClipAndTheSeconds) {
    anim->Play("Idle");
    // An empty answer means the call was made; otherwise it holds the reason for the refusal.
    EXPECT_EQ(callOperation(*anim, "CrossFade", Json::array({"Run", 0.5})), std::nullopt);
    anim->sample(0.25f);
    EXPECT_NEAR(anim->weight("Run"), 0.5f, 1e-5f) << "half of the half second";
    // In turn: no array, no seconds, seconds as text, the two swapped, one value too many, and
    // null.
    for (const Json& bad : {Json("Run"), Json::array({"Run"}), Json::array({"Run", "slow"}), Json::array({0.5, "Run"}),
                            Json::array({"Run", 0.5, 1}), Json()}) {
        const auto refused = callOperation(*anim, "CrossFade", bad);
        ASSERT_TRUE(refused) << bad;
        // rfind() from position 0 finds the text only at the very start, so this checks the
        // beginning and leaves open how the bad value is printed after it.
        EXPECT_EQ(refused->rfind("Animation.CrossFade takes an array of a string and a number, got ", 0), 0u) << *refused;
    }
    EXPECT_NEAR(anim->weight("Run"), 0.5f, 1e-5f) << "a refused call changes nothing";
}

TEST_F(AnimationPlayer, CrossFadeBlendsTheWeightsOverItsTime) {
    anim->Play("Idle");
    anim->CrossFade("Run", 0.3f);
    // Half of the 0.3 s fade, so both weights stand at 0.5.
    anim->sample(0.15f);
    EXPECT_NEAR(anim->weight("Run"), 0.5f, 1e-5f);
    EXPECT_NEAR(anim->weight("Idle"), 0.5f, 1e-5f);
    // Half of Run at 0.15 s (z 0.15) with half of Idle (z 0.15 too), rotation half-way to Run's.
    EXPECT_NEAR(leg->transform().localPosition().z, 0.15f, 1e-5f);
    // Must carry on with the fade that is under way. If it began again, the next 0.15 s would not
    // bring the weight to 1.
    anim->CrossFade("Run", 0.3f);  // asked again every frame, as the enemies do
    anim->sample(0.15f);
    EXPECT_NEAR(anim->weight("Run"), 1.0f, 1e-5f);
    EXPECT_FALSE(anim->IsPlaying("Idle")) << "faded out, stopped";
    EXPECT_NEAR(anim->time("Run"), 0.3f, 1e-5f) << "the fade did not rewind it";
}

TEST_F(AnimationPlayer, PlayQueuedStartsOnceThePlayingClipsEnd) {
    anim->PlayQueued("Idle");
    EXPECT_TRUE(anim->IsPlaying("Idle")) << "nothing played: at once";
    // Play() also stops Idle, which loops and would otherwise keep Run waiting for good.
    anim->Play("Hit");
    anim->PlayQueued("Run");
    // Hit is at 0.4 s of its 0.5 s, so the queued clip still has to wait.
    anim->sample(0.4f);
    EXPECT_TRUE(anim->IsPlaying("Hit"));
    EXPECT_FALSE(anim->IsPlaying("Run"));
    anim->sample(0.2f);  // Hit (0.5 s, once) ends
    EXPECT_FALSE(anim->IsPlaying("Hit"));
    EXPECT_TRUE(anim->IsPlaying("Run"));

    anim->Play("Run");
    anim->PlayQueued("Idle");
    // Five full rounds of Run, and the queue has not moved on.
    anim->sample(5);
    EXPECT_FALSE(anim->IsPlaying("Idle")) << "a looping clip never ends";
}

TEST_F(AnimationPlayer, AClipPlayedOnceHoldsItsLastPoseUntilAnotherTakesOver) {
    anim->Play("Hit");
    // Twice the length of Hit, so it has ended and the leg is left at the 40 degree turn of its
    // last key.
    anim->sample(1);
    EXPECT_FALSE(anim->IsPlaying("Hit"));
    const glm::quat held = leg->transform().localRotation();
    anim->sample(1);
    EXPECT_EQ(leg->transform().localRotation(), held) << "the end pose stays";
    anim->CrossFade("Idle", 0.1f);
    // Longer than the 0.1 s fade. Any share of the held pose would show up as an angle, since Idle
    // does not turn the leg.
    anim->sample(0.2f);
    EXPECT_NEAR(glm::angle(leg->transform().localRotation()), 0.0f, 1e-4f) << "Idle alone poses the leg";
}

// Frame after frame between the same two keys, a turn short or long, or too small for a slerp's
// angle; then the same clip's keys edited in place, which the next frame follows.
TEST_F(AnimationPlayer, RotationsFollowTheirKeysFrameByFrameAndThroughAnEdit) {
    // The axes for the cases: the hair's turn and the edit below use y, the larger turns use x.
    const glm::vec3 x(1, 0, 0), y(0, 1, 0);
    struct Case {
        const char* what;
        glm::quat from, to;
    } cases[] = {{"quarter turn", glm::quat(1, 0, 0, 0), glm::angleAxis(glm::radians(90.0f), x)},
                 {"past half a turn: the short way round", glm::quat(1, 0, 0, 0), glm::angleAxis(glm::radians(200.0f), x)},
                 {"a hair's turn", glm::angleAxis(glm::radians(10.0f), y), glm::angleAxis(glm::radians(10.001f), y)}};
    for (const Case& c : cases) {
        AnimationClip clip = swing("Spin", 0);
        // Keys without a position, so these clips only turn the leg.
        clip.tracks[0].keys = {{0, std::nullopt, c.from}, {1, std::nullopt, c.to}};
        anim->clips = {clip};
        anim->Play("Spin");
        // Nine steps end at 0.9 s, before the clip wraps, so its time can be used directly as the
        // slerp factor.
        for (int frame = 0; frame < 9; ++frame) {
            anim->sample(0.1f);
            const glm::quat expected = glm::slerp(c.from, c.to, anim->time("Spin"));
            // Undoing the expected rotation leaves only the error, measured as an angle in
            // radians.
            EXPECT_LT(glm::angle(leg->transform().localRotation() * glm::inverse(expected)), 1e-3f)
                << c.what << ", frame " << frame;
        }
        // Changes the key inside the player's own clip, with no call to announce it. Anything
        // remembered about this pair of keys from the frames before must not be used again.
        anim->clips[0].tracks[0].keys[1].rotation = c.from * glm::angleAxis(glm::radians(30.0f), y);
        // A step of zero poses the leg anew at the same time, so only the edited key can change
        // the result.
        anim->sample(0.0f);
        const glm::quat edited = glm::slerp(c.from, *anim->clips[0].tracks[0].keys[1].rotation, anim->time("Spin"));
        EXPECT_LT(glm::angle(leg->transform().localRotation() * glm::inverse(edited)), 1e-3f) << c.what << ", edited";
        // Every case names its clip Spin, so this one is stopped before the next pass swaps in
        // another under the same name.
        anim->Stop();
    }
}

// Tracks of one clip that move the same child blend into one pose instead of the last one winning.
TEST_F(AnimationPlayer, TracksOnTheSameChildBlend) {
    const glm::vec3 x(1, 0, 0);
    AnimationClip clip = swing("Sway", 90);
    // Holds the leg at y 2 without turning it, for the whole clip.
    AnimationTrack still{"Leg", {{0, glm::vec3(0, 2, 0), glm::quat(1, 0, 0, 0)}, {1, glm::vec3(0, 2, 0), glm::quat(1, 0, 0, 0)}}};
    clip.tracks.push_back(still);
    anim->clips = {clip};
    anim->Play("Sway");
    anim->sample(0.5f);
    // Halfway through, the swinging track gives 45 degrees and z 0.5, the still one no turn and y
    // 2. Equal shares make 22.5 degrees, y 1 and z 0.25.
    EXPECT_NEAR(glm::degrees(glm::angle(leg->transform().localRotation())), 22.5f, 0.01f);
    // The angle alone has no direction, so the axis is checked too: the turn must still be about
    // positive x.
    EXPECT_NEAR(glm::dot(glm::axis(leg->transform().localRotation()), x), 1.0f, 1e-4f);
    const glm::vec3 between = leg->transform().localPosition();
    EXPECT_NEAR(between.y, 1.0f, 1e-5f);
    EXPECT_NEAR(between.z, 0.25f, 1e-5f);
}

TEST_F(AnimationPlayer, UnknownClipsAreReportedAndIgnored) {
    Log::clear();
    anim->Play("Run");
    // An unknown name must not stop what is playing, although Play() of a known clip would.
    anim->Play("Fly");
    anim->CrossFade("Fly");
    EXPECT_TRUE(anim->IsPlaying("Run"));
    EXPECT_TRUE(Log::contains("warning: Animation /Deer: Play of \"Fly\", which is not a clip here"));
}

TEST(AnimationClips, LoadFromJsonAndMoveChildrenInTheLateUpdate) {
    registerAnimComponents();
    World world;
    GameObject& o = world.createObject("Deer");
    // The inner call makes Body under the deer first, then Head goes under Body, which gives the
    // path "Body/Head" used by the clip.
    GameObject& head = world.createObject("Head", &world.createObject("Body", &o));
    auto* anim = o.addComponent<Animation>();
    // Rotations are written as three angles in degrees, and a key may leave out its position.
    const auto clips = nlohmann::json::parse(R"([{"name": "Nod", "length": 1, "tracks": [
        {"path": "Body/Head", "keys": [{"time": 0, "rotation": [0, 0, 0]}, {"time": 1, "rotation": [60, 0, 0]}]}]}])");
    // Setting a field from JSON takes a resolver for references to objects. Clips hold paths as
    // text, so one that finds nothing is enough.
    struct None : PathResolver {
        GameObject* resolve(const std::string&) const override { return nullptr; }
    };
    // Goes through the class's field table, the way that data reaches a component by name, instead
    // of assigning clips directly.
    anim->classInfo().field("clips")->set(*anim, clips, None());
    anim->Play("Nod");
    world.stepFrames(30);  // half a second at 60 frames per second
    const float pitch = glm::degrees(glm::angle(head.transform().localRotation()));
    // Half of the 60 degree turn. One frame is worth a whole degree here, so the tolerance of 0.6
    // does not let the pose be a frame early or late.
    EXPECT_NEAR(pitch, 30.0f, 0.6f);
    EXPECT_EQ(anim->classInfo().validate(*anim), std::nullopt);

    // Breaks the path in place: Body is there but has no child called Tail, and validate() must
    // name both the clip and the path.
    anim->clips[0].tracks[0].path = "Body/Tail";
    EXPECT_EQ(anim->classInfo().validate(*anim),
              std::optional<std::string>("Animation clip \"Nod\" moves \"Body/Tail\", which is not a child here"));
}

}  // namespace
