// Audio: the master volume and audio sources that play and pause. Headless runs use the null
// device, which records what plays; a window uses the SDL2 device.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/ClassInfoFwd.h"
#include "platform/core/System.h"

namespace kestravel {

class World;
class AudioSource;

// Where sound goes. The null device only keeps a journal of calls.
class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    virtual void play(const AudioSource&) {}
    virtual void pause(const AudioSource&) {}
    virtual void stop(const AudioSource&) {}
    // The source's pitch changed while it plays.
    virtual void setPitch(const AudioSource&) {}
    virtual void setMasterVolume(float) {}
    // Holds all output where it is (the window lost focus, the app went to the background).
    virtual void setSuspended(bool) {}
};

class AudioSystem : public System {
public:
    explicit AudioSystem(World& world);
    static AudioSystem& current();

    float masterVolume() const { return masterVolume_; }
    void setMasterVolume(float volume);
    void setDevice(std::unique_ptr<AudioDevice> device) { device_ = std::move(device); }
    AudioDevice& device() { return *device_; }

    // "play <path> <clip>", "pause <path> <clip>", "volume <v>": what a headless run heard.
    const std::vector<std::string>& journal() const { return journal_; }
    void record(std::string entry) { journal_.push_back(std::move(entry)); }

private:
    float masterVolume_ = 1.0f;
    std::unique_ptr<AudioDevice> device_;
    std::vector<std::string> journal_;
};

namespace Audio {
float masterVolume();
void setMasterVolume(float volume);
}  // namespace Audio

class AudioSource : public Component {
public:
    std::string clip;
    bool loop = false;
    bool playOnAwake = false;
    float volume = 1.0f;
    float pitch = 1.0f;  // playback speed: 2 sounds an octave higher and twice as fast

    void play();
    void pause();
    void stop();
    void setPitch(float value);
    bool isPlaying() const { return playing_; }
    // Seconds played, for a device that streams the clip.
    double position = 0;

    void start() override;
    // A source whose object goes inactive stops; one that plays on awake starts again when the
    // object comes back.
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

    static void describe(ClassInfo<AudioSource>& c);

private:
    bool playing_ = false;
    bool wasDisabled_ = false;
};

void registerAudioComponents();

}  // namespace kestravel
