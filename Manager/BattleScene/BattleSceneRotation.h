// Small vector helpers of the presentation's motion and camera: turning a vector about an axis the
// way the quaternion (axis sin(a/2), cos(a/2)) turns it, and normalising without dividing by zero.
#pragma once

#include <cmath>

#include "Comun/Vector.h"

namespace battlescene {

// v turned by angle radians about the unit axis.
inline vector3<float> RotateAboutAxis(const vector3<float>& v, const vector3<float>& axis, float angle) {
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    return v * c + Cross(axis, v) * s + axis * (Dot(axis, v) * (1.0f - c));
}

// v normalised; the zero vector stays zero instead of turning into NaN.
inline vector3<float> UnitOrZero(const vector3<float>& v) {
    const float length = v.Length();
    return length > 0.0f ? v / length : vector3<float>{};
}

}  // namespace battlescene
