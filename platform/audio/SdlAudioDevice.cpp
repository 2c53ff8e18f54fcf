/*
 * Connects the game's audio calls to a mixer that SDL drives from its own thread. Game calls take
 * the device lock, change the mixer and return; the callback later pulls finished frames out of
 * it. Start-up opens the device, renders the clips at its rate, copies the master volume and only
 * then gives the device to the AudioSystem.
 */
#include "platform/audio/SdlAudioDevice.h"

#include "platform/audio/SoundEffects.h"

#include <algorithm>
#include <cmath>

#include "platform/app/Log.h"
#include "platform/core/World.h"

namespace kestravel {

namespace {
constexpr int kSampleRate = 48000;
constexpr Uint16 kBufferFrames = 1024;  // about 21 ms: short enough for pause to feel immediate
}  // namespace

std::unique_ptr<SdlAudioDevice> SdlAudioDevice::open() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::warn(std::string("audio: SDL audio unavailable, playing nothing: ") + SDL_GetError());
        return nullptr;
    }
    SDL_AudioSpec want{};
    want.freq = kSampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = kBufferFrames;
    want.callback = &SdlAudioDevice::callback;
    // The callback needs the device object, which needs the device id: hand SDL the object
    // first and fill in the id before unpausing.
    std::unique_ptr<SdlAudioDevice> device(new SdlAudioDevice(0, kSampleRate));
    // The raw address stays valid when the unique_ptr is moved to the caller, as the object itself
    // does not move.
    want.userdata = device.get();
    // Passing 0 for allowed changes makes SDL convert to the hardware, so the callback can rely on
    // stereo floats at 48 kHz.
    const SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
    if (id == 0) {
        Log::warn(std::string("audio: cannot open an output device, playing nothing: ") + SDL_GetError());
        // Undoes the init here because the destructor does nothing while the id is 0.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    device->id_ = id;
    // SDL opens devices paused; from here the callback runs.
    SDL_PauseAudioDevice(id, 0);
    return device;
}

SdlAudioDevice::SdlAudioDevice(SDL_AudioDeviceID id, int sampleRate) : id_(id), mixer_(sampleRate) {}

SdlAudioDevice::~SdlAudioDevice() {
    if (id_ == 0) return;
    // Closing comes first, while mixer_ still exists, because the callback uses it until the
    // device is closed.
    SDL_CloseAudioDevice(id_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioDevice::callback(void* self, Uint8* stream, int bytes) {
    auto& device = *static_cast<SdlAudioDevice*>(self);
    // A frame is two floats, 8 bytes: 8192 bytes make 1024 frames.
    const int frames = bytes / int(2 * sizeof(float));
    float* out = reinterpret_cast<float*>(stream);
    device.mixer_.mix(out, frames);
    float peak = 0;
    for (int i = 0; i < 2 * frames; ++i) peak = std::max(peak, std::abs(out[i]));
    // Measured after master volume and clipping, so it is at most 1. Both meters are atomic
    // because their getters read them without the lock.
    device.lastPeak_ = peak;
    device.framesMixed_ += frames;
}

void SdlAudioDevice::addClip(const std::string& name, Pcm pcm) {
    Lock lock(id_);
    mixer_.addClip(name, std::move(pcm));
}

bool SdlAudioDevice::hasClip(const std::string& name) const {
    Lock lock(id_);
    return mixer_.hasClip(name);
}

// The source's fields are read here, on the caller's thread; the mixer keeps its address only as a
// key. That key must be removed with stop() before the source goes away, as
// AudioSource::onDestroy() does.
void SdlAudioDevice::play(const AudioSource& source) {
    Lock lock(id_);
    mixer_.play(&source, source.clip, source.loop, source.volume, source.position, source.pitch);
}

void SdlAudioDevice::setPitch(const AudioSource& source) {
    Lock lock(id_);
    mixer_.setPitch(&source, source.pitch);
}

void SdlAudioDevice::pause(const AudioSource& source) {
    Lock lock(id_);
    mixer_.pause(&source);
}

void SdlAudioDevice::stop(const AudioSource& source) {
    Lock lock(id_);
    mixer_.stop(&source);
}

void SdlAudioDevice::setMasterVolume(float volume) {
    Lock lock(id_);
    mixer_.setMasterVolume(volume);
}

// Pauses the device, not the voices, so sources that were paused before stay paused on resume.
void SdlAudioDevice::setSuspended(bool suspended) { SDL_PauseAudioDevice(id_, suspended ? 1 : 0); }

bool useSdlAudio(World& world) {
    std::unique_ptr<SdlAudioDevice> device = SdlAudioDevice::open();
    if (!device) return false;
    // Rendering at the device's own rate gives a step of exactly 1 at pitch 1, so no resampling is
    // needed.
    device->addClip(Synth::kMenuThemeClip, Synth::menuTheme(device->sampleRate()));
    device->addClip(SoundEffects::kRifleShotClip, SoundEffects::rifleShot(device->sampleRate()));
    device->addClip(SoundEffects::kHitClip, SoundEffects::hit(device->sampleRate()));
    device->addClip(SoundEffects::kEngineClip, SoundEffects::engine(device->sampleRate()));
    device->addClip(SoundEffects::kWindClip, SoundEffects::wind(device->sampleRate()));
    device->addClip(SoundEffects::kBirdsClip, SoundEffects::birds(device->sampleRate()));
    device->addClip(SoundEffects::kFootstepClip, SoundEffects::footstep(device->sampleRate()));
    AudioSystem& audio = world.service<AudioSystem>();
    // A new mixer starts at full volume, so a volume set earlier has to be carried over before the
    // swap.
    device->setMasterVolume(audio.masterVolume());
    audio.setDevice(std::move(device));
    return true;
}

}  // namespace kestravel
