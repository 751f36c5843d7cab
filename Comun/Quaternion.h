// A rotation quaternion, w the scalar part.
#pragma once

#include <cmath>

#include "Comun/Vector.h"

struct _TQUATERNION {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;

    // Rotation by angle radians about a unit axis.
    void FromAxisAngle(const vector3<float>& axis, float angle) {
        const float s = std::sin(angle * 0.5f);
        x = axis.x * s;
        y = axis.y * s;
        z = axis.z * s;
        w = std::cos(angle * 0.5f);
    }
};

static_assert(sizeof(_TQUATERNION) == 16);
