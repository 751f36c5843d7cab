// The engine camera: left-handed view, projection with an infinite far plane, the six frustum
// planes pointing inwards and the visibility, picking and projection queries. CFlatCamera is its
// orthographic variant for interfaces and menus.
#pragma once

#include <cstdint>

#include "Comun/Matrix.h"
#include "Comun/Plane.h"
#include "Comun/Primitives.h"
#include "Comun/Vector.h"

enum : int {
    CAMERA_KIND_PERSPECTIVE = 0,
    CAMERA_KIND_SHADOW_MAP = 1,
    CAMERA_KIND_FLAT = 3,
};

// Frustum plane order; bit i of a ClassifyBox mask is plane i.
enum : int {
    CAMERA_PLANE_NEAR = 0,
    CAMERA_PLANE_FAR = 1,
    CAMERA_PLANE_TOP = 2,
    CAMERA_PLANE_BOTTOM = 3,
    CAMERA_PLANE_LEFT = 4,
    CAMERA_PLANE_RIGHT = 5,
    CAMERA_PLANE_COUNT = 6,
};

// Results of the box-against-plane tests.
enum : int {
    BOX_OUTSIDE = 0,
    BOX_INSIDE = 1,
    BOX_STRADDLES = 2,
};

class C_Camera {
public:
    C_Camera(const vector3<float>* eye, const vector3<float>* target, const vector3<float>* up, float fovX,
             float zNear, float zFar);
    // Copies the inputs only; the derived state is rebuilt at the next Update.
    C_Camera(const C_Camera& other);
    C_Camera& operator=(const C_Camera&) = delete;
    virtual ~C_Camera() = default;

    // ---- Table operations
    virtual void CalculateFrustum();
    virtual void UpdateView();
    virtual void UpdateMatrices();
    // Hands the view and then the projection to the device object, which keeps the pointers.
    virtual void Apply();
    virtual void Update();
    virtual void UpdateAndApply();
    virtual void Invalidate();
    virtual void UpdateAspect();
    virtual void SetPosition(const vector3<float>* eye);
    virtual void SetTarget(const vector3<float>* target);
    virtual void SetFovX(float fov);
    virtual void SetFovY(float fov);
    virtual void SetFovXOnly(float fov);
    virtual void SetFovYOnly(float fov);
    virtual void SetNearPlane(float zNear);
    virtual void SetFarPlane(float zFar);
    virtual void Rotate(float ax, float ay, float az);
    virtual void Orbit(float ax, float ay, float az);
    virtual void SetExtraValue(float value);
    virtual bool IsBoxVisible(const T_BBox2& box, float* nearDistance) const;
    virtual bool ClassifyBox(const T_BBox2& box, std::uint8_t* straddleMask) const;
    virtual bool IsPointVisible(const vector3<float>* point) const;
    virtual void GetPickRay(T_Ray* ray, int px, int py) const;
    virtual bool ProjectToScreenFraction(const vector3<float>* point, float* fx, float* fy) const;
    virtual bool ProjectToPixels(const vector3<float>* point, int* x, int* y) const;
    virtual void Tick(unsigned int elapsedMs);

    // ---- Plain operations
    // A world-space plane that replaces the near plane (the projection is made oblique) while on.
    void SetClipPlane(const float* plane);
    // Pixel x, pixel y, depth and 1 / w.
    void ProjectToScreen(const vector3<float>* point, float* out) const;
    // The box test with the corners chosen from the stored plane sign masks: BOX_OUTSIDE at the
    // first plane the box is outside, else BOX_STRADDLES when some plane cuts it, else BOX_INSIDE.
    int CullBox(const T_BBox2& box) const;
    int TestBoxNearPlane(const T_BBox2& box, float* nearDistance) const;
    // BOX_INSIDE when the box lies within the depth range from..to measured from the near plane,
    // BOX_STRADDLES when it reaches into it, else BOX_OUTSIDE.
    int ClassifyBoxDepth(const T_BBox2& box, float from, float to) const;

    // The device object's back-buffer size; 1 x 1 (with one warning) while there is none.
    static void GetScreenSize(int& width, int& height);

