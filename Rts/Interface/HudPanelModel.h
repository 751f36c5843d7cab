// What the battle HUD's free-standing panels (the time-control panel, the start button, the
// side-strength panel, the minimap and its icons) share: their models from the screen interface's
// folders, a pose fixed to the camera at a point of the screen, picking with the pointer's ray,
// textures put on a piece and the draw of a tree.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Comun/Primitives.h"
#include "Comun/Quaternion.h"
#include "Comun/RefPtr.h"
#include "Comun/Vector.h"

class CDynamicObject;
class CTexture;
class C_Camera;

namespace hudpanel {

// The pack slot the battle interface's models and textures are read with.
constexpr int kInterfacePack = 8;
constexpr char kModelFolder[] = "RTS\\Models\\Interface\\Screen Interface\\";
constexpr char kTextureFolder[] = "RTS\\Textures\\Interface\\Screen Interface\\";
constexpr char kLowTextureFolder[] = "RTS\\Textures\\Interface\\Screen Interface_Low\\";
// The screen's height over its width at 4:3 times this gives the screen's height in camera units
// at distance 1 (1 / 0.755).
constexpr float kScreenUnitFactor = 1.3245033f;
// The lens the HUD and its panels are drawn and picked through, whatever the camera's zoom: the
// battle camera's at rest, which the hit maps are painted for.
constexpr float kLensFovX = 1.0471976f;

// The texture folder of the panel models: the low-detail one under that setting.
const char* ModelTextureFolder();
// "RTS\Models\Interface\Screen Interface\<name>.E3D" with the interface materials (object kind
// 5); null and "RTSInfoIconsManager: Master Object not found." under
// logSource when the file holds no object.
std::unique_ptr<CDynamicObject> LoadPanelModel(const char* name, const char* logSource);
// A file of the screen interface's texture folder; null when missing.
TRefPtr<CTexture> LoadPanelTexture(const char* file);

// Stage 0 of every pass of the piece's first material takes the texture (the piece gets a
// material of its own so that copies of the model keep theirs).
void SetPieceTexture(CDynamicObject* piece, CTexture* texture);

// The camera as a panel is placed by it.
struct T_PanelCamera {
    vector3<float> position{};
    vector3<float> right{1.0f, 0.0f, 0.0f};
    vector3<float> up{0.0f, 1.0f, 0.0f};
    vector3<float> forward{0.0f, 0.0f, 1.0f};
    _TQUATERNION rotation{};
    int screenWidth = 1024;
    int screenHeight = 768;
};
// The current scene's camera and the screen size; false without a camera.
bool CurrentPanelCamera(T_PanelCamera* out);
// The screen's height in camera units at distance 1: (height / width) x 1.3245033.
float ScreenHeightFactor(int width, int height);
// P + R (x - 0.5) - U (y - 0.5) m + F distance: the point at screen fraction (x, y).
vector3<float> ScreenAnchor(const T_PanelCamera& camera, float x, float y, float distance);
// Puts the object at the anchor with the camera's rotation; false without a camera.
bool PlaceInFrontOfCamera(CDynamicObject* object, float x, float y, float distance);

// The ray from the current camera's eye through the screen fraction (fx, fy) as the HUD's lens
// projects it (not the camera's own zoom); false without a camera.
bool LensRay(float fx, float fy, T_Ray* ray);
// LensRay through the pointer.
bool PointerRay(T_Ray* ray);
// Where the HUD's lens shows a world point, as screen fractions; false behind the eye or without
// a camera.
bool LensScreenFraction(const vector3<float>& point, float* fx, float* fy);
// The root is tested first; then the pieces in order, the first hit answered (-1 none).
int PickPieces(CDynamicObject* root, const std::vector<CDynamicObject*>& pieces, const T_Ray& ray, bool* overRoot);
// The plain object's ray test: the ray meets the object's world box (its children's included); the
// entry point goes to point when given. A panel's pieces carry no collision meshes.
bool RayHitsBox(CDynamicObject* object, const T_Ray& ray, vector3<float>* point = nullptr);

// Draws the visible mesh objects of a tree in the material slot.
void DrawTree(CDynamicObject* object, int slot);
// DrawTree of the object at each of the positions, as many draws as there are positions, in
// one draw when the visible tree is a single mesh that can be drawn in copies (the object is
// left at the last position).
void DrawTreeAt(CDynamicObject* object, int slot, const vector3<float>* positions, int count);

}  // namespace hudpanel
