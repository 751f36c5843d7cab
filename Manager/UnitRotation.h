// Quaternion helpers shared by the unit placement code; internal to the manager library.
#pragma once

#include <cmath>

#include "Comun/Quaternion.h"

namespace unitrotation {

// Rotation from Euler angles about x, y and z (the quaternion of (pitch, yaw, roll)).
inline _TQUATERNION EulerQuaternion(float x, float y, float z) {
    const float cy = std::cos(y * 0.5f), sy = std::sin(y * 0.5f);
    const float cx = std::cos(x * 0.5f), sx = std::sin(x * 0.5f);
    const float cz = std::cos(z * 0.5f), sz = std::sin(z * 0.5f);
    _TQUATERNION q;
    q.x = cy * sx * cz + sy * cx * sz;
    q.y = sy * cx * cz - cy * sx * sz;
    q.z = cy * cx * sz - sy * sx * cz;
    q.w = cy * cx * cz + sy * sx * sz;
    return q;
}

// The product b · a (Hamilton): in the scene's matrices the turn of b comes first, then a's; the
// unit placement rules are written for this order.
inline _TQUATERNION Multiply(const _TQUATERNION& a, const _TQUATERNION& b) {
    _TQUATERNION r;
    r.w = b.w * a.w - b.x * a.x - b.y * a.y - b.z * a.z;
    r.x = b.w * a.x + b.x * a.w + b.y * a.z - b.z * a.y;
    r.y = b.w * a.y - b.x * a.z + b.y * a.w + b.z * a.x;
    r.z = b.w * a.z + b.x * a.y - b.y * a.x + b.z * a.w;
    return r;
}

}  // namespace unitrotation
