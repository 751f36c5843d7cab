/*
 * Holds a view by eye, target, up vector and field of view, and derives from them the matrices and
 * frustum planes used for drawing, culling and picking. Setters that affect the view store their
 * value and mark the camera stale; Update then rebuilds the axes, matrices and planes in that
 * order. The box, point, pick and projection methods do not refresh anything, so Update has to run
 * after a change before they are called. CFlatCamera swaps in a parallel projection and its own
 * box test and pick ray.
 */
#include "Engine/Render/Camera.h"

#include <cmath>
#include <cstring>

#include "Comun/MatrixOps.h"
#include "Engine/Render/Video.h"
#include "Services/Log.h"

namespace {

// Per axis the maximum when the sign bit is clear, else the minimum: the corner farthest along the
// plane normal. The near corner is its opposite.
inline vector3<float> FarCorner(const T_BBox2& box, std::uint32_t signs) {
    return {(signs & 1u) ? box.min.x : box.max.x, (signs & 2u) ? box.min.y : box.max.y,
            (signs & 4u) ? box.min.z : box.max.z};
}
inline vector3<float> NearCorner(const T_BBox2& box, std::uint32_t signs) {
    return {(signs & 1u) ? box.max.x : box.min.x, (signs & 2u) ? box.max.y : box.min.y,
            (signs & 4u) ? box.max.z : box.min.z};
}
inline std::uint32_t SignsOf(const plane3<float>& p) {
    // Packs the signs of the normal into bits 0 to 2: a negative a and c give 5, for which
    // FarCorner takes min.x, max.y and min.z.
    return (p.a < 0.0f ? 1u : 0u) | (p.b < 0.0f ? 2u : 0u) | (p.c < 0.0f ? 4u : 0u);
}

// The field of view across the screen's height that matches fov across its width (fovIsX), or
// across its width matching fov across its height.
float MatchingFov(float fov, bool fovIsX) {
    int w = 0, h = 0;
    C_Camera::GetScreenSize(w, h);
    const int across = fovIsX ? h : w, along = fovIsX ? w : h;
    // The tangents of the half angles scale with the screen sides, the angles themselves do not:
    // 90 degrees across a 1600 x 800 screen gives 2 * atan(0.5), about 53 degrees, down its
    // height.
    return 2.0f * std::atan(std::tan(fov * 0.5f) * static_cast<float>(across) / static_cast<float>(along));
}

// point turned about pivot by the X, then Y, then Z rotation.
vector3<float> TurnedAbout(const vector3<float>& point, const vector3<float>& pivot, float ax, float ay, float az) {
    const T_Matrix44 m = matrix_ops::RotationX(ax) * matrix_ops::RotationY(ay) * matrix_ops::RotationZ(az);
    // Just the offset from the pivot is turned, so the distance to the pivot is kept.
    return pivot + matrix_ops::TransformNormal(point - pivot, m);
}

}  // namespace

C_Camera::C_Camera(const vector3<float>* eye, const vector3<float>* target, const vector3<float>* up, float fovX,
                   float zNear, float zFar)
    : m_position(*eye), m_target(*target), m_near(zNear), m_far(zFar), m_up(*up) {
    SetFovX(fovX);
}

// The matrices, axes and planes are not copied; the copy starts stale and needs an Update before
// its tests or projections are used. m_kind is not copied either, which is why CFlatCamera sets it
// in its own copy constructor.
C_Camera::C_Camera(const C_Camera& other)
    : m_position(other.m_position),
      m_target(other.m_target),
      m_extraValue(other.m_extraValue),
      m_fovX(other.m_fovX),
      m_fovY(other.m_fovY),
      m_near(other.m_near),
      m_far(other.m_far),
      m_up(other.m_up),
      m_clipPlaneOn(other.m_clipPlaneOn),
      m_clipPlane(other.m_clipPlane),
      m_upToDate(false) {}

