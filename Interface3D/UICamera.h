// What the toolkit reads of the engine at the moment of a call: the current camera of the current
// scene manager and the screen size.
#pragma once

#include "Comun/Matrix.h"
#include "Comun/Primitives.h"
#include "Comun/Quaternion.h"
#include "Comun/Vector.h"

class C_Camera;

namespace uInterface {

// Null when there is no scene manager or it has no camera.
C_Camera* CurrentCamera();
// The device's screen size in pixels (1 x 1 without a device).
void ScreenSize(int& width, int& height);
// The camera's pick ray through a pixel; false (ray untouched) without a camera.
bool PickRay(int px, int py, T_Ray* ray);
// Row-vector transforms by the camera's view (world to camera) and inverse view matrix.
vector3<float> CameraToWorld(const C_Camera& camera, const vector3<float>& p);
vector3<float> WorldToCamera(const C_Camera& camera, const vector3<float>& p);
// Pixels through the view-projection matrix: int((ndc x + 1) w / 2), int((1 - ndc y) h / 2).
void WorldToPixels(const C_Camera& camera, const vector3<float>& p, int* px, int* py);

// The rotation that turns a quad's own axes onto the camera's right, up and forward axes.
_TQUATERNION CameraFacing(const C_Camera& camera);
// The camera's right and down directions in world space, unit length.
vector3<float> CameraRight(const C_Camera& camera);
vector3<float> CameraDown(const C_Camera& camera);

// Extents of a box in the engine's corner order (maximum corner first) along its own x and y.
float BoxExtentX(const T_BBox8& box);
float BoxExtentY(const T_BBox8& box);

}  // namespace uInterface
