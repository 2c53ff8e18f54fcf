/*
 * Renders the game's sound effects from sine waves and filtered noise, as mono clips at the sample
 * rate asked for. Each effect starts from a silent buffer of fixed length, is filled sample by
 * sample and is finally scaled to its own peak, so the factors inside an effect set only the
 * balance between its parts. The noise seeds are fixed, so repeated renders match.
 */
#include "platform/audio/SoundEffects.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace kestravel {

namespace {
constexpr double kTwoPi = 6.283185307179586;

// Scales the clip so that its loudest sample reaches `peak`.
void normalise(Pcm& pcm, float peak) {
    float loudest = 0;
    for (float s : pcm.samples) loudest = std::max(loudest, std::abs(s));
    // A silent clip has no peak to divide by and stays as it is.
    if (loudest > 0)
        for (float& s : pcm.samples) s *= peak / loudest;
}

// White noise in [-1, 1], the same from the same seed.
class Noise {
public:
    explicit Noise(unsigned seed) : random_(seed) {}
    float operator()() { return spread_(random_); }

private:
    std::mt19937 random_;
    std::uniform_real_distribution<float> spread_{-1.0f, 1.0f};
};

Pcm silence(int sampleRate, double seconds) {
    Pcm pcm;
    pcm.sampleRate = sampleRate;
    // The length is rounded down to whole samples: 0.25 s at 48000 Hz gives 12000.
    pcm.samples.assign(size_t(std::max(0.0, seconds) * sampleRate), 0.0f);
    return pcm;
}
// Makes `pcm` loop smoothly: its last `fade` seconds are folded over its start.
void foldIntoLoop(Pcm& pcm, double fade) {
    // At most half the clip is folded, so the tail being read never overlaps the start being
    // written.
    const size_t f = std::min(pcm.samples.size() / 2, size_t(fade * pcm.sampleRate));
    const size_t length = pcm.samples.size() - f;
    for (size_t i = 0; i < f; ++i) {
        const float w = float(i) / float(f);
        // At i = 0 the weight is 0 and the start equals the first tail sample, the one that
        // followed the new last sample; the loop therefore joins without a jump. The original
        // start then fades in.
        pcm.samples[i] = pcm.samples[i] * w + pcm.samples[length + i] * (1.0f - w);
    }
    pcm.samples.resize(length);
}
}  // namespace

