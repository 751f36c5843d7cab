/*
 * Keeps a min and a max corner and updates the two together, with no other state behind them.
 */
#include "Engine/Terrain/TreeBox.h"

#include <algorithm>

#include "Engine/Terrain/TreeMatrix.h"

// Exact comparison with the default corners, so growing by a single point already makes it false.
bool CTreeBox::IsEmpty() const { return *this == CTreeBox(); }

// Strict on all six faces: a box that shares one face with the other, or equals it, is not inside.
bool CTreeBox::IsInside(const CTreeBox& o) const {
    return min.x > o.min.x && min.y > o.min.y && min.z > o.min.z && max.x < o.max.x && max.y < o.max.y &&
           max.z < o.max.z;
}

float CTreeBox::AverageExtent() const { return ((max.x - min.x) + (max.y - min.y) + (max.z - min.z)) / 3.0f; }

void CTreeBox::Grow(const CTreeVector& p) {
    min = {std::min(min.x, p.x), std::min(min.y, p.y), std::min(min.z, p.z)};
    max = {std::max(max.x, p.x), std::max(max.y, p.y), std::max(max.z, p.z)};
}

void CTreeBox::Grow(const CTreeBox& b) {
    min = {std::min(min.x, b.min.x), std::min(min.y, b.min.y), std::min(min.z, b.min.z)};
    max = {std::max(max.x, b.max.x), std::max(max.y, b.max.y), std::max(max.z, b.max.z)};
}

// The centre is taken before either corner changes, since both are measured from it. Factor 2
// turns 2..6 into 0..8.
void CTreeBox::Scale(float factor) {
    const CTreeVector c = Centre();
    min = c + (min - c) * factor;
    max = c + (max - c) * factor;
}

void CTreeBox::Transform(const CTreeMatrix& matrix) {
    min = matrix.Transform(min);
    max = matrix.Transform(max);
}
