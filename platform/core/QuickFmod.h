// std::fmod for floats, to the bit, without the bit-by-bit loop glibc runs when the dividend is
// many times the divisor (clip times and wheel turns that grow all game long).
#pragma once
#include <cmath>

namespace kestravel {

inline float quickFmod(float x, float y) {
    const float ax = std::fabs(x);
    const float ay = std::fabs(y);
    // The quotient below 2^24 keeps n * ay within a double's 53 bits; everything else (zero,
    // infinite or NaN operands, huge quotients) goes to the library.
    if (!(ay > 0.0f && ay < INFINITY && ax < ay * 16777216.0f)) return std::fmod(x, y);
    if (ax < ay) return x;
    // ax and n * ay are whole multiples of ay's last bit, so a quotient that is not whole lies at
    // least 2^-24 from the next whole number, far more than the division's rounding moves it:
    // the floor is the true one, and the difference below is exact.
    const double dx = ax;
    const double dy = ay;
    const double r = dx - std::floor(dx / dy) * dy;
    return std::copysign(static_cast<float>(r), x);
}

}  // namespace kestravel
