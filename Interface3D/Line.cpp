#include "Interface3D/Line.h"

#include "Comun/Geometry.h"
#include "Engine/Render/Camera.h"
#include "Engine/Scene/Primitives.h"
#include "Interface3D/Composed.h"
#include "Interface3D/UICamera.h"

namespace uInterface {

CLine::CLine(Composed* parent, const vector3<float>& start, const vector3<float>& end, std::int32_t colour)
    : Component(parent), m_start(start), m_end(end), m_colour(colour) {
    m_position3D = start;
    m_type = UI_TYPE_LINE;
    if (parent) m_depth = parent->GetDepth();
    ToCameraSpace();
    SetName("oneline");
}

void CLine::ToCameraSpace() {
    C_Camera* camera = CurrentCamera();
    if (!camera) return;
    m_startCamera = WorldToCamera(*camera, m_start);
    m_endCamera = WorldToCamera(*camera, m_end);
}

void CLine::UpdateBoundingBox() {
    // Laid from the end point of smaller x to the one of larger x, so that a line drawn from right
    // to left still gives a box whose faces point outwards (and can be picked).
    const vector3<float>& lo = m_start.x <= m_end.x ? m_start : m_end;
    const vector3<float>& hi = m_start.x <= m_end.x ? m_end : m_start;
    // The engine's corner order: maximum corner first, the upper face before the lower one.
    m_bounds.corner[0] = {hi.x + 0.1f, hi.y + 0.2f, hi.z + 0.1f};
    m_bounds.corner[1] = {hi.x + 0.1f, hi.y + 0.2f, hi.z - 0.1f};
    m_bounds.corner[2] = {lo.x - 0.1f, lo.y + 0.2f, lo.z - 0.1f};
    m_bounds.corner[3] = {lo.x - 0.1f, lo.y + 0.2f, lo.z + 0.1f};
    m_bounds.corner[4] = {hi.x + 0.1f, hi.y, hi.z + 0.1f};
    m_bounds.corner[5] = {hi.x + 0.1f, hi.y, hi.z - 0.1f};
    m_bounds.corner[6] = {lo.x - 0.1f, lo.y, lo.z - 0.1f};
    m_bounds.corner[7] = {lo.x - 0.1f, lo.y, lo.z + 0.1f};
}

bool CLine::HitTest(const T_Ray& ray) {
    if (!m_acceptsMouse) return false;
    return RayBoxIntersection(GetBoundingBox(), ray);
}

void CLine::Translate(const vector3<float>& delta) {
    m_start += delta;
    m_end += delta;
    ToCameraSpace();
}

void CLine::UpdatePosition3D() {
    if (C_Camera* camera = CurrentCamera()) {
        m_start = CameraToWorld(*camera, m_startCamera);
        m_end = CameraToWorld(*camera, m_endCamera);
    }
    UpdateBoundingBox();
}

void CLine::Render() {
    // Hidden components are not drawn, lines included.
    if (!m_visible) return;
    DrawLine3D(m_start.x, m_start.y, m_start.z, m_end.x, m_end.y, m_end.z, static_cast<D3DCOLOR>(m_colour));
}

void CLine::SetStart(const vector3<float>& point) {
    m_start = point;
    ToCameraSpace();
}

void CLine::SetEnd(const vector3<float>& point) {
    m_end = point;
    ToCameraSpace();
}

void CLine::SetCameraPoints(const vector3<float>& a, const vector3<float>& b) {
    m_startCamera = a;
    m_endCamera = b;
    UpdatePosition3D();
}

void CLine::SetEndPoints(const vector3<float>& start, const vector3<float>& end) {
    m_start = start;
    m_end = end;
    ToCameraSpace();
}

}  // namespace uInterface
