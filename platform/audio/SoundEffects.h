// Sound effects made in code, like the menu theme: each is rendered to PCM once when the audio
// device opens. The clip names are the ones scene files give their audio sources.
#pragma once
#include "platform/audio/Synth.h"

namespace kestravel {

namespace SoundEffects {
inline constexpr const char* kRifleShotClip = "rifle-shot";
inline constexpr const char* kHitClip = "hit";
inline constexpr const char* kEngineClip = "engine";
inline constexpr const char* kFootstepClip = "footstep";
inline constexpr const char* kWindClip = "wind";
inline constexpr const char* kBirdsClip = "birds";

// A sharp crack with a low thump and a short rolling echo; starts at once, ends in silence.
Pcm rifleShot(int sampleRate);
// A dull, short thud.
Pcm hit(int sampleRate);
// Loops, each joined end to start without a click:
// a motor's low hum, whose pitch is its playback speed;
Pcm engine(int sampleRate);
// wind gusting over open ground;
Pcm wind(int sampleRate);
// a few birds calling now and then, silent in between.
Pcm birds(int sampleRate);
// One step: a short, soft crunch.
Pcm footstep(int sampleRate);
}  // namespace SoundEffects

}  // namespace kestravel