void C_Camera::GetScreenSize(int& width, int& height) {
    const C_Video* video = C_Video::GetInstancePtr();
    width = video->GetWidth();
    height = video->GetHeight();
    if (width > 0 && height > 0) return;
    // No device yet (tools, headless tests): a square screen keeps every ratio finite.
    static bool warned = false;
    if (!warned) {
        warned = true;
        ZR_LOG(LOG_LEVEL_WARNING, "C_Camera::GetScreenSize", "No screen size (%d x %d); using 1 x 1", width, height);
    }
    width = 1;
    height = 1;
}

// ---- Setters

void C_Camera::Invalidate() { m_upToDate = false; }

// Derives m_fovY anew from m_fovX and the current screen size, for use after the size has changed.
// A value given through SetFovYOnly is lost here.
void C_Camera::UpdateAspect() { SetFovX(m_fovX); }

void C_Camera::SetPosition(const vector3<float>* eye) {
    m_position = *eye;
    Invalidate();
}

void C_Camera::SetTarget(const vector3<float>* target) {
    m_target = *target;
    Invalidate();
}

void C_Camera::SetFovX(float fov) {
    m_fovX = fov;
    m_fovY = MatchingFov(fov, true);
    Invalidate();
}

void C_Camera::SetFovY(float fov) {
    m_fovY = fov;
    m_fovX = MatchingFov(fov, false);
    Invalidate();
}

// Leaves m_fovY alone, so the two angles need not match the screen's ratio until SetFovX, SetFovY
// or UpdateAspect couples them again.
void C_Camera::SetFovXOnly(float fov) {
    m_fovX = fov;
    Invalidate();
}

void C_Camera::SetFovYOnly(float fov) {
    m_fovY = fov;
    Invalidate();
}

void C_Camera::SetNearPlane(float zNear) {
    m_near = zNear;
    Invalidate();
}

void C_Camera::SetFarPlane(float zFar) {
    m_far = zFar;
    Invalidate();
}

// Moves the target around a fixed eye, while Orbit moves the eye around a fixed target. Neither
// turns m_up.
void C_Camera::Rotate(float ax, float ay, float az) {
    m_target = TurnedAbout(m_target, m_position, ax, ay, az);
    Invalidate();
}

void C_Camera::Orbit(float ax, float ay, float az) {
    m_position = TurnedAbout(m_position, m_target, ax, ay, az);
    Invalidate();
}

// No invalidation is needed, as no matrix or plane is computed from this value.
void C_Camera::SetExtraValue(float value) { m_extraValue = value; }

// Reads four floats, the plane's a, b, c and d in world space. UpdateMatrices makes this plane
// take the place of the near clipping plane.
void C_Camera::SetClipPlane(const float* plane) {
    m_clipPlaneOn = true;
    m_clipPlane = {plane[0], plane[1], plane[2], plane[3]};
    Invalidate();
}

void C_Camera::Tick(unsigned int) {}

// ---- Derived state

void C_Camera::Update() {
    if (m_upToDate) return;
    // The order is fixed: the view matrix is built from the axes of UpdateView, and
    // CalculateFrustum needs the inverse view matrix that UpdateMatrices leaves behind.
    UpdateView();
    UpdateMatrices();
    m_direction = m_target - m_position;
    m_direction.Normalize();
    CalculateFrustum();
    m_upToDate = true;
}

void C_Camera::UpdateAndApply() {
    Update();
    Apply();
}

// Sends the matrices as they were last built, so a stale camera needs UpdateAndApply. The casts
// rely on T_Matrix44 having the layout of D3DMATRIX.
void C_Camera::Apply() {
    C_Video* video = C_Video::GetInstancePtr();
    video->SetViewMatrix(reinterpret_cast<const D3DMATRIX*>(&m_view));
    video->SetProjectionMatrix(reinterpret_cast<const D3DMATRIX*>(&m_projection));
}

