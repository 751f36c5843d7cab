// The tree code's axis-aligned box. The empty box has min +max-float and max -max-float, so
// growing it by anything gives that thing.
#pragma once

#include "Engine/Terrain/TreeMath.h"
#include "Engine/Terrain/TreeVector.h"

class CTreeMatrix;

class CTreeBox {
public:
    CTreeVector min{treemath::kHuge, treemath::kHuge, treemath::kHuge};
    CTreeVector max{-treemath::kHuge, -treemath::kHuge, -treemath::kHuge};

    CTreeBox() = default;
    CTreeBox(const CTreeVector& boxMin, const CTreeVector& boxMax) : min(boxMin), max(boxMax) {}
    // From six floats: min x, y, z, max x, y, z.
    static CTreeBox FromSix(const float* six) { return {{six[0], six[1], six[2]}, {six[3], six[4], six[5]}}; }

    bool IsEmpty() const;
    // True when this box's min is above and its max below the other's on every axis.
    bool IsInside(const CTreeBox& other) const;
    float AverageExtent() const;
    CTreeVector Centre() const { return (min + max) * 0.5f; }
    void Grow(const CTreeVector& p);
    void Grow(const CTreeBox& b);
    void Translate(const CTreeVector& v) {
        min += v;
        max += v;
    }
    // About the centre.
    void Scale(float factor);
    // Moves min and max through the matrix (the corners in between are not visited).
    void Transform(const CTreeMatrix& matrix);
    bool operator==(const CTreeBox& b) const { return min == b.min && max == b.max; }
};
