// The closed-form shortest path of a vehicle that turns no tighter than a radius on the plane
// (six words: LSL, RSR, LSR, RSL, RLR, LRL), lengths only. Headings are atan2(x, z): 0 along +z,
// growing towards +x, as the battle measures them.
#pragma once

#include <algorithm>
#include <cmath>
#include <limits>

namespace flightdubins {

inline double DubinsMod2Pi(double a) {
    const double twoPi = 2.0 * 3.14159265358979323846;
    a = std::fmod(a, twoPi);
    return a < 0.0 ? a + twoPi : a;
}

// From (x0, z0) heading h0 to (x1, z1) heading h1 with turning radius r.
inline double DubinsLength(double x0, double z0, double h0, double x1, double z1, double h1, double r) {
    // The standard form works with angles from +x counterclockwise; a heading from +z towards +x
    // is that angle mirrored, which turns left into right but keeps the lengths.
    const double dx = z1 - z0, dy = x1 - x0;
    const double d = std::sqrt(dx * dx + dy * dy) / r;
    const double theta = DubinsMod2Pi(std::atan2(dy, dx));
    const double a = DubinsMod2Pi(h0 - theta), b = DubinsMod2Pi(h1 - theta);
    const double sa = std::sin(a), sb = std::sin(b), ca = std::cos(a), cb = std::cos(b), cab = std::cos(a - b);
    double best = std::numeric_limits<double>::infinity();
    auto keep = [&](double t, double p, double q) { best = std::min(best, t + p + q); };
    // LSL
    double p2 = 2 + d * d - 2 * cab + 2 * d * (sa - sb);
    if (p2 >= 0) {
        const double t = std::atan2(cb - ca, d + sa - sb);
        keep(DubinsMod2Pi(-a + t), std::sqrt(p2), DubinsMod2Pi(b - t));
    }
    // RSR
    p2 = 2 + d * d - 2 * cab + 2 * d * (sb - sa);
    if (p2 >= 0) {
        const double t = std::atan2(ca - cb, d - sa + sb);
        keep(DubinsMod2Pi(a - t), std::sqrt(p2), DubinsMod2Pi(-b + t));
    }
    // LSR
    p2 = -2 + d * d + 2 * cab + 2 * d * (sa + sb);
    if (p2 >= 0) {
        const double p = std::sqrt(p2);
        const double t = std::atan2(-ca - cb, d + sa + sb) - std::atan2(-2.0, p);
        keep(DubinsMod2Pi(-a + t), p, DubinsMod2Pi(-DubinsMod2Pi(b) + t));
    }
    // RSL
    p2 = d * d - 2 + 2 * cab - 2 * d * (sa + sb);
    if (p2 >= 0) {
        const double p = std::sqrt(p2);
        const double t = std::atan2(ca + cb, d - sa - sb) - std::atan2(2.0, p);
        keep(DubinsMod2Pi(a - t), p, DubinsMod2Pi(b - t));
    }
    // RLR
    double c = (6.0 - d * d + 2 * cab + 2 * d * (sa - sb)) / 8.0;
    if (std::fabs(c) <= 1.0) {
        const double p = DubinsMod2Pi(2 * 3.14159265358979323846 - std::acos(c));
        const double t = DubinsMod2Pi(a - std::atan2(ca - cb, d - sa + sb) + p / 2.0);
        keep(t, p, DubinsMod2Pi(a - b - t + p));
    }
    // LRL
    c = (6.0 - d * d + 2 * cab + 2 * d * (sb - sa)) / 8.0;
    if (std::fabs(c) <= 1.0) {
        const double p = DubinsMod2Pi(2 * 3.14159265358979323846 - std::acos(c));
        const double t = DubinsMod2Pi(-a - std::atan2(ca - cb, d + sa - sb) + p / 2.0);
        keep(t, p, DubinsMod2Pi(DubinsMod2Pi(b) - a - t + p));
    }
    return best * r;
}

}  // namespace flightdubins
