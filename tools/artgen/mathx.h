// Trigonometry from + - * / and sqrt only, so that the procedural patterns
// come out bit-identical whatever the C library (its sin and atan2 may differ
// in the last bit between versions). The tool is built with
// -ffp-contract=off, so no fused multiply-add changes a rounding either.
#pragma once

#include <cmath>

namespace artgen {

const double PI = 3.14159265358979323846;

// sin on [-pi/2, pi/2] by its Taylor series (error below 1e-12).
inline double sinSmall(double x)
{
    const double x2 = x * x;
    double term = x, sum = x;
    for (int k = 1; k <= 10; ++k) {
        term = -term * x2 / ((2.0 * k) * (2.0 * k + 1.0));
        sum += term;
    }
    return sum;
}

inline double xsin(double x)
{
    // reduce to [-pi, pi]
    const double turns = std::floor(x / (2.0 * PI) + 0.5);
    x -= turns * 2.0 * PI;
    if (x > PI / 2)
        x = PI - x;
    else if (x < -PI / 2)
        x = -PI - x;
    return sinSmall(x);
}

inline double xcos(double x) { return xsin(x + PI / 2); }

// atan on [-1, 1]: two argument halvings, then the series.
inline double atanSmall(double x)
{
    for (int i = 0; i < 2; ++i)
        x = x / (1.0 + std::sqrt(1.0 + x * x));
    const double x2 = x * x;
    double term = x, sum = x;
    for (int k = 1; k <= 12; ++k) {
        term = -term * x2;
        sum += term / (2.0 * k + 1.0);
    }
    return 4.0 * sum;
}

inline double xatan2(double y, double x)
{
    if (x == 0.0 && y == 0.0)
        return 0.0;
    const double ax = std::fabs(x), ay = std::fabs(y);
    double a = ay <= ax ? atanSmall(ay / ax) : PI / 2 - atanSmall(ax / ay);
    if (x < 0)
        a = PI - a;
    return y < 0 ? -a : a;
}

inline int clampInt(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }

// Rounds a value in [0, 255] (or beyond: clamped) to the nearest integer.
inline int roundByte(double v) { return clampInt((int)std::floor(v + 0.5), 0, 255); }

} // namespace artgen