void C_Camera::UpdateView() {
    m_forward = m_target - m_position;
    m_forward.Normalize();
    vector3<float> right = Cross(m_up, m_forward);
    if (std::fabs(right.x) < 0.00001f && std::fabs(right.y) < 0.00001f && std::fabs(right.z) < 0.00001f) {
        // Up parallel to the view: fall back on the z axis as the reference.
        right = {-m_forward.y, m_forward.x, 0.0f};
    }
    right.Normalize();
    m_right = right;
    // Computed again from the two unit axes, so the basis is orthogonal even when m_up is not
    // perpendicular to the view.
    m_upAxis = Cross(m_forward, m_right);
}

void C_Camera::BuildViewMatrices() {
    m_translation = T_Matrix44::Identity();
    m_translation.m41 = -m_position.x;
    m_translation.m42 = -m_position.y;
    m_translation.m43 = -m_position.z;
    m_rotation = T_Matrix44::Identity();
    // Vectors are rows multiplied from the left, so the camera axes fill the columns. The eye is
    // moved to the origin first and then rotated, which puts the target at (0, 0, its distance).
    m_rotation.m11 = m_right.x, m_rotation.m21 = m_right.y, m_rotation.m31 = m_right.z;
    m_rotation.m12 = m_upAxis.x, m_rotation.m22 = m_upAxis.y, m_rotation.m32 = m_upAxis.z;
    m_rotation.m13 = m_forward.x, m_rotation.m23 = m_forward.y, m_rotation.m33 = m_forward.z;
    m_view = m_translation * m_rotation;
}

// Must run after m_projection has its final value, since the combined matrix is taken from it.
// Both versions of UpdateMatrices end with this call.
void C_Camera::FinishMatrices() {
    // The rotation is orthonormal; its inverse is its transpose, which stays exact.
    m_invRotation = matrix_ops::Transpose(m_rotation);
    if (!matrix_ops::Inverse(m_invView, m_view)) m_invView = T_Matrix44::Identity();
    m_viewProjection = m_view * m_projection;
}

void C_Camera::UpdateMatrices() {
    BuildViewMatrices();
    T_Matrix44 p = T_Matrix44::Identity();
    p.m11 = 1.0f / std::tan(m_fovX * 0.5f);
    p.m22 = 1.0f / std::tan(m_fovY * 0.5f);
    // Depth becomes z - near and w becomes z, which is 1 - near / z after the division: with near
    // 1, z = 1 gives 0, z = 2 gives 0.5 and z = 100 gives 0.99. The far distance plays no part
    // here; it limits culling through the far frustum plane.
    p.m33 = 1.0f;
    p.m34 = 1.0f;
    p.m43 = -m_near;
    p.m44 = 0.0f;
    m_projection = p;
    if (m_clipPlaneOn) {
        T_Matrix44 inverse;
        // Planes transform by the inverse transpose of the matrix that moves points. If no inverse
        // exists, the ordinary projection stays in use.
        if (matrix_ops::Inverse(inverse, m_view * m_projection)) {
            const T_Matrix44 inverseTranspose = matrix_ops::Transpose(inverse);
            plane3<float> clip = matrix_ops::TransformPlane(m_clipPlane, inverseTranspose);
            // A positive d means that the centre of the near plane is on the plane's positive
            // side. The plane is then turned round, so that this side is cut away and the geometry
            // beyond the plane is kept.
            if (clip.d > 0.0f) {
                const plane3<float> negated{-m_clipPlane.a, -m_clipPlane.b, -m_clipPlane.c, -m_clipPlane.d};
                clip = matrix_ops::TransformPlane(negated, inverseTranspose);
            }
            T_Matrix44 oblique = T_Matrix44::Identity();
            // Replaces clip-space z by the point's value against the plane, so the device's own
            // test for z below 0 clips there. The x, y and w columns are unchanged, so pixel
            // positions and picking are not affected.
            oblique.m13 = clip.a;
            oblique.m23 = clip.b;
            oblique.m33 = clip.c;
            oblique.m43 = clip.d;
            m_projection = m_projection * oblique;
        }
    }
    FinishMatrices();
}

void C_Camera::RefreshPlaneSigns() {
    for (int i = 0; i < CAMERA_PLANE_COUNT; ++i) m_planeSigns[i] = SignsOf(m_planes[i]);
}

