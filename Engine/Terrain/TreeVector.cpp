/*
 * Scales a tree vector to unit length in place and takes its exact and approximate lengths from
 * the same squared sum.
 */
#include "Engine/Terrain/TreeVector.h"

#include <cmath>

#include "Engine/Terrain/TreeMath.h"

void CTreeVector::Normalize() {
    const float s = x * x + y * y + z * z;
    const float d = s > 1.1920929e-05f ? std::sqrt(s) : 0.01f;
    x /= d;
    y /= d;
    z /= d;
}

float CTreeVector::Length() const { return std::sqrt(x * x + y * y + z * z); }

float CTreeVector::ApproxLength() const { return treemath::ApproxSqrt(x * x + y * y + z * z); }
