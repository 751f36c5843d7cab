/*
 * Turns the plain camera inputs into view and projection matrices and culls spheres against the
 * frustum of their product. GetView and GetProjection rebuild and send a matrix to the device only
 * when forced or when an input differs from the value last used, and they raise m_changed.
 * RefreshViewProjection then multiplies the two, rebuilds the frustum and clears the flag, so
 * culling sees new inputs only after GetViewProjection. ViewProjCamera can bypass all this with
 * matrices handed to it.
 */
#include "Engine/Render/ViewProjCamera.h"

#include <cmath>

#include "Comun/MatrixOps.h"
#include "Engine/Render/Video.h"
#include "Platform/D3D9/Device.h"
#include "Services/Log.h"

namespace S3D {

namespace {

// The cast holds only while T_Matrix44 keeps the memory layout of D3DMATRIX.
const D3DMATRIX* AsD3D(const T_Matrix44& m) { return reinterpret_cast<const D3DMATRIX*>(&m); }

bool Finite(const vector3<float>& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

// ---- Frustum

void Frustum::Rebuild(const T_Matrix44& m) {
    // Points are row vectors, so the dot product of a point with column 1, 2, 3 or 4 gives its
    // clip x, y, z or w. Each clip condition is then a sum of columns: x <= w becomes c4 - c1 >=
    // 0, the right plane.
    const plane3<float> c1{m.m11, m.m21, m.m31, m.m41};
    const plane3<float> c2{m.m12, m.m22, m.m32, m.m42};
    const plane3<float> c3{m.m13, m.m23, m.m33, m.m43};
    const plane3<float> c4{m.m14, m.m24, m.m34, m.m44};
    auto add = [](const plane3<float>& a, const plane3<float>& b, float s) {
        return plane3<float>{a.a + s * b.a, a.b + s * b.b, a.c + s * b.c, a.d + s * b.d};
    };
    m_planes[PLANE_RIGHT] = add(c4, c1, -1.0f);
    m_planes[PLANE_LEFT] = add(c4, c1, 1.0f);
    m_planes[PLANE_TOP] = add(c4, c2, -1.0f);
    m_planes[PLANE_BOTTOM] = add(c4, c2, 1.0f);
    // Direct3D clip depth runs from 0 to w: the near plane is z >= 0, not z >= -w.
    m_planes[PLANE_NEAR] = c3;
    m_planes[PLANE_FAR] = add(c4, c3, -1.0f);
    // Unit normals make Evaluate return a true distance, which IsSphereVisible compares with a
    // radius.
    for (plane3<float>& plane : m_planes) {
        // A projection with an infinite far plane leaves no far plane: keep one nothing lies behind.
        if (!matrix_ops::NormalizePlane(plane)) plane = {0.0f, 0.0f, 0.0f, 3.4e38f};
    }

    // The sphere around the eight corners of the view volume, taken back through the inverse of the
    // matrix itself, so that it holds for matrices fed from another camera too.
    m_sphereValid = false;
    T_Matrix44 inverse;
    // A matrix without an inverse leaves m_sphereValid false, and IsSphereVisible then relies on
    // the planes alone.
    if (matrix_ops::Inverse(inverse, m)) {
        vector3<float> corners[8];
        vector3<float> sum;
        bool finite = true;
        for (int i = 0; i < 8; ++i) {
            // Corners of the clip volume, with depth from 0 to 1: i = 5 gives (1, -1, 1), the
            // right, bottom, far corner.
            const vector3<float> clip{(i & 1) ? 1.0f : -1.0f, (i & 2) ? 1.0f : -1.0f, (i & 4) ? 1.0f : 0.0f};
            corners[i] = matrix_ops::TransformCoord(clip, inverse);
            finite = finite && Finite(corners[i]);
            sum += corners[i];
        }
        if (finite) {
            // The centre is the mean of the eight corners, so the sphere encloses them all but
            // need not be the smallest one.
            const vector3<float> center = sum * 0.125f;
            float radiusSq = 0.0f;
            for (const vector3<float>& corner : corners) {
                const float sq = (corner - center).LengthSq();
                if (sq > radiusSq) radiusSq = sq;
            }
            m_sphere.center = center;
            // A little slack for the rounding of the inverse.
            m_sphere.radius = std::sqrt(radiusSq) * 1.0001f + 1e-4f;
            // The squared distances can overflow to infinity even when every corner is finite.
            m_sphereValid = std::isfinite(m_sphere.radius);
        }
    }

    for (int i = 0; i < PLANE_COUNT; ++i) {
        const plane3<float>& p = m_planes[i];
        // One bit for each negative component of the normal: signs (-, +, -) give 1 + 4 = 5.
        m_planeSigns[i] = (p.a < 0.0f ? 1u : 0u) | (p.b < 0.0f ? 2u : 0u) | (p.c < 0.0f ? 4u : 0u);
    }
}

// Tries the cheap sphere against sphere test first, then the planes until one rejects.
// nearDistance is written before any return, so it is valid for rejected spheres too.
// m_lastDistance ends as the distance to the last plane tested, or to the near plane after an
// early rejection.
int Frustum::IsSphereVisible(const Sphere& sphere, float* nearDistance) {
    const float nearValue = m_planes[PLANE_NEAR].Evaluate(sphere.center);
    m_lastDistance = nearValue;
    if (nearDistance) *nearDistance = nearValue;
    m_insideCount = 0;
    if (m_sphereValid) {
        const float reach = m_sphere.radius + sphere.radius;
        // Comparing squares avoids a square root. Spheres that merely touch count as outside, as
        // in the plane test below.
        if (reach * reach <= (sphere.center - m_sphere.center).LengthSq()) return SPHERE_OUTSIDE;
    }
    static constexpr int kOrder[PLANE_COUNT] = {PLANE_NEAR,  PLANE_FAR, PLANE_RIGHT,
                                                PLANE_LEFT, PLANE_TOP, PLANE_BOTTOM};
    for (int index : kOrder) {
        const float t = m_planes[index].Evaluate(sphere.center);
        m_lastDistance = t;
        // For a radius of 2, a distance of -2 rejects the sphere, 1 means it straddles the plane,
        // and 3 counts as fully inside this plane.
        if (t <= -sphere.radius) return SPHERE_OUTSIDE;
        if (t > sphere.radius) ++m_insideCount;
    }
    return m_insideCount == PLANE_COUNT ? SPHERE_INSIDE : SPHERE_INTERSECTS;
}

// ---- Camera

Camera::Camera() {
    // C_Video must exist before the first camera is constructed. The device itself may be null,
    // and the matrices are then still computed.
    m_device = C_Video::GetInstancePtr()->GetDevice();
    D3DVIEWPORT9 viewport{};
    if (m_device && SUCCEEDED(m_device->GetViewport(&viewport)) && viewport.Width > 0 && viewport.Height > 0) {
        m_viewportWidth = static_cast<float>(viewport.Width);
        m_viewportHeight = static_cast<float>(viewport.Height);
    } else {
        ZR_LOG(LOG_LEVEL_WARNING, "S3D::Camera::Camera", "No device viewport; using a square view");
    }
    // Taken once, here: GetProjection reuses this aspect and does not look at the viewport again.
    m_aspect = m_viewportWidth / m_viewportHeight;
    if (m_device) {
        const T_Matrix44 identity = T_Matrix44::Identity();
        m_device->SetTransform(D3DTS_WORLD, AsD3D(identity));
    }
    // Virtual calls in a constructor never reach a derived class; the qualified names make that
    // plain.
    Camera::GetView(false);
    Camera::GetProjection(false);
    RefreshViewProjection();
}

void Camera::RefreshViewProjection() {
    if (!m_changed) return;
    m_viewProjection = m_view * m_projection;
    m_frustum.Rebuild(m_viewProjection);
    m_changed = false;
}

const T_Matrix44* Camera::GetView(bool force) {
    // A changed angle places target anew along the turned z axis, at its old distance from the
    // eye: a target 10 units away stays 10 units away. The angles are absolute, so the earlier
    // direction to the target is replaced, not turned further.
    if (pitch != m_lastPitch || yaw != m_lastYaw || roll != m_lastRoll) {
        const float distance = (eye - target).Length();
        const vector3<float> direction =
            matrix_ops::TransformNormal({0.0f, 0.0f, 1.0f}, matrix_ops::RotationYawPitchRoll(yaw, pitch, roll));
        target = eye + direction * distance;
        m_lastPitch = pitch;
        m_lastYaw = yaw;
        m_lastRoll = roll;
    }
    // Tested after the angles are applied, so that a target moved by a turn rebuilds the view in
    // the same call.
    if (force || eye != m_lastEye || target != m_lastTarget) {
        m_lastEye = eye;
        m_lastTarget = target;
        m_changed = true;
        m_view = matrix_ops::LookAtLH(eye, target, up);
        if (m_device) m_device->SetTransform(D3DTS_VIEW, AsD3D(m_view));
        if (!matrix_ops::Inverse(m_invView, m_view)) m_invView = T_Matrix44::Identity();
        // The inverse view carries the camera's own axes back into world space.
        rightAxis = matrix_ops::TransformNormal({1.0f, 0.0f, 0.0f}, m_invView);
        upAxis = matrix_ops::TransformNormal({0.0f, 1.0f, 0.0f}, m_invView);
        forwardAxis = matrix_ops::TransformNormal({0.0f, 0.0f, 1.0f}, m_invView);
    }
    return &m_view;
}

const T_Matrix44* Camera::GetProjection(bool force) {
    // The angles are left to GetView: taking them here would drop a turn not yet applied.
    if (force || fov != m_lastFov || zNear != m_lastNear || zFar != m_lastFar) {
        m_lastFov = fov;
        m_lastNear = zNear;
        m_lastFar = zFar;
        m_changed = true;
        m_projection = matrix_ops::PerspectiveFovLH(fov, m_aspect, zNear, zFar);
        if (m_device) m_device->SetTransform(D3DTS_PROJECTION, AsD3D(m_projection));
    }
    return &m_projection;
}

const T_Matrix44* Camera::GetViewProjection(bool force) {
    // Both getters must run before the refresh, or the product would pair a new matrix with an old
    // one.
    GetView(force);
    GetProjection(force);
    RefreshViewProjection();
    return &m_viewProjection;
}

// ---- ViewProjCamera

void ViewProjCamera::SetMatrices(const T_Matrix44& view, const T_Matrix44& projection) {
    m_view = view;
    m_projection = projection;
    if (!matrix_ops::Inverse(m_invView, m_view)) m_invView = T_Matrix44::Identity();
    // The frustum is rebuilt at once because the external path of GetViewProjection never reaches
    // RefreshViewProjection. The device transforms are not set here.
    m_viewProjection = m_view * m_projection;
    m_frustum.Rebuild(m_viewProjection);
    m_changed = false;
    m_external = true;
}

const T_Matrix44* ViewProjCamera::GetView(bool force) {
    // With external matrices force has no effect, and neither the inputs nor the device are
    // touched.
    return m_external ? &m_view : Camera::GetView(force);
}

const T_Matrix44* ViewProjCamera::GetProjection(bool force) {
    return m_external ? &m_projection : Camera::GetProjection(force);
}

const T_Matrix44* ViewProjCamera::GetViewProjection(bool force) {
    if (m_external) return &m_viewProjection;
    GetView(force);
    GetProjection(force);
    RefreshViewProjection();
    return &m_viewProjection;
}

}  // namespace S3D