    // ---- State
    int GetKind() const { return m_kind; }
    const vector3<float>& GetPosition() const { return m_position; }
    const vector3<float>& GetTarget() const { return m_target; }
    const vector3<float>& GetUp() const { return m_up; }
    const vector3<float>& GetDirection() const { return m_direction; }
    const vector3<float>& GetRight() const { return m_right; }
    const vector3<float>& GetUpAxis() const { return m_upAxis; }
    const vector3<float>& GetForward() const { return m_forward; }
    float GetExtraValue() const { return m_extraValue; }
    float GetFovX() const { return m_fovX; }
    float GetFovY() const { return m_fovY; }
    float GetNearPlane() const { return m_near; }
    float GetFarPlane() const { return m_far; }
    const plane3<float>& GetPlane(int index) const { return m_planes[index]; }
    std::uint32_t GetPlaneSigns(int index) const { return m_planeSigns[index]; }
    const T_Matrix44& GetRotation() const { return m_rotation; }
    const T_Matrix44& GetInverseRotation() const { return m_invRotation; }
    const T_Matrix44& GetTranslation() const { return m_translation; }
    const T_Matrix44& GetView() const { return m_view; }
    const T_Matrix44& GetInverseView() const { return m_invView; }
    const T_Matrix44& GetProjection() const { return m_projection; }
    const T_Matrix44& GetViewProjection() const { return m_viewProjection; }
    bool IsClipPlaneOn() const { return m_clipPlaneOn; }
    const plane3<float>& GetClipPlane() const { return m_clipPlane; }
    bool IsUpToDate() const { return m_upToDate; }

protected:
    // Box against one plane with the corners chosen by the plane's coefficient signs.
    static int BoxAgainstPlane(const T_BBox2& box, const plane3<float>& plane, float* distance);
    // The same with the corners chosen by a sign mask (bit 0 a < 0, bit 1 b < 0, bit 2 c < 0).
    static int BoxAgainstPlaneMasked(const T_BBox2& box, const plane3<float>& plane, std::uint32_t signs);
    void RefreshPlaneSigns();
    // Translation, rotation, view and their inverses; the derived cameras share this part.
    void BuildViewMatrices();
    void FinishMatrices();
    // The view-space point (nx, ny, 1) of a pixel, from the projection's scales.
    vector3<float> PixelToViewPoint(int px, int py) const;

    int m_kind = CAMERA_KIND_PERSPECTIVE;
    vector3<float> m_position;
    vector3<float> m_target;
    float m_extraValue = 0.0f;
    float m_fovX = 0.0f;
    float m_fovY = 0.0f;
    float m_near = 0.0f;
    float m_far = 0.0f;
    vector3<float> m_up;
    vector3<float> m_direction;
    vector3<float> m_right;
    vector3<float> m_upAxis;
    vector3<float> m_forward;
    plane3<float> m_planes[CAMERA_PLANE_COUNT];
    T_Matrix44 m_rotation = T_Matrix44::Identity();
    T_Matrix44 m_invRotation = T_Matrix44::Identity();
    T_Matrix44 m_translation = T_Matrix44::Identity();
    T_Matrix44 m_view = T_Matrix44::Identity();
    T_Matrix44 m_invView = T_Matrix44::Identity();
    T_Matrix44 m_projection = T_Matrix44::Identity();
    T_Matrix44 m_viewProjection = T_Matrix44::Identity();
    bool m_clipPlaneOn = false;
    plane3<float> m_clipPlane;
    bool m_upToDate = false;
    std::uint32_t m_planeSigns[CAMERA_PLANE_COUNT] = {};
};

// Orthographic: the horizontal field holds the vertical extent of the view volume and the vertical
// field the horizontal extent. Every depth is 0 and the clip plane is not applied.
class CFlatCamera : public C_Camera {
public:
    CFlatCamera(const vector3<float>* eye, const vector3<float>* target, const vector3<float>* up, float fovX,
                float zNear, float zFar);
    CFlatCamera(const CFlatCamera& other);

    void UpdateMatrices() override;
    // Everything counts as visible; the mask is left as it is.
    bool ClassifyBox(const T_BBox2& box, std::uint8_t* straddleMask) const override;
    // Parallel rays along the view direction, starting one unit in front of the eye's plane.
    void GetPickRay(T_Ray* ray, int px, int py) const override;
};
