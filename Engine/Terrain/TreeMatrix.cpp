/*
 * Does the arithmetic of the row-vector matrix. The transform methods each fill a fresh identity
 * with their own terms and multiply it in front of the current matrix, so the call made last acts
 * first on a point. LookAt is the exception: it discards the old contents before it builds the
 * view.
 */
#include "Engine/Terrain/TreeMatrix.h"

#include <cmath>

#include "Engine/Terrain/TreeMath.h"

CTreeMatrix::CTreeMatrix() { LoadIdentity(); }

void CTreeMatrix::LoadIdentity() {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) m[r][c] = r == c ? 1.0f : 0.0f;
}

// No tolerance: a rotation turned back again can leave rounding residue and then answers false.
bool CTreeMatrix::IsIdentity() const {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            if (m[r][c] != (r == c ? 1.0f : 0.0f)) return false;
    return true;
}

// With row vectors the left factor acts first. The product goes into a separate matrix, which is
// why callers can assign it to one of the operands.
CTreeMatrix CTreeMatrix::operator*(const CTreeMatrix& b) const {
    CTreeMatrix out;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            out.m[r][c] = m[r][0] * b.m[0][c] + m[r][1] * b.m[1][c] + m[r][2] * b.m[2][c] + m[r][3] * b.m[3][c];
    return out;
}

// Element by element, row 3 and the last column included: two identities add up to 2 on the
// diagonal.
CTreeMatrix CTreeMatrix::operator+(const CTreeMatrix& b) const {
    CTreeMatrix out;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) out.m[r][c] = m[r][c] + b.m[r][c];
    return out;
}

CTreeMatrix CTreeMatrix::operator-(const CTreeMatrix& b) const {
    CTreeMatrix out;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) out.m[r][c] = m[r][c] - b.m[r][c];
    return out;
}

bool CTreeMatrix::operator==(const CTreeMatrix& b) const {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            if (m[r][c] != b.m[r][c]) return false;
    return true;
}

// The offset passes through the transforms already present: after Scale(2), a Translate by 1 in x
// moves points by 2.
void CTreeMatrix::Translate(float x, float y, float z) {
    CTreeMatrix t;
    t.m[3][0] = x;
    t.m[3][1] = y;
    t.m[3][2] = z;
    *this = t * *this;
}

// Signs follow the row-vector form: 90 degrees about z takes (1,0,0) to (0,1,0), about x takes
// (0,1,0) to (0,0,1), and about y takes (0,0,1) to (1,0,0).
void CTreeMatrix::Rotate(float degrees, char axis) {
    const float a = treemath::DegToRad(degrees);
    const float c = std::cos(a), s = std::sin(a);
    CTreeMatrix r;
    switch (axis) {
        case 'x':
        case 'X':
            r.m[1][1] = c; r.m[1][2] = s;
            r.m[2][1] = -s; r.m[2][2] = c;
            break;
        case 'y':
        case 'Y':
            r.m[0][0] = c; r.m[0][2] = -s;
            r.m[2][0] = s; r.m[2][2] = c;
            break;
        case 'z':
        case 'Z':
            r.m[0][0] = c; r.m[0][1] = s;
            r.m[1][0] = -s; r.m[1][1] = c;
            break;
        // Leaves before the multiplication, so the matrix stays untouched.
        default:
            return;
    }
    *this = r * *this;
}

// Agrees with Rotate: for the axis (0,0,1) the terms reduce to those of the 'z' case.
void CTreeMatrix::RotateAxis(float degrees, const CTreeVector& axis) {
    const CTreeVector n = axis.Normalized();
    const float a = treemath::DegToRad(degrees);
    const float c = std::cos(a), s = std::sin(a), t = 1.0f - c;
    CTreeMatrix r;
    // Row-vector form of the axis-angle rotation (the transpose of the column form).
    r.m[0][0] = t * n.x * n.x + c;       r.m[0][1] = t * n.x * n.y + s * n.z; r.m[0][2] = t * n.x * n.z - s * n.y;
    r.m[1][0] = t * n.x * n.y - s * n.z; r.m[1][1] = t * n.y * n.y + c;       r.m[1][2] = t * n.y * n.z + s * n.x;
    r.m[2][0] = t * n.x * n.z + s * n.y; r.m[2][1] = t * n.y * n.z - s * n.x; r.m[2][2] = t * n.z * n.z + c;
    *this = r * *this;
}

void CTreeMatrix::Scale(float s) { Scale(s, s, s); }

void CTreeMatrix::Scale(float x, float y, float z) {
    CTreeMatrix k;
    k.m[0][0] = x;
    k.m[1][1] = y;
    k.m[2][2] = z;
    *this = k * *this;
}

void CTreeMatrix::LookAt(const CTreeVector& eye, const CTreeVector& target, const CTreeVector& up) {
    const CTreeVector f = (target - eye).Normalized();
    const CTreeVector u = up.Normalized();
    const CTreeVector s = f.Cross(u);
    const CTreeVector u2 = s.Cross(f);
    LoadIdentity();
    m[0][0] = s.x; m[1][0] = s.y; m[2][0] = s.z;
    m[0][1] = u2.x; m[1][1] = u2.y; m[2][1] = u2.z;
    m[0][2] = -f.x; m[1][2] = -f.y; m[2][2] = -f.z;
    // Multiplied in front, the shift acts before the rotation, so the eye lands on the origin. The
    // view looks down -z: from eye (0,0,5) towards the origin with y up, the target comes out at z
    // -5.
    Translate(-eye.x, -eye.y, -eye.z);
}

// The fourth column is not used and nothing is divided by w, so this suits affine matrices, not
// projections.
CTreeVector CTreeMatrix::Transform(const CTreeVector& v) const {
    return {v.x * m[0][0] + v.y * m[1][0] + v.z * m[2][0] + m[3][0],
            v.x * m[0][1] + v.y * m[1][1] + v.z * m[2][1] + m[3][1],
            v.x * m[0][2] + v.y * m[1][2] + v.z * m[2][2] + m[3][2]};
}
