#include "Interface3D/UICamera.h"

#include <algorithm>

#include "Comun/MatrixOps.h"
#include "Engine/Render/Camera.h"
#include "Engine/Scene/SceneManager.h"

namespace uInterface {

C_Camera* CurrentCamera() {
    korvex::ISceneManager* scene = GetSceneManager();
    return scene ? scene->GetCamera() : nullptr;
}

void ScreenSize(int& width, int& height) { C_Camera::GetScreenSize(width, height); }

bool PickRay(int px, int py, T_Ray* ray) {
    C_Camera* camera = CurrentCamera();
    if (!camera) return false;
    camera->GetPickRay(ray, px, py);
    return true;
}

vector3<float> CameraToWorld(const C_Camera& camera, const vector3<float>& p) {
    return matrix_ops::TransformCoord(p, camera.GetInverseView());
}

vector3<float> WorldToCamera(const C_Camera& camera, const vector3<float>& p) {
    return matrix_ops::TransformCoord(p, camera.GetView());
}

void WorldToPixels(const C_Camera& camera, const vector3<float>& p, int* px, int* py) {
    int w = 0, h = 0;
    ScreenSize(w, h);
    const T_Matrix44& m = camera.GetViewProjection();
    const float x = p.x * m.m11 + p.y * m.m21 + p.z * m.m31 + m.m41;
    const float y = p.x * m.m12 + p.y * m.m22 + p.z * m.m32 + m.m42;
    float pw = p.x * m.m14 + p.y * m.m24 + p.z * m.m34 + m.m44;
    if (pw == 0.0f) pw = 1e-6f;
    // A camera not set up yet, or a point at the eye, gives no number or a huge one: pixels stay
    // within a band round the screen so that sizes made from them stay drawable.
    auto pixel = [](float v) {
        if (!(v == v)) return 0;
        return static_cast<int>(std::clamp(v, -65536.0f, 65536.0f));
    };
    *px = pixel((x / pw + 1.0f) * static_cast<float>(w) / 2.0f);
    *py = pixel((1.0f - y / pw) * static_cast<float>(h) / 2.0f);
}

_TQUATERNION CameraFacing(const C_Camera& camera) {
    return QuaternionFromAxes(camera.GetRight(), camera.GetUpAxis(), camera.GetForward());
}

vector3<float> CameraRight(const C_Camera& camera) {
    vector3<float> r = camera.GetRight();
    r.Normalize();
    return r;
}

vector3<float> CameraDown(const C_Camera& camera) {
    vector3<float> d = camera.GetUpAxis() * -1.0f;
    d.Normalize();
    return d;
}

// Corners 6 (min, min, min), 5 (max x), 4 (max x, max z) and 0 (max, max, max).
float BoxExtentX(const T_BBox8& box) { return (box.corner[5] - box.corner[6]).Length(); }
float BoxExtentY(const T_BBox8& box) { return (box.corner[0] - box.corner[4]).Length(); }

}  // namespace uInterface
