// A self-contained camera that keeps its matrices lazily, sets them on the device itself and culls
// spheres against a frustum taken from its view-projection. The view-projection variant can be fed
// another camera's matrices.
#pragma once

#include <cstdint>

#include "Comun/Matrix.h"
#include "Comun/Plane.h"
#include "Comun/Vector.h"
#include "Engine/Render/BoundingSphere.h"
#include "Platform/D3D9/D3D9.h"

class IDirect3DDevice9;

namespace S3D {

class Camera;

// Results of IsSphereVisible.
enum : int {
    SPHERE_OUTSIDE = 0,
    SPHERE_INTERSECTS = 1,
    SPHERE_INSIDE = 2,
};

class Frustum {
public:
    enum : int { PLANE_RIGHT = 0, PLANE_LEFT, PLANE_TOP, PLANE_BOTTOM, PLANE_NEAR, PLANE_FAR, PLANE_COUNT };

    explicit Frustum(Camera* owner) : m_owner(owner) {}

    // Planes (normalised, pointing inwards), the bounding sphere of the view volume and the masks.
    void Rebuild(const T_Matrix44& viewProjection);
    int IsSphereVisible(const Sphere& sphere, float* nearDistance);

    const plane3<float>& GetPlane(int index) const { return m_planes[index]; }
    std::uint32_t GetPlaneSigns(int index) const { return m_planeSigns[index]; }
    const Sphere& GetBoundingSphere() const { return m_sphere; }
    // False when the view volume has no finite bound (an infinite far plane): no early rejection.
    bool HasBoundingSphere() const { return m_sphereValid; }
    float GetLastDistance() const { return m_lastDistance; }
    int GetInsideCount() const { return m_insideCount; }

private:
    Camera* m_owner;
    plane3<float> m_planes[PLANE_COUNT];
    Sphere m_sphere;
    bool m_sphereValid = false;
    std::uint32_t m_planeSigns[PLANE_COUNT] = {};
    float m_lastDistance = 0.0f;
    int m_insideCount = 0;
};

class Camera {
public:
    // Reads the device's viewport for the aspect and sets the world transform to the identity.
    Camera();
    Camera(const Camera&) = delete;
    Camera& operator=(const Camera&) = delete;
    virtual const T_Matrix44* GetView(bool force);
    virtual const T_Matrix44* GetProjection(bool force);
    virtual const T_Matrix44* GetViewProjection(bool force);
    virtual ~Camera() = default;

    // SPHERE_OUTSIDE, SPHERE_INTERSECTS or SPHERE_INSIDE; nearDistance receives the centre's
    // distance to the near plane.
    int IsSphereVisible(const Sphere& sphere, float* nearDistance) {
        return m_frustum.IsSphereVisible(sphere, nearDistance);
    }

    const Frustum& GetFrustum() const { return m_frustum; }
    const T_Matrix44& GetInverseView() const { return m_invView; }
    bool IsChanged() const { return m_changed; }
    float GetAspect() const { return m_aspect; }

    // Plain inputs the owner writes; the getters notice the changes.
    vector3<float> eye{100.0f, 100.0f, 100.0f};
    vector3<float> target;
    float fov = 0.7853982f;  // vertical
    float pitch = 0.0f;
    float yaw = 0.0f;
    float roll = 0.0f;
    float zNear = 1.0f;
    float zFar = 1024.0f;
    vector3<float> up{0.0f, 1.0f, 0.0f};
    // World directions of the camera's x, y and z axes.
    vector3<float> rightAxis;
    vector3<float> upAxis;
    vector3<float> forwardAxis;

protected:
    // View-projection and frustum when a matrix was rebuilt.
    void RefreshViewProjection();

    IDirect3DDevice9* m_device = nullptr;
    T_Matrix44 m_view = T_Matrix44::Identity();
    T_Matrix44 m_projection = T_Matrix44::Identity();
    T_Matrix44 m_viewProjection = T_Matrix44::Identity();
    T_Matrix44 m_invView = T_Matrix44::Identity();
    bool m_changed = true;
    vector3<float> m_lastEye;
    vector3<float> m_lastTarget;
    float m_lastFov = 0.0f;
    float m_lastPitch = 0.0f;
    float m_lastYaw = 0.0f;
    float m_lastRoll = 0.0f;
    float m_lastNear = 0.0f;
    float m_lastFar = 0.0f;
    Frustum m_frustum{this};
    float m_aspect = 1.0f;
    float m_viewportWidth = 1.0f;
    float m_viewportHeight = 1.0f;
};

class ViewProjCamera : public Camera {
public:
    ViewProjCamera() = default;
    // Takes another camera's matrices; from then on the getters return them as they are.
    void SetMatrices(const T_Matrix44& view, const T_Matrix44& projection);
    void SetExternalMatrices(bool on) { m_external = on; }
    bool HasExternalMatrices() const { return m_external; }

    const T_Matrix44* GetView(bool force) override;
    const T_Matrix44* GetProjection(bool force) override;
    const T_Matrix44* GetViewProjection(bool force) override;

private:
    bool m_external = false;
};

}  // namespace S3D
