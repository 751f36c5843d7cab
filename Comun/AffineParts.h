// The transform record of a scene object: its decomposed local transform, the cached world matrix
// built from it, and its bounding box and size. Counted: held through TRefPtr<CAffineParts>.
#pragma once

#include <cstdint>

#include "Comun/Matrix.h"
#include "Comun/Quaternion.h"
#include "Comun/RefPtr.h"
#include "Comun/Vector.h"

// The 15 floats of a decomposed local transform, as the model files store them.
struct T_AffineParts {
    vector3<float> t;                          // translation
    _TQUATERNION q;                            // rotation
    _TQUATERNION u;                            // stretch rotation (bones only; not composed)
    vector3<float> k{1.0f, 1.0f, 1.0f};        // scale factors
    float f = 1.0f;                            // sign of the determinant; multiplies every scale factor
};
static_assert(sizeof(T_AffineParts) == 60);

// diag(k · f) · R(q), translation row t. R has r12 = 2(xy − wz), r21 = 2(xy + wz): the transpose
// of GetDirectionAngles' rotation, as the model files expect.
T_Matrix44 ComposeAffineMatrix(const T_AffineParts& parts);

class CAffineParts {
public:
    // Result of ReportLiveObjects when some are still alive (the system's E_FAIL).
    static constexpr std::int32_t REPORT_FAIL = static_cast<std::int32_t>(0x80004005u);

    // A new record with one reference for the caller: matrix stale, box zero, size 8.
    static TRefPtr<CAffineParts> Create(const T_AffineParts& parts);
    static TRefPtr<CAffineParts> Create(const float (&parts)[15]);

    CAffineParts(const CAffineParts&) = delete;
    CAffineParts& operator=(const CAffineParts&) = delete;

    // Counted references; the release that drops the last one deletes the record.
    void AddRef() { ++m_refCount; }
    void Release();
    int GetRefCount() const { return m_refCount; }

    // Snaps translation and rotation components below 0.00001 in magnitude to 0, and w to 1 when
    // the rotation's x, y and z are then all 0.
    void Clean();

    // Stores and returns the length of the box diagonal, at least 1.
    float ComputeSize();
    float GetSize() const { return m_size; }

    // Records still alive; logs their number and answers REPORT_FAIL when there are any, else 0.
    static std::int32_t ReportLiveObjects();
    static int GetLiveCount() { return s_liveCount; }

    T_AffineParts m_parts;
    T_Matrix44 m_worldMatrix;
    bool m_matrixValid = false;  // the cached world matrix is up to date
    bool m_spareFlag = false;
    vector3<float> m_boxMax;
    vector3<float> m_boxMin;

protected:
    explicit CAffineParts(const T_AffineParts& parts);
    // Only the last Release deletes.
    virtual ~CAffineParts();

private:

    std::int32_t m_refCount = 0;
    float m_size = 8.0f;

    static int s_liveCount;  // main thread only
};