void C_Camera::CalculateFrustum() {
    // The half extents of the view at depth 1: a field of view of 90 degrees gives tx = 1, and the
    // left plane then passes through x = -1 at z = 1.
    const float tx = std::tan(m_fovX * 0.5f);
    const float ty = std::tan(m_fovY * 0.5f);
    auto world = [this](float x, float y, float z) {
        return matrix_ops::TransformCoord(vector3<float>{x, y, z}, m_invView);
    };
    const vector3<float> eye = world(0.0f, 0.0f, 0.0f);
    m_planes[CAMERA_PLANE_NEAR] =
        matrix_ops::PlaneFromPoints(world(0, 0, m_near), world(1, 0, m_near), world(0, 1, m_near));
    // The last two points come in the opposite order to the near plane's, which turns the normal
    // back towards the eye. The planes face inwards, so a negative value means outside.
    m_planes[CAMERA_PLANE_FAR] =
        matrix_ops::PlaneFromPoints(world(0, 0, m_far), world(0, 1, m_far), world(1, 0, m_far));
    m_planes[CAMERA_PLANE_TOP] = matrix_ops::PlaneFromPoints(eye, world(1, ty, 1), world(0, ty, 1));
    m_planes[CAMERA_PLANE_BOTTOM] = matrix_ops::PlaneFromPoints(eye, world(0, -ty, 1), world(1, -ty, 1));
    m_planes[CAMERA_PLANE_LEFT] = matrix_ops::PlaneFromPoints(eye, world(-tx, 1, 1), world(-tx, 0, 1));
    m_planes[CAMERA_PLANE_RIGHT] = matrix_ops::PlaneFromPoints(eye, world(tx, 0, 1), world(tx, 1, 1));
    // CullBox reads these cached signs, so they must be refreshed whenever the planes change.
    RefreshPlaneSigns();
}

// ---- Box and point tests

int C_Camera::BoxAgainstPlane(const T_BBox2& box, const plane3<float>& plane, float* distance) {
    const std::uint32_t signs = SignsOf(plane);
    const float far = plane.Evaluate(FarCorner(box, signs));
    if (far < 0.0f) {
        if (distance) *distance = far;
        return BOX_OUTSIDE;
    }
    const float near = plane.Evaluate(NearCorner(box, signs));
    if (distance) *distance = near;
    return near < 0.0f ? BOX_STRADDLES : BOX_INSIDE;
}

// Gives the same answer as BoxAgainstPlane but takes the signs ready-made; they must belong to
// this same plane. The copy relies on T_BBox2 beginning with its six floats.
int C_Camera::BoxAgainstPlaneMasked(const T_BBox2& box, const plane3<float>& plane, std::uint32_t signs) {
    // The box as six floats, maximum corner first: a set sign bit moves that axis to the minimum.
    float f[6];
    std::memcpy(f, &box, sizeof f);
    const int ox = (signs & 1u) ? 3 : 0;
    const int oy = (signs & 2u) ? 4 : 1;
    const int oz = (signs & 4u) ? 5 : 2;
    if (plane.a * f[ox] + plane.b * f[oy] + plane.c * f[oz] + plane.d < 0.0f) return BOX_OUTSIDE;
    // Each subtraction flips an offset to the other corner: 3 - ox swaps 0 and 3, 5 - oy swaps 1
    // and 4, and 7 - oz swaps 2 and 5.
    return plane.a * f[3 - ox] + plane.b * f[5 - oy] + plane.c * f[7 - oz] + plane.d < 0.0f ? BOX_STRADDLES
                                                                                          : BOX_INSIDE;
}

bool C_Camera::IsBoxVisible(const T_BBox2& box, float* nearDistance) const {
    float distance = 0.0f;
    const int nearResult = BoxAgainstPlane(box, m_planes[CAMERA_PLANE_NEAR], &distance);
    // Written before the rejection, so the caller gets the near plane value for an outside box
    // too.
    if (nearDistance) *nearDistance = distance;
    if (nearResult == BOX_OUTSIDE) return false;
    // A box is rejected when it lies wholly outside one plane. One near a corner of the frustum
    // can pass every plane and still miss the view, so true means possibly visible.
    for (int i = CAMERA_PLANE_FAR; i < CAMERA_PLANE_COUNT; ++i) {
        if (BoxAgainstPlane(box, m_planes[i], nullptr) == BOX_OUTSIDE) return false;
    }
    return true;
}

