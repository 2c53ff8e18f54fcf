#include "platform/audio/SoundEffects.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace {
constexpr double kTwoPi = 6.283185307179586;

// Scales the clip so that its loudest sample reaches `peak`.
void normalise(Pcm& pcm, float peak) {
    float loudest = 0;
    for (float s : pcm.samples) loudest = std::max(loudest, std::abs(s));
    if (loudest > 0)
        for (float& s : pcm.samples) s *= peak / loudest;
}

Pcm silence(int sampleRate, double seconds) {
    Pcm pcm;
    pcm.sampleRate = sampleRate;
    pcm.samples.assign(size_t(std::max(0.0, seconds) * sampleRate), 0.0f);
    return pcm;
}
}  // namespace

namespace SoundEffects {

Pcm rifleShot(int sampleRate) {
    Pcm pcm = silence(sampleRate, 0.9);
    std::mt19937 random(3);
    std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
    float rumble = 0;
    double phase = 0;
    for (size_t i = 0; i < pcm.samples.size(); ++i) {
        const double t = double(i) / sampleRate;
        const float n = noise(random);
        rumble += 0.04f * (n - rumble);  // low-passed noise: the echo's roll
        phase += kTwoPi * (40.0 + 60.0 * std::exp(-t / 0.05)) / sampleRate;
        const double crack = n * std::exp(-t / 0.012);
        const double thump = std::sin(phase) * std::exp(-t / 0.09);
        const double roll = 6.0 * rumble * std::exp(-t / 0.28) * std::min(1.0, t / 0.02);
        pcm.samples[i] = float(crack + 0.8 * thump + 0.5 * roll) * float(std::min(1.0, (0.9 - t) / 0.1));
    }
    normalise(pcm, 0.9f);
    return pcm;
}

Pcm hit(int sampleRate) {
    Pcm pcm = silence(sampleRate, 0.25);
    std::mt19937 random(5);
    std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
    float soft = 0;
    double phase = 0;
    for (size_t i = 0; i < pcm.samples.size(); ++i) {
        const double t = double(i) / sampleRate;
        soft += 0.15f * (noise(random) - soft);
        phase += kTwoPi * (90.0 + 50.0 * std::exp(-t / 0.03)) / sampleRate;
        pcm.samples[i] = float((std::sin(phase) + 1.5 * soft) * std::exp(-t / 0.045)) * float(std::min(1.0, (0.25 - t) / 0.05));
    }
    normalise(pcm, 0.7f);
    return pcm;
}

}  // namespace SoundEffects
