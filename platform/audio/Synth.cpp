/*
 * Mixes the menu theme by adding sine-based notes into one float buffer. menuTheme walks the bars
 * and turns table entries into start times and lengths in seconds; pluck, bass and pad give each
 * voice its waveform and envelope, and add writes the samples. Notes may overlap freely, because
 * finish scales the sum only once all are in. finish also moves the buffer out, so it must be the
 * last call on a renderer.
 */
#include "platform/audio/Synth.h"

#include <algorithm>
#include <cmath>

namespace kestravel {

namespace {

constexpr double kTwoPi = 6.283185307179586;
// Negative, so it cannot clash with a MIDI note number.
constexpr int kRest = -1;
constexpr float kPeak = 0.7f;  // leaves headroom for the mixer's other sources

// A minor, four chords a pass, played twice with a second melody.
constexpr int kChords[4][3] = {{57, 60, 64}, {53, 57, 60}, {55, 60, 64}, {55, 59, 62}};  // Am F C G
// Indexed like kChords, each an octave below its chord's root: 45 lies 12 under 57.
constexpr int kBassRoots[4] = {45, 41, 48, 43};
// One bar per row, eight eighth notes (MIDI numbers).
constexpr int kMelody[Synth::kMenuThemeBars][8] = {
    {76, kRest, 72, 74, 76, kRest, 81, 79},    {77, kRest, 76, 72, 69, kRest, 72, kRest},
    {79, kRest, 76, 72, 74, 76, 72, kRest},    {74, kRest, 71, 67, 71, kRest, 74, kRest},
    {81, kRest, 79, 76, 72, kRest, 76, 74},    {72, kRest, 69, 72, 77, kRest, 76, kRest},
    {76, 79, kRest, 76, 72, kRest, 74, 76},    {74, kRest, 71, kRest, 69, kRest, kRest, kRest},
};

// Twelve semitones double the frequency and note 69 is 440 Hz, so note 57 gives 220 Hz.
double hertz(int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

// Linear attack and release inside the note, so every note starts and ends at zero.
double fade(double t, double length, double attack, double release) {
    // Turns negative outside the note; add clamps that to zero.
    return std::min({1.0, t / attack, (length - t) / release});
}

class Renderer {
public:
    Renderer(int sampleRate, size_t length) : rate_(sampleRate), out_(length, 0.0f) {}

    void pluck(double start, double length, int midi) {
        add(start, length, hertz(midi), 0.30, [](double p) { return std::sin(p) + 0.3 * std::sin(2 * p) + 0.1 * std::sin(3 * p); },
            [](double t, double len) { return fade(t, len, 0.004, 0.03) * std::exp(-5.0 * t); });
    }
    void bass(double start, double length, int midi) {
        add(start, length, hertz(midi), 0.45, [](double p) { return std::sin(p) + 0.2 * std::sin(2 * p); },
            [](double t, double len) { return fade(t, len, 0.01, 0.04) * std::exp(-1.5 * t); });
    }
    void pad(double start, double length, int midi) {
        // Two slightly detuned voices give the pad its slow beating.
        for (double detune : {1.0, 1.003})
            add(start, length, hertz(midi) * detune, 0.05, [](double p) { return std::sin(p) + 0.15 * std::sin(2 * p); },
                [](double t, double len) { return fade(t, len, 0.35, 0.35); });
    }

    Pcm finish() {
        float peak = 0;
        for (float s : out_) peak = std::max(peak, std::abs(s));
        // An all-zero buffer is left alone, since scaling it would divide by zero.
        if (peak > 0)
            for (float& s : out_) s *= kPeak / peak;
        return {rate_, std::move(out_)};
    }

private:
    template <class Wave, class Envelope>
    void add(double start, double length, double hz, double amplitude, Wave wave, Envelope envelope) {
        // The start must not be negative, as it becomes an unsigned index. A note running past the
        // buffer is cut at its end.
        const size_t first = static_cast<size_t>(std::lround(start * rate_));
        const size_t last = std::min(out_.size(), static_cast<size_t>(std::lround((start + length) * rate_)));
        for (size_t i = first; i < last; ++i) {
            // Time counts from the note's own first sample, so each wave begins at phase zero.
            const double t = double(i - first) / rate_;
            out_[i] += static_cast<float>(amplitude * wave(kTwoPi * hz * t) * std::max(0.0, envelope(t, length)));
        }
    }

    int rate_;
    std::vector<float> out_;
};

}  // namespace

Pcm Synth::menuTheme(int sampleRate) {
    // At 96 beats per minute a beat lasts 0.625 s, a bar 2.5 s and the eight bars 20 s.
    const double beat = 60.0 / kMenuThemeTempo;
    const double bar = 4 * beat;
    Renderer r(sampleRate, static_cast<size_t>(std::lround(kMenuThemeBars * bar * sampleRate)));
    for (int b = 0; b < kMenuThemeBars; ++b) {
        const double at = b * bar;
        const int chord = b % 4;
        for (int note : kChords[chord]) r.pad(at, 3.9 * beat, note);
        r.bass(at, 1.9 * beat, kBassRoots[chord]);
        r.bass(at + 2 * beat, 0.95 * beat, kBassRoots[chord]);
        // Seven semitones up is the fifth: 45 becomes 52.
        r.bass(at + 3 * beat, 0.9 * beat, kBassRoots[chord] + 7);
        // Steps are half a beat apart and notes last 0.48 beat, so a pluck ends before the next
        // one starts.
        for (int step = 0; step < 8; ++step)
            if (kMelody[b][step] != kRest) r.pluck(at + step * beat / 2, 0.48 * beat, kMelody[b][step]);
    }
    return r.finish();
}

}  // namespace kestravel
