// Sound effects made in code, like the menu theme: each is rendered to PCM once when the audio
// device opens. The clip names are the ones scene files give their audio sources.
#pragma once
#include "platform/audio/Synth.h"

namespace SoundEffects {
inline constexpr const char* kRifleShotClip = "rifle-shot";
inline constexpr const char* kHitClip = "hit";

// A sharp crack with a low thump and a short rolling echo; starts at once, ends in silence.
Pcm rifleShot(int sampleRate);
// A dull, short thud.
Pcm hit(int sampleRate);
}  // namespace SoundEffects
