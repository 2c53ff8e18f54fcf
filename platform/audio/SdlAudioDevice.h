// The window's audio output: an SDL2 device whose callback mixes the playing audio sources
// (Mixer) under the master volume. Headless runs keep the null device; app start-up in a window
// calls useSdlAudio, which also renders the game's own clips (Synth).
#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include <SDL.h>

#include "platform/audio/Audio.h"
#include "platform/audio/Mixer.h"

namespace kestravel {

class SdlAudioDevice : public AudioDevice {
public:
    // Opens the default output (48 kHz stereo float, SDL converts if the hardware differs) and
    // starts its callback. Null, with one warning, when SDL has no usable audio.
    static std::unique_ptr<SdlAudioDevice> open();
    ~SdlAudioDevice() override;
    SdlAudioDevice(const SdlAudioDevice&) = delete;
    SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

    int sampleRate() const { return mixer_.sampleRate(); }
    void addClip(const std::string& name, Pcm pcm);
    bool hasClip(const std::string& name) const;

    void play(const AudioSource& source) override;
    void pause(const AudioSource& source) override;
    void stop(const AudioSource& source) override;
    void setPitch(const AudioSource& source) override;
    void setMasterVolume(float volume) override;
    // Silences the whole output and holds every source where it is, for a window that loses
    // focus or an app sent to the background; false resumes.
    void setSuspended(bool suspended) override;

    // Stereo frames the callback has mixed so far, and the loudest sample of its last buffer:
    // what the device is putting out, for a level meter and for tests.
    int64_t framesMixed() const { return framesMixed_.load(); }
    float lastPeak() const { return lastPeak_.load(); }

private:
    SdlAudioDevice(SDL_AudioDeviceID id, int sampleRate);
    static void callback(void* self, Uint8* stream, int bytes);

    // Holds SDL's lock on the device: the callback cannot run meanwhile.
    class Lock {
    public:
        explicit Lock(SDL_AudioDeviceID id) : id_(id) { SDL_LockAudioDevice(id_); }
        ~Lock() { SDL_UnlockAudioDevice(id_); }

    private:
        SDL_AudioDeviceID id_;
    };

    SDL_AudioDeviceID id_ = 0;
    Mixer mixer_;
    std::atomic<int64_t> framesMixed_{0};
    std::atomic<float> lastPeak_{0};
};

// Replaces the world's null audio device with the SDL device and registers the menu theme.
// Call it once at start-up, before any source plays. False (the null device stays) when no
// audio device can be opened.
bool useSdlAudio(World& world);

}  // namespace kestravel
