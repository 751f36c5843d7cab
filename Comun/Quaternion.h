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

    // Rotation by a about x, then b about y, then c about z, all in the fixed frame (the product
    // qz(c) qy(b) qx(a)); a unit quaternion.
    _TQUATERNION& FromEuler(float a, float b, float c) {
        const float ca = std::cos(a * 0.5f), sa = std::sin(a * 0.5f);
        const float cb = std::cos(b * 0.5f), sb = std::sin(b * 0.5f);
        const float cc = std::cos(c * 0.5f), sc = std::sin(c * 0.5f);
        x = sa * cb * cc - ca * sb * sc;
        y = ca * sb * cc + sa * cb * sc;
        z = ca * cb * sc - sa * sb * cc;
        w = ca * cb * cc + sa * sb * sc;
        return *this;
    }
};

static_assert(sizeof(_TQUATERNION) == 16);

// The rotation whose matrix has the columns x, y and z (the images of the three axes; an
// orthonormal frame).
inline _TQUATERNION QuaternionFromColumns(const vector3<float>& x, const vector3<float>& y, const vector3<float>& z) {
    const float m00 = x.x, m10 = x.y, m20 = x.z;
    const float m01 = y.x, m11 = y.y, m21 = y.z;
    const float m02 = z.x, m12 = z.y, m22 = z.z;
    _TQUATERNION q;
    const float trace = m00 + m11 + m22;
    if (trace > 0.0f) {
        const float s = std::sqrt(trace + 1.0f) * 2.0f;
        q.w = 0.25f * s;
        q.x = (m21 - m12) / s;
        q.y = (m02 - m20) / s;
        q.z = (m10 - m01) / s;
    } else if (m00 > m11 && m00 > m22) {
        const float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
        q.w = (m21 - m12) / s;
        q.x = 0.25f * s;
        q.y = (m01 + m10) / s;
        q.z = (m02 + m20) / s;
    } else if (m11 > m22) {
        const float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
        q.w = (m02 - m20) / s;
        q.x = (m01 + m10) / s;
        q.y = 0.25f * s;
        q.z = (m12 + m21) / s;
    } else {
        const float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
        q.w = (m10 - m01) / s;
        q.x = (m02 + m20) / s;
        q.y = (m12 + m21) / s;
        q.z = 0.25f * s;
    }
    return q;
}

// The conjugate: the opposite rotation of a unit quaternion.
inline _TQUATERNION QuaternionConjugate(const _TQUATERNION& q) { return {-q.x, -q.y, -q.z, q.w}; }

// The rotation a scene node takes so that its own x, y and z axes point along side, up and
// forward (an orthonormal frame). Scene matrices act on row vectors (p' = p M) and hold these
// axes as their rows, the transpose of the column frame above.
inline _TQUATERNION QuaternionFromAxes(const vector3<float>& side, const vector3<float>& up,
                                       const vector3<float>& forward) {
    return QuaternionConjugate(QuaternionFromColumns(side, up, forward));
}

// The rotation by q1 followed by q2, for scene nodes (row vectors): the Hamilton product q1 q2.
inline _TQUATERNION QuaternionMultiply(const _TQUATERNION& q1, const _TQUATERNION& q2) {
    return {q1.w * q2.x + q1.x * q2.w + q1.y * q2.z - q1.z * q2.y, q1.w * q2.y - q1.x * q2.z + q1.y * q2.w + q1.z * q2.x,
            q1.w * q2.z + q1.x * q2.y - q1.y * q2.x + q1.z * q2.w, q1.w * q2.w - q1.x * q2.x - q1.y * q2.y - q1.z * q2.z};
}

// From a to b by t along the shorter arc, normalised. Rotations whose cosine is above `nearly` are
// blended linearly, where the sine would lose precision.
inline _TQUATERNION QuaternionSlerp(const _TQUATERNION& a, _TQUATERNION b, float t, float nearly = 0.9995f) {
    float cosine = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    if (cosine < 0.0f) {
        cosine = -cosine;
        b = {-b.x, -b.y, -b.z, -b.w};
    }
    float wa = 1.0f - t, wb = t;
    if (cosine < nearly) {
        const float angle = std::acos(std::fmin(cosine, 1.0f));
        const float s = std::sin(angle);
        wa = std::sin((1.0f - t) * angle) / s;
        wb = std::sin(t * angle) / s;
    }
    _TQUATERNION q{wa * a.x + wb * b.x, wa * a.y + wb * b.y, wa * a.z + wb * b.z, wa * a.w + wb * b.w};
    const float l = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    if (l > 1e-6f && std::isfinite(l)) q = {q.x / l, q.y / l, q.z / l, q.w / l};
    return q;
}
