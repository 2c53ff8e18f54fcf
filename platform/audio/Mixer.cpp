/*
 * Keeps one voice per source, each holding a shared clip, a fractional read position and a step
 * per output frame. Control calls only edit voices; mix() then advances them, adds them up and
 * erases those that have run out. Clips have to be added before play() can find them.
 */
#include "platform/audio/Mixer.h"

#include <algorithm>
#include <cmath>

#include "platform/app/Log.h"

namespace kestravel {

// Replacing a name leaves sounding voices on the old samples, which they co-own; their next play()
// sees another pointer and starts over.
void Mixer::addClip(const std::string& name, Pcm pcm) { clips_[name] = std::make_shared<const Pcm>(std::move(pcm)); }

bool Mixer::play(const void* source, const std::string& clip, bool loop, float volume, double fromSeconds, float pitch) {
    auto found = clips_.find(clip);
    // Empty clips are refused too, since mixVoice() wraps by the clip's size and reads its first
    // sample.
    if (found == clips_.end() || found->second->samples.empty() || found->second->sampleRate <= 0) {
        Log::warn("audio: no clip \"" + clip + "\" to play");
        return false;
    }
    Voice& voice = voices_[source];
    // A new voice has no clip and so always enters here; a resumed one skips it, ignoring
    // fromSeconds.
    if (voice.clip != found->second) {
        voice.clipName = clip;
        voice.clip = found->second;
        voice.position = std::max(0.0, fromSeconds) * voice.clip->sampleRate;
    }
    tune(voice, pitch);
    voice.loop = loop;
    voice.volume = volume;
    voice.paused = false;
    return true;
}

void Mixer::pause(const void* source) {
    auto it = voices_.find(source);
    if (it != voices_.end()) it->second.paused = true;
}

void Mixer::setPitch(const void* source, float pitch) {
    auto it = voices_.find(source);
    if (it != voices_.end()) tune(it->second, pitch);
}

void Mixer::tune(Voice& voice, float pitch) const {
    // A 24000 Hz clip in a 48000 Hz mixer at pitch 2 steps 0.5 * 2 = 1 sample per frame. The lower
    // clamp keeps the step above zero, so a clip without loop still ends at pitch 0.
    voice.step = double(voice.clip->sampleRate) / sampleRate_ * std::clamp(double(pitch), 0.05, 8.0);
}

void Mixer::stop(const void* source) { voices_.erase(source); }

bool Mixer::playing(const void* source) const {
    auto it = voices_.find(source);
    return it != voices_.end() && !it->second.paused;
}

void Mixer::mix(float* out, int frames) {
    std::fill(out, out + 2 * frames, 0.0f);
    for (auto it = voices_.begin(); it != voices_.end();) {
        if (it->second.paused || mixVoice(it->second, out, frames)) ++it;
        else it = voices_.erase(it);
    }
    for (int i = 0; i < 2 * frames; ++i) out[i] = std::clamp(out[i] * masterVolume_, -1.0f, 1.0f);
}

bool Mixer::mixVoice(Voice& voice, float* out, int frames) const {
    const std::vector<float>& s = voice.clip->samples;
    const double size = double(s.size());
    for (int f = 0; f < frames; ++f) {
        if (voice.position >= size) {
            if (!voice.loop) return false;
            // The remainder keeps the fraction: 103.5 in a clip of 100 continues at 3.5.
            voice.position = std::fmod(voice.position, size);
        }
        // Linear interpolation; the sample after the last is the first again when looping.
        const size_t i = static_cast<size_t>(voice.position);
        const double frac = voice.position - double(i);
        const float next = i + 1 < s.size() ? s[i + 1] : voice.loop ? s[0] : 0.0f;
        const float value = static_cast<float>((s[i] + (next - s[i]) * frac) * voice.volume);
        out[2 * f] += value;
        out[2 * f + 1] += value;
        voice.position += voice.step;
    }
    // A clip ending exactly with the buffer is dropped now, not one mix later.
    return voice.loop || voice.position < size;
}

}  // namespace kestravel
