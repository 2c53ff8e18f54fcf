// Mixes the playing sources' clips into interleaved stereo float frames: each source scaled by
// its own volume, the sum by the master volume, clipped to [-1, 1]. Sources are known by an
// identity pointer only and never dereferenced, so a mixer can run on the audio thread; it is
// not thread-safe itself (the SDL device calls it under the device's lock).
#pragma once
#include <map>
#include <memory>
#include <string>
#include <unordered_map>

#include "platform/audio/Synth.h"

namespace kestravel {

class Mixer {
public:
    explicit Mixer(int sampleRate) : sampleRate_(sampleRate) {}

    int sampleRate() const { return sampleRate_; }
    // A clip at another rate is resampled while mixing.
    void addClip(const std::string& name, Pcm pcm);
    bool hasClip(const std::string& name) const { return clips_.count(name) > 0; }

    // Starts the clip at `fromSeconds`, or resumes a paused source where it stopped; a source
    // already playing that clip goes on undisturbed. False, with a warning, for an unknown clip.
    bool play(const void* source, const std::string& clip, bool loop, float volume, double fromSeconds = 0,
              float pitch = 1);
    // Playback speed of a playing or paused source's clip; nothing for an unknown source.
    void setPitch(const void* source, float pitch);
    void pause(const void* source);
    void stop(const void* source);
    void setMasterVolume(float volume) { masterVolume_ = volume; }
    float masterVolume() const { return masterVolume_; }
    bool playing(const void* source) const;

    // Overwrites `frames` stereo frames (2 × frames floats). A clip that is not looping ends
    // and leaves the mixer when it runs out.
    void mix(float* out, int frames);

private:
    struct Voice {
        std::string clipName;
        std::shared_ptr<const Pcm> clip;
        double position = 0;  // in clip samples
        double step = 1;      // clip samples per output frame
        bool loop = false;
        float volume = 1;
        bool paused = false;
    };
    void tune(Voice& voice, float pitch) const;
    // Adds the voice to `out`; false once a clip without loop has run out.
    bool mixVoice(Voice& voice, float* out, int frames) const;

    int sampleRate_;
    float masterVolume_ = 1;
    std::map<std::string, std::shared_ptr<const Pcm>> clips_;
    std::unordered_map<const void*, Voice> voices_;
};

}  // namespace kestravel
