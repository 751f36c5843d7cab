/*
 * Builds the projection and the six bounding planes of a light camera, using m_fovX and m_fovY as
 * width and height instead of angles. UpdateMatrices makes the view first, then the projection,
 * then calls FinishMatrices. Construction, copying and Invalidate raise m_matricesChanged for the
 * reader to clear.
 */
#include "Engine/Render/ShadowCamera.h"

#include "Comun/Geometry.h"

CShadowMapCamera::CShadowMapCamera(const vector3<float>* eye, const vector3<float>* target, const vector3<float>* up,
                                   float width, float height, float zNear, float zFar)
    : C_Camera(eye, target, up, geometry::HALF_PI, zNear, zFar) {
    m_kind = CAMERA_KIND_SHADOW_MAP;
    m_position = *eye;
    m_target = *target;
    m_up = *up;
    m_extraValue = 0.0f;
    // The extents replace the angle given to the base constructor; the projection and the planes
    // both read them here.
    m_fovX = width;
    m_fovY = height;
    m_matricesChanged = true;
}

CShadowMapCamera::CShadowMapCamera(const CShadowMapCamera& other) : C_Camera(other) {
    m_kind = CAMERA_KIND_SHADOW_MAP;
    // Raised even if the source's flag was already cleared, because the copy's reader has taken
    // nothing yet.
    m_matricesChanged = true;
}

void CShadowMapCamera::Invalidate() {
    C_Camera::Invalidate();
    m_matricesChanged = true;
}

void CShadowMapCamera::UpdateMatrices() {
    BuildViewMatrices();
    const float depth = m_far - m_near;
    T_Matrix44 p = T_Matrix44::Identity();
    // With width 200, near 1 and far 101, x = 100 maps to 1 and z = 1..101 to 0..1. Width, height
    // and depth must not be zero.
    p.m11 = 2.0f / m_fovX;
    p.m22 = 2.0f / m_fovY;
    p.m33 = 1.0f / depth;
    p.m43 = -m_near / depth;
    p.m34 = 0.0f;
    p.m44 = 1.0f;
    m_projection = p;
    FinishMatrices();
}

void CShadowMapCamera::CalculateFrustum() {
    const vector3<float>& e = m_position;
    const float w = m_fovX * 0.5f;
    const float h = m_fovY * 0.5f;
    // The normals point into the box.
    m_planes[CAMERA_PLANE_NEAR] = PlaneFromPointNormal(m_forward, e + m_forward * m_near);
    m_planes[CAMERA_PLANE_FAR] = PlaneFromPointNormal(-m_forward, e + m_forward * m_far);
    m_planes[CAMERA_PLANE_TOP] = PlaneFromPointNormal(-m_upAxis, e + m_upAxis * h);
    m_planes[CAMERA_PLANE_BOTTOM] = PlaneFromPointNormal(m_upAxis, e - m_upAxis * h);
    m_planes[CAMERA_PLANE_LEFT] = PlaneFromPointNormal(m_right, e - m_right * w);
    m_planes[CAMERA_PLANE_RIGHT] = PlaneFromPointNormal(-m_right, e + m_right * w);
    // CullBox picks its corners from these; stale masks would test the wrong corners.
    RefreshPlaneSigns();
}
