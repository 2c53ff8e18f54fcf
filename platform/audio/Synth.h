// Music made in code. The menu theme is a short loop (a plucked melody over bass and a soft pad)
// rendered to PCM at start-up, so the game ships no audio files.
#pragma once
#include <vector>

namespace kestravel {

// Mono float samples in [-1, 1].
struct Pcm {
    int sampleRate = 0;
    std::vector<float> samples;

    double seconds() const { return sampleRate > 0 ? double(samples.size()) / sampleRate : 0; }
};

namespace Synth {
// The clip name scene files give the music holder's audio source.
inline constexpr const char* kMenuThemeClip = "menu-theme";
inline constexpr double kMenuThemeTempo = 96;  // beats per minute
inline constexpr int kMenuThemeBars = 8;       // of four beats

// Every note ends inside the loop, so the clip starts and ends in silence and loops without a click.
Pcm menuTheme(int sampleRate);
}  // namespace Synth

}  // namespace kestravel
