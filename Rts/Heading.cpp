/*
 * Answers axis-aligned pairs first, then moves an acute angle into its quadrant; coincident points
 * give 0.
 */
#include "Rts/Heading.h"

#include <cmath>

#include "Comun/Geometry.h"

float HeadingBetween(const vector3<float>& from, const vector3<float>& to) {
    if (to.x == from.x) return to.z >= from.z ? 0.0f : geometry::PI;
    if (to.z == from.z) return to.x >= from.x ? geometry::HALF_PI : geometry::THREE_HALF_PI;
    // The returns above rule out a zero divisor. For dx = 1, dz = -1, t is pi/4 and the result
    // 3pi/4.
    const float t = std::atan(std::fabs(to.x - from.x) / std::fabs(to.z - from.z));
    if (to.x > from.x) return to.z > from.z ? t : geometry::PI - t;
    return to.z < from.z ? t + geometry::PI : geometry::TWO_PI - t;
}
