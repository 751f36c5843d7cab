// The tree code's 4x4 matrix: 16 floats in rows, points as row vectors (translation in row 3).
// Every operation that adds a transform puts it in front (new = op x old), so it acts in the
// matrix's own frame before the transforms already there.
#pragma once

#include "Engine/Terrain/TreeVector.h"

class CTreeMatrix {
public:
    float m[4][4];

    // The identity.
    CTreeMatrix();

    void LoadIdentity();
    // Exact comparison with the identity.
    bool IsIdentity() const;

    CTreeMatrix operator*(const CTreeMatrix& b) const;
    CTreeMatrix operator+(const CTreeMatrix& b) const;
    CTreeMatrix operator-(const CTreeMatrix& b) const;
    bool operator==(const CTreeMatrix& b) const;

    void Translate(float x, float y, float z);
    // Degrees about 'x', 'y' or 'z' (either case); any other letter changes nothing.
    void Rotate(float degrees, char axis);
    // Degrees about an arbitrary axis (normalised first).
    void RotateAxis(float degrees, const CTreeVector& axis);
    void Scale(float s);
    void Scale(float x, float y, float z);
    // A view matrix: columns side, up and -forward, then the eye moved to the origin.
    void LookAt(const CTreeVector& eye, const CTreeVector& target, const CTreeVector& up);

    // x row 0 + y row 1 + z row 2 + row 3.
    CTreeVector Transform(const CTreeVector& v) const;
};