bool C_Camera::ClassifyBox(const T_BBox2& box, std::uint8_t* straddleMask) const {
    if (straddleMask) *straddleMask = 0;
    for (int i = 0; i < CAMERA_PLANE_COUNT; ++i) {
        const int result = BoxAgainstPlane(box, m_planes[i], nullptr);
        if (result == BOX_OUTSIDE) return false;
        // Bit i stands for plane i: a box cut by planes 0 and 2 gives mask 5, and one wholly
        // inside gives 0. When the result is false, the mask covers just the planes tested before
        // the rejection.
        if (result == BOX_STRADDLES && straddleMask) *straddleMask |= static_cast<std::uint8_t>(1u << i);
    }
    return true;
}

int C_Camera::CullBox(const T_BBox2& box) const {
    int result = BOX_INSIDE;
    for (int i = 0; i < CAMERA_PLANE_COUNT; ++i) {
        const int r = BoxAgainstPlaneMasked(box, m_planes[i], m_planeSigns[i]);
        if (r == BOX_OUTSIDE) return BOX_OUTSIDE;
        // A cut is remembered but the loop goes on, since a later plane may still put the box
        // outside.
        if (r == BOX_STRADDLES) result = BOX_STRADDLES;
    }
    return result;
}

int C_Camera::TestBoxNearPlane(const T_BBox2& box, float* nearDistance) const {
    float distance = 0.0f;
    const int result = BoxAgainstPlane(box, m_planes[CAMERA_PLANE_NEAR], &distance);
    if (nearDistance) *nearDistance = distance;
    return result;
}

int C_Camera::ClassifyBoxDepth(const T_BBox2& box, float from, float to) const {
    const plane3<float>& plane = m_planes[CAMERA_PLANE_NEAR];
    const std::uint32_t signs = SignsOf(plane);
    const float a = plane.Evaluate(FarCorner(box, signs));
    const float b = plane.Evaluate(NearCorner(box, signs));
    const float lo = a < b ? a : b;
    const float hi = a < b ? b : a;
    if (from <= lo && hi <= to) return BOX_INSIDE;
    if (lo <= to || hi <= from) return BOX_STRADDLES;
    return BOX_OUTSIDE;
}

bool C_Camera::IsPointVisible(const vector3<float>* point) const {
    for (const plane3<float>& plane : m_planes) {
        if (plane.Evaluate(*point) < 0.0f) return false;
    }
    return true;
}

// ---- Picking and projection

vector3<float> C_Camera::PixelToViewPoint(int px, int py) const {
    int w = 0, h = 0;
    GetScreenSize(w, h);
    const float fw = static_cast<float>(w);
    const float fh = static_cast<float>(h);
    // Maps the pixel to -1 .. 1 and undoes the projection's scale, giving a point at view depth 1.
    // On an 800 pixel wide screen px = 600 gives 0.5 before the scale is removed.
    const float nx = ((2.0f * static_cast<float>(px) - fw) / fw) / m_projection.m11;
    // Negated because pixel rows count downwards while view y points up.
    const float ny = -((2.0f * static_cast<float>(py) - fh) / fh) / m_projection.m22;
    return {nx, ny, 1.0f};
}

void C_Camera::GetPickRay(T_Ray* ray, int px, int py) const {
    const vector3<float> point = matrix_ops::TransformCoord(PixelToViewPoint(px, py), m_invView);
    // The eye is the common origin of the perspective rays, so the direction comes from the eye to
    // the picked point.
    vector3<float> direction = point - m_position;
    direction.Normalize();
    ray->direction = direction;
    ray->origin = m_position;
}