namespace SoundEffects {

Pcm rifleShot(int sampleRate) {
    Pcm pcm = silence(sampleRate, 0.9);
    Noise noise(3);
    float rumble = 0;
    double phase = 0;
    for (size_t i = 0; i < pcm.samples.size(); ++i) {
        const double t = double(i) / sampleRate;
        const float n = noise();
        rumble += 0.04f * (n - rumble);  // low-passed noise: the echo's roll
        // The pitch slides from 100 Hz towards 40 Hz. Adding up the phase step by step keeps the
        // wave continuous while its frequency changes.
        phase += kTwoPi * (40.0 + 60.0 * std::exp(-t / 0.05)) / sampleRate;
        // Three decays overlap: the crack falls to 37% in 12 ms, the thump in 90 ms and the roll,
        // which first swells for 20 ms, in 280 ms.
        const double crack = n * std::exp(-t / 0.012);
        const double thump = std::sin(phase) * std::exp(-t / 0.09);
        const double roll = 6.0 * rumble * std::exp(-t / 0.28) * std::min(1.0, t / 0.02);
        // The last factor fades the final 0.1 s to avoid a click at the end: at t = 0.85 it is
        // 0.5. Its 0.9 is the clip length above and must change with it.
        pcm.samples[i] = float(crack + 0.8 * thump + 0.5 * roll) * float(std::min(1.0, (0.9 - t) / 0.1));
    }
    normalise(pcm, 0.9f);
    return pcm;
}

Pcm hit(int sampleRate) {
    Pcm pcm = silence(sampleRate, 0.25);
    Noise noise(5);
    float soft = 0;
    double phase = 0;
    for (size_t i = 0; i < pcm.samples.size(); ++i) {
        const double t = double(i) / sampleRate;
        soft += 0.15f * (noise() - soft);
        phase += kTwoPi * (90.0 + 50.0 * std::exp(-t / 0.03)) / sampleRate;
        // The thud slides from 140 Hz towards 90 Hz under softened noise; the closing fade starts
        // at 0.2 s and depends on the 0.25 s length.
        pcm.samples[i] = float((std::sin(phase) + 1.5 * soft) * std::exp(-t / 0.045)) * float(std::min(1.0, (0.25 - t) / 0.05));
    }
    normalise(pcm, 0.7f);
    return pcm;
}

Pcm engine(int sampleRate) {
    // Whole cycles of every partial in one second, so the loop joins seamlessly.
    Pcm pcm = silence(sampleRate, 1.0);
    Noise noise(11);
    float rough = 0;
    for (size_t i = 0; i < pcm.samples.size(); ++i) {
        const double t = double(i) / sampleRate;
        const double firing = 0.5 + 0.5 * std::sin(kTwoPi * 220.0 * t);  // the cylinders' beat
        rough += 0.1f * (noise() - rough);
        // Frequencies must stay whole numbers of hertz to fit the one-second loop; the added phase
        // offsets do not affect that.
        const double hum = std::sin(kTwoPi * 55.0 * t) + 0.6 * std::sin(kTwoPi * 110.0 * t + 0.5) +
                           0.3 * std::sin(kTwoPi * 165.0 * t + 1.0);
        // The beat moves the hum only between 0.7 and 1 of its level, but takes the noise from
        // nothing to full.
        pcm.samples[i] = float(hum * (0.7 + 0.3 * firing) + 2.0 * rough * firing);
    }
    normalise(pcm, 0.5f);
    return pcm;
}

Pcm wind(int sampleRate) {
    Pcm pcm = silence(sampleRate, 6.5);
    Noise noise(13);
    float low = 0, band = 0;
    for (size_t i = 0; i < pcm.samples.size(); ++i) {
        const double t = double(i) / sampleRate;
        // Stays between 0.1 and 1, so the wind never dies away completely. Its periods do not fit
        // the clip length, which foldIntoLoop() smooths over.
        const double gust = 0.55 + 0.3 * std::sin(kTwoPi * t / 3.1) + 0.15 * std::sin(kTwoPi * t / 1.3 + 2.0);
        // Two one-pole filters: a soft band of noise whose centre moves with the gust.
        low += float(0.02 + 0.03 * gust) * (noise() - low);
        band += 0.3f * (low - band);
        pcm.samples[i] = float((low - band) * gust);
    }
    // Turns 6.5 s into a 6 s loop. Folding comes before scaling because the crossfade can change
    // the loudest sample.
    foldIntoLoop(pcm, 0.5);
    normalise(pcm, 0.4f);
    return pcm;
}

Pcm birds(int sampleRate) {
    Pcm pcm = silence(sampleRate, 7.0);
    struct Call {
        double at, pitch;
        int chirps;
    };
    // Calls have to end inside the 7 s buffer, since the chirp loop does not check its bounds; the
    // last one ends at 5.5 + 0.28 + 0.09 = 5.87 s.
    const Call calls[] = {{0.4, 3200, 3}, {1.9, 4100, 2}, {3.2, 2600, 4}, {4.6, 3700, 1}, {5.5, 2900, 3}};
    for (const Call& call : calls)
        for (int c = 0; c < call.chirps; ++c) {
            // Chirps start 0.14 s apart and last 0.09 s, leaving 0.05 s of silence between them.
            const double start = call.at + 0.14 * c, length = 0.09;
            double phase = 0;
            for (size_t i = size_t(start * sampleRate); i < size_t((start + length) * sampleRate); ++i) {
                const double u = (double(i) / sampleRate - start) / length;  // 0..1 through the chirp
                // Within a chirp the pitch wobbles three times by 35% while sinking by 20%.
                phase += kTwoPi * call.pitch * (1.0 + 0.35 * std::sin(kTwoPi * 3.0 * u) - 0.2 * u) / sampleRate;
                // The half sine starts and ends each chirp at zero, so none of them clicks.
                pcm.samples[i] += float(std::sin(phase) * std::sin(3.14159265 * u));
            }
        }
    normalise(pcm, 0.35f);
    return pcm;
}

Pcm footstep(int sampleRate) {
    Pcm pcm = silence(sampleRate, 0.14);
    Noise noise(17);
    float soft = 0;
    for (size_t i = 0; i < pcm.samples.size(); ++i) {
        const double t = double(i) / sampleRate;
        soft += 0.25f * (noise() - soft);
        // A 4 ms rise softens the onset, and the last 20 ms fade out towards the 0.14 s end.
        pcm.samples[i] = float(soft * std::exp(-t / 0.03) * std::min(1.0, t / 0.004)) * float(std::min(1.0, (0.14 - t) / 0.02));
    }
    normalise(pcm, 0.6f);
    return pcm;
}

}  // namespace SoundEffects

}  // namespace kestravel
