// A plane: the points p with a·p.x + b·p.y + c·p.z + d = 0; (a, b, c) is its normal.
#pragma once

#include "Comun/Vector.h"

template <class T>
struct plane3 {
    T a = 0;
    T b = 0;
    T c = 0;
    T d = 0;

    constexpr vector3<T> Normal() const { return {a, b, c}; }
    // Positive on the side the normal points to; the signed distance when the normal is unit length.
    constexpr T Evaluate(const vector3<T>& p) const { return a * p.x + b * p.y + c * p.z + d; }
};

static_assert(sizeof(plane3<float>) == 16);