void C_Camera::ProjectToScreen(const vector3<float>* point, float* out) const {
    int w = 0, h = 0;
    GetScreenSize(w, h);
    const T_Matrix44& m = m_viewProjection;
    const vector3<float>& p = *point;
    const float x = p.x * m.m11 + p.y * m.m21 + p.z * m.m31 + m.m41;
    const float y = p.x * m.m12 + p.y * m.m22 + p.z * m.m32 + m.m42;
    const float z = p.x * m.m13 + p.y * m.m23 + p.z * m.m33 + m.m43;
    const float pw = p.x * m.m14 + p.y * m.m24 + p.z * m.m34 + m.m44;
    // Turns -1 .. 1 into pixels, the reverse of PixelToViewPoint: at a width of 800, x / pw = 0.5
    // gives 1.5 * 400 = 600. The point must not have pw = 0, which in the perspective view means
    // lying in the plane of the eye.
    out[0] = (x / pw + 1.0f) * static_cast<float>(w / 2);
    out[1] = (1.0f - y / pw) * static_cast<float>(h / 2);
    out[2] = z / pw;
    out[3] = 1.0f / pw;
}

bool C_Camera::ProjectToPixels(const vector3<float>* point, int* px, int* py) const {
    int w = 0, h = 0;
    GetScreenSize(w, h);
    const T_Matrix44& m = m_viewProjection;
    const vector3<float>& p = *point;
    const float x = p.x * m.m11 + p.y * m.m21 + p.z * m.m31 + m.m41;
    const float y = p.x * m.m12 + p.y * m.m22 + p.z * m.m32 + m.m42;
    const float pw = p.x * m.m14 + p.y * m.m24 + p.z * m.m34 + m.m44;
    *px = static_cast<int>((x / pw + 1.0f) * (static_cast<float>(w) * 0.5f));
    *py = static_cast<int>((1.0f - y / pw) * (static_cast<float>(h) * 0.5f));
    return true;
}

bool C_Camera::ProjectToScreenFraction(const vector3<float>* point, float* fx, float* fy) const {
    int w = 0, h = 0;
    GetScreenSize(w, h);
    int x = 0, y = 0;
    // Goes through whole pixels, so the fractions move in steps of one pixel: x = 200 of 800 gives
    // 0.25.
    ProjectToPixels(point, &x, &y);
    *fx = static_cast<float>(x) / static_cast<float>(w);
    *fy = static_cast<float>(y) / static_cast<float>(h);
    return true;
}

// ---- CFlatCamera

CFlatCamera::CFlatCamera(const vector3<float>* eye, const vector3<float>* target, const vector3<float>* up,
                         float fovX, float zNear, float zFar)
    : C_Camera(eye, target, up, fovX, zNear, zFar) {
    m_kind = CAMERA_KIND_FLAT;
}

CFlatCamera::CFlatCamera(const CFlatCamera& other) : C_Camera(other) { m_kind = CAMERA_KIND_FLAT; }

void CFlatCamera::UpdateMatrices() {
    BuildViewMatrices();
    T_Matrix44 p = T_Matrix44::Identity();
    p.m11 = 2.0f / m_fovY;
    p.m22 = 2.0f / m_fovX;
    // The z column is zero and w stays 1, so each point gets depth 0 and its size on screen does
    // not depend on its distance. A clip plane has no effect in this projection.
    p.m33 = 0.0f;
    p.m34 = 0.0f;
    p.m43 = 0.0f;
    p.m44 = 1.0f;
    m_projection = p;
    FinishMatrices();
}

// The planes built by CalculateFrustum fan out from the eye and do not bound a parallel view, so
// every box is accepted. The mask is left as the caller set it.
bool CFlatCamera::ClassifyBox(const T_BBox2&, std::uint8_t*) const { return true; }

void CFlatCamera::GetPickRay(T_Ray* ray, int px, int py) const {
    vector3<float> direction = m_target - m_position;
    direction.Normalize();
    ray->direction = direction;
    // Rays of the parallel view share one direction, so the pixel shifts the origin instead.
    ray->origin = matrix_ops::TransformCoord(PixelToViewPoint(px, py), m_invView);
}
