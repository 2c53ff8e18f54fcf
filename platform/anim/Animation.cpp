/*
 * Blends the playing clips into the local transforms of child objects. Play, CrossFade and
 * PlayQueued change the clip states and the queue but move nothing; lateUpdate then advances times
 * and fades before pose() samples the tracks, sums them per child by weight and writes the
 * transforms. That order matters, because advance() leaves in a playing state the clip pointer
 * that pose() uses. Weight short of 1 is made up from the child's rest pose, taken when its path
 * was first looked up. The JSON codec sorts the keys of a track by time, which sampling relies on.
 */
#include "platform/anim/Animation.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/app/Log.h"
#include "platform/core/QuickFmod.h"
#include "platform/core/GameObject.h"
#include "platform/time/Clock.h"

namespace kestravel {

namespace {

// The vector codec takes a resolver, but the vectors in a key refer to no object, so this one
// finds nothing.
struct NoPaths : PathResolver {
    GameObject* resolve(const std::string&) const override { return nullptr; }
};

// "Body/Head": a child, then its child; nothing when a step is missing.
GameObject* childAt(const GameObject& root, const std::string& path) {
    GameObject* o = const_cast<GameObject*>(&root);
    size_t start = 0;
    while (o && start <= path.size()) {
        // Without a further slash, find gives npos and min cuts it to the size. "Body/Head" yields
        // 0 to 4, then 5 to 9, and start becomes 10, past the size of 9, which ends the loop. An
        // empty path still makes one lookup, of the empty name.
        const size_t end = std::min(path.find('/', start), path.size());
        o = o->child(path.substr(start, end - start));
        start = end + 1;
    }
    return o;
}

glm::quat fromEulerDegrees(const glm::vec3& degrees) { return glm::quat(glm::radians(degrees)); }

nlohmann::json keyJson(const AnimationKey& k) {
    nlohmann::json out = {{"time", k.time}};
    if (k.position) out["position"] = FieldCodec<glm::vec3>::toJson(*k.position);
    // Euler angles are not unique, so the degrees written may differ from those read while meaning
    // the same turn.
    if (k.rotation) out["rotation"] = FieldCodec<glm::vec3>::toJson(glm::degrees(glm::eulerAngles(*k.rotation)));
    return out;
}

float number(const nlohmann::json& v, const char* what) {
    if (!v.is_number()) throw FieldError(std::string(what) + " expects a number, got " + jsonTypeName(v));
    return v.get<float>();
}

// One lookup where contains() and operator[] would make two: clips are most of a level's data.
const nlohmann::json* member(const nlohmann::json& object, const char* key) {
    auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

// The keys a value of a track lies between at time t: the last key holding the value at or
// before t and the first holding it after t, in the order the keys are listed.
struct Bracket {
    const AnimationKey* before = nullptr;
    const AnimationKey* after = nullptr;

    // Early keys overwrite each other and late ones keep the first, which relies on time order.
    // With keys at 0, 1, 1 and 2 and t = 1, before is the second key at 1 and after is the key at
    // 2.
    void take(const AnimationKey& k, bool early) {
        if (early) before = &k;
        else if (!after) after = &k;
    }
};

// Both brackets of a track in one walk over its keys.
void bracketKeys(const std::vector<AnimationKey>& keys, float t, Bracket& position, Bracket& rotation) {
    // A key may hold just one of the two values, so each has its own bracket. With positions at 0
    // and 2 and a rotation at 1, t = 1.5 mixes the positions but holds the rotation.
    for (const AnimationKey& k : keys) {
        const bool early = k.time <= t;
        if (k.position) position.take(k, early);
        if (k.rotation) rotation.take(k, early);
    }
}

// Outside the keyed range the nearest key's value holds, with no extrapolation; a value with no
// keys gives nullopt, so the caller leaves it alone. Between keys at 1 and 3, t = 1.5 mixes with a
// factor of 0.25.
template <class T, class F>
std::optional<T> sampleBetween(const Bracket& keys, float t, std::optional<T> AnimationKey::*member, F mix) {
    const AnimationKey* before = keys.before;
    const AnimationKey* after = keys.after;
    if (!before && !after) return std::nullopt;
    if (!before) return *(after->*member);
    if (!after || after->time <= before->time) return *(before->*member);
    return mix(*(before->*member), *(after->*member), (t - before->time) / (after->time - before->time));
}

}  // namespace

nlohmann::json FieldCodec<AnimationClip>::toJson(const AnimationClip& clip) {
    nlohmann::json tracks = nlohmann::json::array();
    for (const auto& track : clip.tracks) {
        nlohmann::json keys = nlohmann::json::array();
        for (const auto& k : track.keys) keys.push_back(keyJson(k));
        tracks.push_back({{"path", track.path}, {"keys", keys}});
    }
    return {{"name", clip.name}, {"length", clip.length}, {"loop", clip.loop}, {"tracks", tracks}};
}

void FieldCodec<AnimationClip>::fromJson(AnimationClip& out, const nlohmann::json& v, const PathResolver&) {
    const nlohmann::json* name = v.is_object() ? member(v, "name") : nullptr;
    if (!name || !name->is_string())
        throw FieldError("expects a clip {\"name\", \"length\", \"loop\", \"tracks\"}, got " + jsonTypeName(v));
    // Built apart and moved into out at the end, so a FieldError leaves out as it was.
    AnimationClip clip;
    clip.name = name->get_ref<const std::string&>();
    if (const auto* length = member(v, "length")) clip.length = number(*length, "\"length\"");
    // Tested even when the field is absent, and written negated so that NaN fails too. pose()
    // wraps the time of a looping clip by this length, so zero must not get through.
    if (!(clip.length > 0)) throw FieldError("clip \"" + clip.name + "\": \"length\" must be positive");
    if (const auto* loop = member(v, "loop")) {
        if (!loop->is_boolean()) throw FieldError("clip \"" + clip.name + "\": \"loop\" expects a boolean");
        clip.loop = loop->get<bool>();
    }
    static const nlohmann::json kNoTracks = nlohmann::json::array();
    const nlohmann::json* tracks = member(v, "tracks");
    for (const auto& t : tracks ? *tracks : kNoTracks) {
        const nlohmann::json* path = t.is_object() ? member(t, "path") : nullptr;
        const nlohmann::json* keys = t.is_object() ? member(t, "keys") : nullptr;
        if (!path || !path->is_string() || !keys || !keys->is_array())
            throw FieldError("clip \"" + clip.name + "\": a track expects {\"path\", \"keys\": [...]}");
        AnimationTrack track{path->get_ref<const std::string&>(), {}};
        track.keys.reserve(keys->size());
        for (const auto& k : *keys) {
            const nlohmann::json* time = k.is_object() ? member(k, "time") : nullptr;
            if (!time)
                throw FieldError("clip \"" + clip.name + "\": a key expects {\"time\", \"position\", \"rotation\"}");
            AnimationKey key;
            key.time = number(*time, "\"time\"");
            glm::vec3 value;
            const NoPaths none;
            if (const auto* position = member(k, "position"))
                FieldCodec<glm::vec3>::fromJson(value, *position, none), key.position = value;
            if (const auto* rotation = member(k, "rotation"))
                FieldCodec<glm::vec3>::fromJson(value, *rotation, none), key.rotation = fromEulerDegrees(value);
            track.keys.push_back(key);
        }
        // Stable, so keys with equal times stay in listed order and the last listed one counts
        // from that time on.
        std::stable_sort(track.keys.begin(), track.keys.end(),
                         [](const AnimationKey& a, const AnimationKey& b) { return a.time < b.time; });
        clip.tracks.push_back(std::move(track));
    }
    out = std::move(clip);
}

// The first clip of that name wins. The pointer leads into clips, and null comes with a warning
// that names the calling operation.
const AnimationClip* Animation::clip(const std::string& name, const char* call) const {
    for (const auto& c : clips)
        if (c.name == name) return &c;
    Log::warn("Animation " + gameObject().path() + ": " + call + " of \"" + name + "\", which is not a clip here");
    return nullptr;
}

void Animation::start(ClipState& s) {
    // A clip that is already playing goes on from where it is; one that has ended begins again.
    if (!s.playing) s.time = 0;
    s.playing = true;
}

void Animation::Play(std::string name) {
    if (!clip(name, "Play")) return;
    for (auto& [other, s] : states_)
        if (other != name) s.reset();
    ClipState& s = states_[name];
    start(s);
    s.weight = s.target = 1;
    // A zero rate makes advance() leave the weight alone. The queue is untouched, so clips queued
    // earlier still follow.
    s.fadeRate = 0;
}

void Animation::CrossFade(std::string name, float seconds) {
    // Zero, negative and NaN durations switch at once, which keeps the divisions below valid.
    if (!(seconds > 0)) return Play(name);
    if (!clip(name, "CrossFade")) return;
    for (auto& [other, s] : states_) {
        if (other == name) continue;
        if (!s.playing) s.reset();  // an ended clip holding its last pose lets go
        s.target = 0;
        // The rate is weight per second: 0.25 seconds gives 4, so a 0.1 second frame moves the
        // weight by 0.4. A clip at half weight is therefore gone in half the fade time.
        s.fadeRate = 1 / seconds;
    }
    ClipState& s = states_[name];
    start(s);
    s.target = 1;
    s.fadeRate = 1 / seconds;
}

void Animation::PlayQueued(std::string name) {
    if (!clip(name, "PlayQueued")) return;
    // The queue moves on when nothing plays any more, so a looping clip holds it back for as long
    // as it is not faded out or replaced.
    if (!anyPlaying()) return Play(name);
    queue_.push_back(name);
}

// Children stay as last posed, because without states pose() writes no transform. The cached
// targets and their rest poses are kept.
void Animation::Stop() {
    states_.clear();
    queue_.clear();
}

bool Animation::has(const std::string& name) const {
    return std::any_of(clips.begin(), clips.end(), [&](const AnimationClip& c) { return c.name == name; });
}

bool Animation::IsPlaying(const std::string& name) const {
    auto it = states_.find(name);
    return it != states_.end() && it->second.playing;
}

// An ended clip reports 0 here although pose() may still be holding its last pose at its stored
// weight.
float Animation::weight(const std::string& name) const {
    auto it = states_.find(name);
    return it == states_.end() || !it->second.playing ? 0.0f : it->second.weight;
}

float Animation::time(const std::string& name) const {
    auto it = states_.find(name);
    return it == states_.end() || !it->second.playing ? 0.0f : it->second.time;
}

bool Animation::anyPlaying() const {
    return std::any_of(states_.begin(), states_.end(), [](const auto& e) { return e.second.playing; });
}

void Animation::lateUpdate() { sample(Time::deltaTime()); }

void Animation::sample(float seconds) {
    advance(seconds);
    pose();
}

void Animation::advance(float seconds) {
    for (auto& [name, s] : states_) {
        // Cleared first so that a state which is no longer playing cannot hand pose() a pointer
        // from an earlier frame.
        s.sampled = nullptr;
        if (!s.playing) continue;
        const AnimationClip* c = clip(name, "sample");
        s.sampled = c;
        if (!c) {
            s.reset();
            continue;
        }
        s.time += seconds;
        if (s.fadeRate > 0) {
            const float step = s.fadeRate * seconds;
            // The clamp stops the fade at its target: from 0.9 towards 1 with a step of 0.4, the
            // result is 1 and not 1.3.
            s.weight = s.weight < s.target ? std::min(s.target, s.weight + step) : std::max(s.target, s.weight - step);
        }
        // A clip that has played to its end (or faded out) holds its last pose for this frame.
        if ((!c->loop && s.time >= c->length) || (s.target == 0 && s.weight <= 0)) s.playing = false;
        // The clamp makes the held pose exactly the end of the clip. A looping time keeps growing
        // and is wrapped when sampled.
        s.time = c->loop ? s.time : std::min(s.time, c->length);
    }
    // Handled after the loop because Play() may add an entry to states_. The next clip starts at 0
    // and is posed in this same frame; time past the end of the old one is not carried over.
    if (!queue_.empty() && !anyPlaying()) {
        // Copied, since the erase destroys the queued string. Erasing before Play() also lets the
        // queue move on when the clip no longer exists.
        const std::string next = queue_.front();
        queue_.erase(queue_.begin());
        Play(next);
    }
}

// glm::slerp step by step, so the same result to the bit, with what depends only on the two keys
// kept for as long as they stay the same two. Inline, so that the turn stays in registers: called
// out of line, its quaternion came back in two halves through the stack, a stalled load per track.
inline glm::quat Animation::slerp(const glm::quat& from, const glm::quat& to, float f, Turn& turn) {
    // Compared byte by byte, so values that differ only in the sign of a zero merely cause a
    // recomputation.
    if (std::memcmp(&from, &turn.from, sizeof from) != 0 || std::memcmp(&to, &turn.to, sizeof to) != 0) {
        turn.from = from;
        turn.to = to;
        turn.end = to;
        float cosTheta = glm::dot(from, to);
        // A quaternion and its negative are the same turn; a negative dot product means the
        // negated one is nearer, so the mix takes the short way.
        if (cosTheta < 0.0f) {
            turn.end = -to;
            cosTheta = -cosTheta;
        }
        // For nearly equal keys the sine approaches 0 and the division below would break down, so
        // they are mixed linearly.
        turn.straight = cosTheta > 1.0f - glm::epsilon<float>();
        if (!turn.straight) {
            turn.angle = std::acos(cosTheta);
            turn.sinAngle = std::sin(turn.angle);
        }
    }
    const glm::quat& z = turn.end;
    if (turn.straight)
        return glm::quat(glm::mix(from.w, z.w, f), glm::mix(from.x, z.x, f), glm::mix(from.y, z.y, f), glm::mix(from.z, z.z, f));
    // The angle is half the turn between the keys. For a 90 degree turn it is 45 degrees, and f =
    // 0.5 weighs both keys by sin 22.5 / sin 45, about 0.541.
    return (std::sin((1.0f - f) * turn.angle) * from + std::sin(f * turn.angle) * z) / turn.sinAngle;
}

// Looks a child up once and remembers its transform at that moment as the rest pose, so it has to
// run before the child is first posed. Clip states keep the returned pointers across frames, so
// the entries must stay at their addresses.
Animation::Target* Animation::target(const std::string& path) {
    auto it = targets_.find(path);
    if (it != targets_.end()) return it->second.object ? &it->second : nullptr;
    GameObject* object = childAt(gameObject(), path);
    Target t{object, object ? object->transform().localPosition() : glm::vec3(0),
             object ? object->transform().localRotation() : glm::quat(1, 0, 0, 0)};
    // A missing child is cached too. This first call returns an entry with a null object and later
    // calls return null; pose() skips both.
    return &(targets_[path] = t);
}

void Animation::pose() {
    // Few tracks per clip: a short list searched in place beats a map built every frame, and
    // kept from frame to frame, it costs no allocation.
    blends_.clear();
    // The reference must be used before another blend is added, which may move the list.
    auto blendOf = [this](Target* t) -> Blend& {
        for (auto& [target, b] : blends_)
            if (target == t) return b;
        return blends_.emplace_back(t, Blend{}).second;
    };
    for (auto& [name, s] : states_) {
        // Skips states without weight and those that are not playing at time 0, while an ended
        // clip with its time above 0 goes on holding its pose.
        if (s.weight <= 0 || (!s.playing && s.time <= 0)) continue;
        const AnimationClip* c = s.sampled ? s.sampled : clip(name, "sample");
        if (!c) continue;
        // Paths are resolved again when the state meets another clip or track count; otherwise the
        // targets and the cached turns, one per track, carry over.
        if (s.resolved != c || s.targets.size() != c->tracks.size()) {
            s.resolved = c;
            s.targets.clear();
            for (const auto& track : c->tracks) s.targets.push_back(target(track.path));
            s.turns.assign(c->tracks.size(), Turn{});
            // Sorting brings equal pointers together so that repeated children show up as
            // neighbours. It works on a copy because s.targets is indexed by track.
            std::vector<Target*> sorted = s.targets;
            std::erase(sorted, nullptr);  // tracks without their child pose nothing
            std::sort(sorted.begin(), sorted.end());
            s.distinctTargets = std::adjacent_find(sorted.begin(), sorted.end()) == sorted.end();
        }
        // The first clip to pose moving each child once starts every child's blend afresh.
        const bool fresh = blends_.empty() && s.distinctTargets;
        const float t = c->loop ? quickFmod(s.time, c->length) : std::min(s.time, c->length);
        for (size_t i = 0; i < c->tracks.size(); ++i) {
            if (!s.targets[i]) continue;
            const AnimationTrack& track = c->tracks[i];
            Blend& b = fresh ? blends_.emplace_back(s.targets[i], Blend{}).second : blendOf(s.targets[i]);
            Bracket position, rotation;
            bracketKeys(track.keys, t, position, rotation);
            if (auto p = sampleBetween<glm::vec3>(position, t, &AnimationKey::position,
                                                  [](glm::vec3 a, glm::vec3 z, float f) { return glm::mix(a, z, f); })) {
                // A weighted sum, divided by the total weight once all clips are in.
                b.position += *p * s.weight;
                b.positionWeight += s.weight;
            }
            Turn& turn = s.turns[i];
            if (auto q = sampleBetween<glm::quat>(rotation, t, &AnimationKey::rotation,
                                                  [&turn](glm::quat a, glm::quat z, float f) { return slerp(a, z, f, turn); })) {
                glm::vec4 v(q->x, q->y, q->z, q->w);
                if (b.rotationWeight > 0 && glm::dot(v, b.rotation) < 0) v = -v;  // the same turn, the short way
                b.rotation += v * s.weight;
                b.rotationWeight += s.weight;
            }
        }
    }
    for (auto& [t, b] : blends_) {
        if (!t->object) continue;
        Transform& tr = t->object->transform();
        if (b.positionWeight > 0) {
            // Missing weight goes to the rest pose: position 4 at weight 0.25 over a rest of 0
            // gives 1. Weights of 0.8 and 0.6 leave no rest share, and dividing by 1.4 brings them
            // back to an average.
            const float rest = std::max(0.0f, 1 - b.positionWeight);
            tr.setLocalPosition((b.position + t->restPosition * rest) / (b.positionWeight + rest));
        }
        if (b.rotationWeight > 0) {
            const float rest = std::max(0.0f, 1 - b.rotationWeight);
            glm::vec4 r(t->restRotation.x, t->restRotation.y, t->restRotation.z, t->restRotation.w);
            // Signs are matched here as well, or the rest pose could cancel the blend instead of
            // adding to it.
            if (glm::dot(r, b.rotation) < 0) r = -r;
            const glm::vec4 v = b.rotation + r * rest;
            const float length = glm::length(v);
            // The sum is normalized, so no division by weight is needed. If the turns cancel to
            // almost nothing, the child keeps its current rotation. The glm::quat constructor
            // takes w first.
            if (length > 1e-6f) tr.setLocalRotation(glm::quat(v.w / length, v.x / length, v.y / length, v.z / length));
        }
    }
}

void Animation::describe(ClassInfo<Animation>& c) {
    c.field("clips", &Animation::clips);
    // Ended clips that still hold their last pose are left out.
    c.readOnly(
        "playing",
        [](const Animation& a) {
            nlohmann::json out = nlohmann::json::object();
            for (const auto& [name, s] : a.states_)
                if (s.playing) out[name] = {{"time", s.time}, {"weight", s.weight}};
            return out;
        },
        "is read-only: Play, CrossFade and PlayQueued change it");
    c.op("Play", &Animation::Play).op("CrossFade", &Animation::CrossFade).op("PlayQueued", &Animation::PlayQueued);
    c.op("Stop", &Animation::Stop);
    // Reports the first track whose path finds no child; at run time such a track is passed over
    // without a warning from pose().
    c.check([](const Animation& a) -> std::optional<std::string> {
        for (const auto& clip : a.clips)
            for (const auto& track : clip.tracks)
                if (!childAt(a.gameObject(), track.path)) return "Animation clip \"" + clip.name + "\" moves \"" + track.path + "\", which is not a child here";
        return std::nullopt;
    });
}

}  // namespace kestravel
