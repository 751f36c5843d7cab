// Texel <-> globe angle conversions, the exact inverse of the game's look-up of a point.
#include <algorithm>
#include <cmath>

#include "Comun/Geometry.h"
#include "tools/WorldGen/World.h"

namespace worldgen {

// Gives the texel's corner of least u and v, not its middle, so x = width makes a full turn.
void TexelToAngles(int width, int height, int x, int y, float* u, float* v) {
    *u = static_cast<float>(x) * geometry::TWO_PI / static_cast<float>(width);
    *v = static_cast<float>(y) * geometry::PI / static_cast<float>(height);
}

vector3<float> AnglesToDirection(float u, float v) {
    const float sinV = std::sin(v);
    return {-std::sin(u) * sinV, std::cos(v), sinV * std::cos(u)};
}

vector3<float> TexelDirection(int width, int height, int x, int y) {
    const float u = (static_cast<float>(x) + 0.5f) * geometry::TWO_PI / static_cast<float>(width);
    const float v = (static_cast<float>(y) + 0.5f) * geometry::PI / static_cast<float>(height);
    return AnglesToDirection(u, v);
}

void DirectionToTexel(int width, int height, const vector3<float>& direction, int* x, int* y) {
    vector3<float> d = direction;
    d.SafeNormalize();
    // An angle of 0 gives a full turn here; unless wrapped to 0, it would fall in the last column
    // instead of the first.
    float u = geometry::TWO_PI - VectorAngleY(d);
    if (u >= geometry::TWO_PI) u -= geometry::TWO_PI;
    const float v = std::acos(std::clamp(d.y, -1.0f, 1.0f));
    const int column = static_cast<int>(static_cast<float>(width) * u / geometry::TWO_PI);
    const int row = static_cast<int>(static_cast<float>(height) * v / geometry::PI);
    *x = std::clamp(column, 0, width - 1);
    *y = std::clamp(row, 0, height - 1);
}

// The exact area between two parallels, so no texel is treated as flat: with width 4 and height 2
// each one is r * r * PI / 2, and the eight add up to the sphere's 4 * PI * r * r.
double TexelArea(int width, int height, int y) {
    const double pi = 3.14159265358979323846;
    const double top = static_cast<double>(y) * pi / height;
    const double bottom = static_cast<double>(y + 1) * pi / height;
    const double r = kGlobeRadius;
    return r * r * (2.0 * pi / width) * (std::cos(top) - std::cos(bottom));
}

// Needs kWaterSlots in ascending order; a slot out of place could be missed.
bool IsWaterSlot(int slot) { return std::binary_search(kWaterSlots.begin(), kWaterSlots.end(), slot); }

}  // namespace worldgen
