// The legacy clip player: named clips of keyframed local positions and rotations of child
// objects (by path below the player's object), sampled once per frame in the late update and
// blended by weight. Play stops all other clips and does not rewind one already playing;
// CrossFade blends weights over time; PlayQueued starts a clip once all playing ones have ended.
// A looping clip never ends. Where the weights add up to less than one, the rest of the pose
// is the child's own pose from before any clip moved it.
#pragma once
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/Component.h"
#include "platform/core/Registry.h"

namespace kestravel {

struct AnimationKey {
    float time = 0;
    std::optional<glm::vec3> position;  // local
    std::optional<glm::quat> rotation;  // local; written as Euler degrees in scene files
};

struct AnimationTrack {
    std::string path;  // "Leg" or "Body/Head", below the player's object
    std::vector<AnimationKey> keys;  // by time
};

struct AnimationClip {
    std::string name;
    float length = 1;
    bool loop = true;
    std::vector<AnimationTrack> tracks;
};

template <>
struct FieldCodec<AnimationClip> {
    static nlohmann::json toJson(const AnimationClip& clip);
    static void fromJson(AnimationClip& out, const nlohmann::json& v, const PathResolver&);
};

class Animation : public Component {
public:
    static constexpr float kDefaultFade = 0.3f;
    std::vector<AnimationClip> clips;

    void Play(std::string name);
    void CrossFade(std::string name, float seconds = kDefaultFade);
    void PlayQueued(std::string name);
    void Stop();
    bool IsPlaying(const std::string& name) const;
    bool has(const std::string& name) const;
    float weight(const std::string& name) const;
    float time(const std::string& name) const;

    // Advances the playing clips by the frame's scaled time and poses the children.
    void lateUpdate() override;
    void sample(float seconds);

    static void describe(ClassInfo<Animation>& c);

private:
    struct Blend {
        glm::vec3 position{0};
        float positionWeight = 0;
        glm::vec4 rotation{0};
        float rotationWeight = 0;
    };
    struct Target {
        Ref<GameObject> object;
        glm::vec3 restPosition;
        glm::quat restRotation;
    };
    // The turn between the two rotation keys a track last sampled between, kept while it samples
    // between the same two: most frames need no acos and no sin of the whole angle.
    struct Turn {
        glm::quat from{0, 0, 0, 0}, to{0, 0, 0, 0};
        glm::quat end{0, 0, 0, 0};  // `to`, or its negation where that is the short way
        float angle = 0;
        float sinAngle = 0;
        bool straight = false;  // nearly no turn: interpolated linearly
    };
    static glm::quat slerp(const glm::quat& from, const glm::quat& to, float f, Turn& turn);

    struct ClipState {
        float time = 0;
        float weight = 0;
        float target = 0;
        float fadeRate = 0;  // weight per second towards target; 0: at once
        bool playing = false;
        // Each track's child, found on the clip's first pose (again if the clips are replaced).
        const AnimationClip* resolved = nullptr;
        std::vector<Target*> targets;
        std::vector<Turn> turns;  // by track
        bool distinctTargets = false;  // no two tracks move the same child
        const AnimationClip* sampled = nullptr;  // found by this sample's advance, for its pose

        // Stopped and at rest; the children found stay found, so that playing it again
        // allocates nothing.
        void reset() {
            time = weight = target = fadeRate = 0;
            playing = false;
        }
    };
    const AnimationClip* clip(const std::string& name, const char* call) const;
    static void start(ClipState& state);
    void advance(float seconds);
    void pose();
    Target* target(const std::string& path);
    bool anyPlaying() const;

    std::map<std::string, ClipState> states_;
    std::vector<std::string> queue_;
    std::map<std::string, Target> targets_;
    std::vector<std::pair<Target*, Blend>> blends_;  // this frame's pose, by child
};

}  // namespace kestravel
