/*
 * Loads the HUD's panel models and textures, poses them before the camera, and tests and draws
 * them. Placing, picking and projecting each take a fresh copy of the scene camera, and they
 * report failure when there is none. Two projections live side by side: anchors use a fixed scale
 * in camera units, while rays and screen fractions use the fixed lens angle. Picking and drawing
 * bring an object's transform up to date themselves, so a caller can move a panel and go straight
 * on to either.
 */
#include "Rts/Interface/HudPanelModel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "Comun/Geometry.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/Texture.h"
#include "Engine/Scene/DynamicMeshObject.h"
#include "Engine/Scene/DynamicObject.h"
#include "Engine/Scene/ModelPackScope.h"
#include "Engine/Scene/ModelShaders.h"
#include "Engine/Scene/SceneManager.h"
#include "Interface3D/Button3D.h"
#include "Rts/Interface/PointerState.h"
#include "Rts/ModelMasters.h"
#include "Rts/UnitGroundMark.h"
#include "Services/Log.h"

namespace hudpanel {

namespace {

// Meshes are drawn as they come: the panels are flat layers the camera always faces.
void DrawVisible(CDynamicObject& object, int slot) {
    // A hidden node hides its whole subtree. A visible node without meshes draws nothing itself,
    // but its children are still visited.
    if (!object.IsVisibleFlag()) return;
    if (auto* meshes = dynamic_cast<CDynamicMeshObject*>(&object)) meshes->RenderMeshes(slot);
    for (std::uint32_t i = 0; i < object.GetChildCount(); ++i) DrawVisible(*object.GetChild(i), slot);
}

}  // namespace

const char* ModelTextureFolder() {
    return CRTSGroundMark::UsesLowDetailTextures() ? kLowTextureFolder : kTextureFolder;
}

std::unique_ptr<CDynamicObject> LoadPanelModel(const char* name, const char* logSource) {
    char path[256];
    std::snprintf(path, sizeof(path), "%s%s.E3D", kModelFolder, name ? name : "");
    // The pack choice is held by a named object so that it lasts through the read below; an
    // unnamed temporary would end on this very line.
    const CModelPackScope packs(kInterfacePack, -1);
    std::unique_ptr<CDynamicObject> root = modelmasters::ReadModelFile(path, ModelTextureFolder());
    if (!root) {
        ZR_LOG(LOG_LEVEL_ERROR, logSource, "RTSInfoIconsManager: Master Object not found.");
        return nullptr;
    }
    SetupModelShaders(root.get(), 5, -1, nullptr);
    return root;
}

// Reads from the normal folder even under the low-detail setting, which affects only the textures
// loaded with a model.
TRefPtr<CTexture> LoadPanelTexture(const char* file) {
    const std::string path = std::string(kTextureFolder) + (file ? file : "");
    const CModelPackScope packs(kInterfacePack, -1);
    return CTexture::GetTexture(path.c_str(), 0);
}

void SetPieceTexture(CDynamicObject* piece, CTexture* texture) { uInterface::PutOwnTextureOn(piece, texture); }

// At 1024 x 768 this gives 0.75 x 1.3245 = 0.993, at 1920 x 1080 about 0.745. Sizes below 1 are
// raised to 1, so a window without size does not divide by zero.
float ScreenHeightFactor(int width, int height) {
    return static_cast<float>(std::max(height, 1)) / static_cast<float>(std::max(width, 1)) * kScreenUnitFactor;
}

bool CurrentPanelCamera(T_PanelCamera* out) {
    korvex::ISceneManager* scene = GetCurrentSceneManager();
    const C_Camera* camera = scene ? scene->GetCamera() : nullptr;
    // Returns before anything is written, so on failure the caller's struct keeps its values.
    if (!camera) return false;
    out->position = camera->GetPosition();
    out->right = camera->GetRight();
    out->up = camera->GetUpAxis();
    out->forward = camera->GetForward();
    // The axes are made unit length because the anchor and lens formulas use them as measures, and
    // the rotation is built from the same three.
    out->right.SafeNormalize();
    out->up.SafeNormalize();
    out->forward.SafeNormalize();
    out->rotation = QuaternionFromAxes(out->right, out->up, out->forward);
    C_Camera::GetScreenSize(out->screenWidth, out->screenHeight);
    return true;
}

// The offsets do not grow with distance: x = 1 always lies half a unit right of the centre line,
// so a larger distance makes the panel look smaller and nearer the middle. Screen y runs
// downwards, hence the minus before the up axis.
vector3<float> ScreenAnchor(const T_PanelCamera& camera, float x, float y, float distance) {
    const float m = ScreenHeightFactor(camera.screenWidth, camera.screenHeight);
    return camera.position + camera.right * (x - 0.5f) - camera.up * ((y - 0.5f) * m) + camera.forward * distance;
}

// The pose is fixed at the time of the call and does not follow the camera, so it has to be set
// again after the camera moves.
bool PlaceInFrontOfCamera(CDynamicObject* object, float x, float y, float distance) {
    T_PanelCamera camera;
    if (!object || !CurrentPanelCamera(&camera)) return false;
    object->SetPosition(ScreenAnchor(camera, x, y, distance));
    object->SetRotation(camera.rotation);
    return true;
}

bool LensRay(float fx, float fy, T_Ray* ray) {
    T_PanelCamera camera;
    if (!CurrentPanelCamera(&camera)) return false;
    // Half the lens angle is 30 degrees, so the right edge lies 0.577 sideways for each unit of
    // depth. At 4:3 the top edge lies 0.577 / 1.333 = 0.433 up. The fraction (0.5, 0.5) gives the
    // forward axis itself.
    const float across = std::tan(kLensFovX * 0.5f);
    const float aspect = static_cast<float>(std::max(camera.screenWidth, 1)) / static_cast<float>(std::max(camera.screenHeight, 1));
    vector3<float> direction = camera.forward + camera.right * ((2.0f * fx - 1.0f) * across) +
                               camera.up * ((1.0f - 2.0f * fy) * across / aspect);
    direction.SafeNormalize();
    ray->origin = camera.position;
    ray->direction = direction;
    return true;
}

// The inverse of LensRay: the offset from the eye is split along the camera's axes and divided by
// the half width at that depth. At depth 10 the half width is 5.77, so a point 5.77 to the right
// gives fx = 1. Points beside the view give fractions outside 0 to 1, and the call still returns
// true.
bool LensScreenFraction(const vector3<float>& point, float* fx, float* fy) {
    T_PanelCamera camera;
    if (!CurrentPanelCamera(&camera)) return false;
    const vector3<float> d = point - camera.position;
    const float depth = d.x * camera.forward.x + d.y * camera.forward.y + d.z * camera.forward.z;
    // Written as a negation so that a NaN depth is refused along with zero and negative ones; it
    // also keeps the divisions below from meeting zero.
    if (!(depth > 0.0f)) return false;
    const float across = std::tan(kLensFovX * 0.5f) * depth;
    const float aspect = static_cast<float>(std::max(camera.screenWidth, 1)) / static_cast<float>(std::max(camera.screenHeight, 1));
    const float x = d.x * camera.right.x + d.y * camera.right.y + d.z * camera.right.z;
    const float y = d.x * camera.up.x + d.y * camera.up.y + d.z * camera.up.z;
    *fx = 0.5f + 0.5f * x / across;
    *fy = 0.5f - 0.5f * y * aspect / across;
    return true;
}

bool PointerRay(T_Ray* ray) {
    const T_BattlePointer& pointer = BattlePointer();
    const float fx = static_cast<float>(pointer.x) / static_cast<float>(std::max(pointer.width, 1));
    const float fy = static_cast<float>(pointer.y) / static_cast<float>(std::max(pointer.height, 1));
    return LensRay(fx, fy, ray);
}

bool RayHitsBox(CDynamicObject* object, const T_Ray& ray, vector3<float>* point) {
    if (!object || !object->IsPickable()) return false;
    // The box is read only after the transform is refreshed, so that a position set just before is
    // taken into account.
    object->UpdateTransform();
    vector3<float> boxMax, boxMin;
    object->GetBoundingBox(boxMax, boxMin);
    return IntersectRayBox(T_BBox2{boxMax, boxMin}, ray, point) != BOX_FACE_NONE;
}

// The root's box is a gate: a piece that sticks out of it cannot be picked there. The list order
// is the priority, not the distance, so where pieces 1 and 3 overlap the answer is 1. overRoot is
// written on a miss too, which tells a hit on the bare panel from no hit at all.
int PickPieces(CDynamicObject* root, const std::vector<CDynamicObject*>& pieces, const T_Ray& ray, bool* overRoot) {
    const bool rootHit = RayHitsBox(root, ray);
    if (overRoot) *overRoot = rootHit;
    if (!rootHit) return -1;
    for (std::size_t i = 0; i < pieces.size(); ++i)
        if (RayHitsBox(pieces[i], ray)) return static_cast<int>(i);
    return -1;
}

void DrawTree(CDynamicObject* object, int slot) {
    if (!object) return;
    object->UpdateTransform();
    DrawVisible(*object, slot);
}

namespace {
// The visible mesh objects of the tree in the order DrawVisible draws them.
void VisibleMeshes(CDynamicObject& object, std::vector<CDynamicMeshObject*>* out) {
    if (!object.IsVisibleFlag()) return;
    if (auto* meshes = dynamic_cast<CDynamicMeshObject*>(&object)) out->push_back(meshes);
    for (std::uint32_t i = 0; i < object.GetChildCount(); ++i) VisibleMeshes(*object.GetChild(i), out);
}
}  // namespace

// Either draws the tree once per position, or gathers the meshes of all positions and flushes them
// together. A count of 1 leaves the node list empty and so takes the plain way.
void DrawTreeAt(CDynamicObject* object, int slot, const vector3<float>* positions, int count) {
    if (!object || !positions || count <= 0) return;
    // Kept between calls to reuse its memory. The pointers in it belong to the last tree, so it
    // must be cleared before use.
    thread_local std::vector<CDynamicMeshObject*> nodes;
    nodes.clear();
    if (count > 1) VisibleMeshes(*object, &nodes);
    bool merge = !nodes.empty();
    // A single node that cannot merge sends the whole tree down the plain way.
    for (const CDynamicMeshObject* node : nodes) merge = merge && node->CanMergeMeshes(slot);
    if (!merge) {
        for (int i = 0; i < count; ++i) {
            object->SetPosition(positions[i]);
            DrawTree(object, slot);
        }
        return;
    }
    thread_local CMeshRunMerger run;
    for (int i = 0; i < count; ++i) {
        object->SetPosition(positions[i]);
        // Must follow each move: the nodes' world matrices read below come from this update, and
        // without it the copies would not stand at their own positions.
        object->UpdateTransform();
        for (CDynamicMeshObject* node : nodes) {
            // Fully transparent nodes are left out, as are meshes without a material for this
            // slot.
            if (node->GetOpacity() <= 0.0f) continue;
            for (std::size_t m = 0; m < node->GetMeshCount(); ++m) {
                C_Mesh* mesh = node->GetMesh(m);
                if (mesh && mesh->SlotMaterial(slot)) run.Add(*node, *mesh, slot, node->GetWorldMatrix());
            }
        }
    }
    // The merger outlives the call, so what was added has to be flushed here and not be left for
    // the next tree.
    run.Flush(slot);
}

}  // namespace hudpanel
