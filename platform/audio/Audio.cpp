/*
 * Keeps which sources should be sounding on the game side and passes each change on to the device
 * held by the world's AudioSystem. A source updates its own state first, then hands itself to the
 * device, which reads clip, volume and pitch from it. Play, pause and volume changes also go into
 * the journal; stops and pitch changes do not.
 */
#include "platform/audio/Audio.h"

#include "platform/audio/MotionSounds.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"

namespace kestravel {

AudioSystem::AudioSystem(World&) : device_(std::make_unique<AudioDevice>()) {}

AudioSystem& AudioSystem::current() { return World::current().service<AudioSystem>(); }

void AudioSystem::setMasterVolume(float volume) {
    masterVolume_ = volume < 0 ? 0 : volume > 1 ? 1 : volume;
    record("volume " + std::to_string(masterVolume_));
    device_->setMasterVolume(masterVolume_);
}

float Audio::masterVolume() { return AudioSystem::current().masterVolume(); }
void Audio::setMasterVolume(float volume) { AudioSystem::current().setMasterVolume(volume); }

void AudioSource::play() {
    playing_ = true;
    AudioSystem& audio = gameObject().world().service<AudioSystem>();
    audio.record("play " + gameObject().path() + " " + clip);
    audio.device().play(*this);
}

void AudioSource::pause() {
    playing_ = false;
    AudioSystem& audio = gameObject().world().service<AudioSystem>();
    audio.record("pause " + gameObject().path() + " " + clip);
    audio.device().pause(*this);
}

void AudioSource::stop() {
    playing_ = false;
    position = 0;
    gameObject().world().service<AudioSystem>().device().stop(*this);
}

// While not playing, the value is only stored; the next play() hands it to the device along with
// the source.
void AudioSource::setPitch(float value) {
    pitch = value;
    if (playing_) gameObject().world().service<AudioSystem>().device().setPitch(*this);
}

void AudioSource::start() {
    if (playOnAwake && !playing_) play();
}

// The first enable plays nothing, since start() does that; only a return after onDisable()
// restarts, from the beginning because stop() zeroed the position.
void AudioSource::onEnable() {
    if (wasDisabled_ && playOnAwake && !playing_) play();
}

void AudioSource::onDisable() {
    wasDisabled_ = true;
    if (playing_) stop();
}

// A paused source still holds its place on a streaming device; let the device forget it.
void AudioSource::onDestroy() { gameObject().world().service<AudioSystem>().device().stop(*this); }

void AudioSource::describe(ClassInfo<AudioSource>& c) {
    c.field("clip", &AudioSource::clip).field("loop", &AudioSource::loop).field("playOnAwake", &AudioSource::playOnAwake);
    c.field("volume", &AudioSource::volume);
    // Set through setPitch() so that a sounding source follows at once, whereas volume is a plain
    // field that the device reads at play().
    c.property("pitch", [](const AudioSource& s) { return s.pitch; }, [](AudioSource& s, float v) { s.setPitch(v); });
    c.readOnly("isPlaying", &AudioSource::isPlaying, "is read-only: use the play and pause operations");
    c.op("Play", &AudioSource::play).op("Pause", &AudioSource::pause).op("Stop", &AudioSource::stop);
}

void registerAudioComponents() {
    Registry& registry = Registry::instance();
    // The lookups make repeated calls harmless.
    if (!registry.find("AudioSource")) registry.add<AudioSource>("AudioSource");
    if (!registry.find("PitchBySpeed")) registry.add<PitchBySpeed>("PitchBySpeed");
    if (!registry.find("StepSounds")) registry.add<StepSounds>("StepSounds");
}

}  // namespace kestravel
