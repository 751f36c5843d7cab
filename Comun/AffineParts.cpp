/*
 * Builds matrices from decomposed transforms and keeps the counted record that holds such a
 * transform with its box and size. Both Create overloads end in the protected constructor, which
 * raises the live count that the destructor lowers, so ReportLiveObjects can tell how many records
 * are still held. Both counts are plain integers without locking.
 */
#include "Comun/AffineParts.h"

#include <cmath>
#include <cstring>

#include "Comun/Geometry.h"
#include "Services/Log.h"

int CAffineParts::s_liveCount = 0;

T_Matrix44 ComposeAffineMatrix(const T_AffineParts& parts) {
    const _TQUATERNION& q = parts.q;
    // The sign goes into all three factors: k = (2, 1, 1) with f = -1 scales the rows by -2, -1
    // and -1, a mirrored transform.
    const float sx = parts.k.x * parts.f;
    const float sy = parts.k.y * parts.f;
    const float sz = parts.k.z * parts.f;
    // S · R: row i of R scaled by the i-th scale factor.
    T_Matrix44 m;
    m.m11 = sx * (1.0f - 2.0f * (q.y * q.y + q.z * q.z));
    m.m12 = sx * (2.0f * (q.x * q.y - q.w * q.z));
    m.m13 = sx * (2.0f * (q.x * q.z + q.w * q.y));
    m.m21 = sy * (2.0f * (q.x * q.y + q.w * q.z));
    m.m22 = sy * (1.0f - 2.0f * (q.x * q.x + q.z * q.z));
    m.m23 = sy * (2.0f * (q.y * q.z - q.w * q.x));
    m.m31 = sz * (2.0f * (q.x * q.z - q.w * q.y));
    m.m32 = sz * (2.0f * (q.y * q.z + q.w * q.x));
    m.m33 = sz * (1.0f - 2.0f * (q.x * q.x + q.y * q.y));
    m.m41 = parts.t.x;
    m.m42 = parts.t.y;
    m.m43 = parts.t.z;
    m.m44 = 1.0f;
    return m;
}

CAffineParts::CAffineParts(const T_AffineParts& parts) : m_parts(parts) { ++s_liveCount; }

CAffineParts::~CAffineParts() { --s_liveCount; }

TRefPtr<CAffineParts> CAffineParts::Create(const T_AffineParts& parts) {
    return TRefPtr<CAffineParts>(new CAffineParts(parts));
}

TRefPtr<CAffineParts> CAffineParts::Create(const float (&parts)[15]) {
    T_AffineParts record;
    std::memcpy(&record, parts, sizeof record);
    return Create(record);
}

void CAffineParts::Release() {
    if (--m_refCount == 0) delete this;
}

void CAffineParts::Clean() {
    float* snapped[] = {&m_parts.t.x, &m_parts.t.y, &m_parts.t.z, &m_parts.q.x,
                        &m_parts.q.y, &m_parts.q.z, &m_parts.q.w};
    for (float* value : snapped) {
        if (std::fabs(*value) < 0.00001f) *value = 0.0f;
    }
    // With x, y and z at 0 there is no rotation left, so a w of 0.99999 or -1 becomes exactly 1.
    if (m_parts.q.x == 0.0f && m_parts.q.y == 0.0f && m_parts.q.z == 0.0f) m_parts.q.w = 1.0f;
}

float CAffineParts::ComputeSize() {
    // Corners (0, 0, 0) and (3, 4, 0) give 5; a box still at zero gives 1.
    const float diagonal = Distance(m_boxMax, m_boxMin);
    m_size = diagonal < 1.0f ? 1.0f : diagonal;
    return m_size;
}

std::int32_t CAffineParts::ReportLiveObjects() {
    if (s_liveCount <= 0) return 0;
    C_Log::GetInstancePtr()->LogNormal(LOG_OUT_FILE | LOG_OUT_BOX, "%d remaining AffineParts:", s_liveCount);
    return REPORT_FAIL;
}
