/*
 * Small geometry, colour and unit value helpers, each a free function that works from its
 * arguments alone and keeps no state.
 */
#include "Comun/InterfaceMath.h"

#include <cmath>

#include "Comun/FixedDataManager.h"

float GetUnitValue(const TF_RTSUnit* unit) { return static_cast<float>(unit->value); }

bool IntersectEdgePlane(const vector3<float>& p0, const vector3<float>& p1, const plane3<float>& plane,
                        vector3<float>& result) {
    const float ex = p1.x - p0.x, ey = p1.y - p0.y, ez = p1.z - p0.z;
    const float denominator = plane.c * ez + plane.a * ex + plane.b * ey;
    if (std::fabs(denominator) < 0.00001f) return false;
    // Putting p0 + t * e into a*x + b*y + c*z + d = 0 gives t, which is not limited to 0..1. For
    // the plane z = 2 (c 1, d -2) and z from 0 to 4, t = 2 / 4 = 0.5.
    const float t = -(plane.b * p0.y + plane.c * p0.z + plane.a * p0.x + plane.d) / denominator;
    result = {p0.x + t * ex, p0.y + t * ey, p0.z + t * ez};
    return true;
}

void UnpackColor(const std::uint32_t& packed, float out[4]) {
    // The single-precision value nearest 1/255: a 255 byte gives exactly 1.
    constexpr float kByte = 0.003921569f;
    out[0] = static_cast<float>((packed >> 16) & 0xFFu) * kByte;
    out[1] = static_cast<float>((packed >> 8) & 0xFFu) * kByte;
    out[2] = static_cast<float>(packed & 0xFFu) * kByte;
    out[3] = static_cast<float>((packed >> 24) & 0xFFu) * kByte;
}
