/*
 * Draws one slowly circled 3D model, a unit, building or raw material, into a render target of its
 * own. SetUnit and SetStatic drop the previous model, load the next one and create the target;
 * infantry also gets a skeleton, a walking animation and props. Each Render takes the model's box,
 * derives eye and light from the time passed in, and draws the model twice through DrawModel,
 * first into the shadow map and then lit. The shadow map, light slot, camera stack and viewport
 * belong to the rest of the scene, so Render borrows them and puts them back or clears them before
 * it returns.
 */
#include "Manager/Interface/UnitsViewer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include "Comun/DataFileManager.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/ResourceManager.h"
#include "Engine/Render/ShadowCamera.h"
#include "Engine/Render/Video.h"
#include "Engine/Scene/Bone.h"
#include "Engine/Scene/DynamicMeshObject.h"
#include "Engine/Scene/DynamicObject.h"
#include "Engine/Scene/LightSlots.h"
#include "Engine/Scene/ModelPackScope.h"
#include "Engine/Scene/ModelShaders.h"
#include "Engine/Scene/ResourceWrapper.h"
#include "Engine/Scene/SceneManager.h"
#include "Engine/Scene/Skeleton.h"
#include "Manager/MANArmy.h"
#include "Manager/MANUnit.h"
#include "Manager/UnitKinds.h"
#include "Services/Log.h"

namespace {

// A full circle takes 2 pi / 0.6666667, about 9.4 seconds.
constexpr float kTurnRate = 0.6666667f;        // radians per second of campaign clock
constexpr float kLightLead = 0.6981317f;       // the light runs 40 degrees ahead of the eye
constexpr float kFovY = 0.7428572f;
constexpr float kFovX = 1.0f;
constexpr float kLightColour = 0.8f;
// ShadowView adds this to each corner's distance and takes it off again, so it cancels out of both
// the plane and the depth range.
constexpr float kPlaneDistance = 999999.0f;
constexpr int kLoadMode = 2;
constexpr int kPropLoadMode = 1;
// The packs of the campaign's buildings and globe models: models in 35, textures loose (37).
constexpr int kCampaignModelPack = 35;
constexpr int kCampaignTexturePack = 37;
constexpr const char* kHeadBone = "Bip01 Head";
constexpr const char* kPropBone = "Bip01 Prop1";
constexpr int kHeadSlot = 1;
constexpr int kWeaponSlot = 0;
constexpr int kGeneralSlot = 4;
constexpr int kGeneralPropIndex = 20;

// Made by the first GetInstance and kept until DestroyInstance; a pointer obtained earlier must
// not be used after that.
ZRUnitsViewer* g_viewer = nullptr;

CResourceWrapper* Wrapper() { return CResourceWrapper::GetInstancePtr(); }

// Handles of -1 stand for an empty slot and give null here, so callers can walk all of m_props and
// test only the result.
CDynamicObject* ObjectOf(int instance) { return instance >= 0 ? Wrapper()->GetObject(instance) : nullptr; }

bool DeviceReady() {
    const C_Video* video = C_Video::PeekInstance();
    return video && video->IsCreated();
}

// Crews have no model number of their own: UnitFileNumber and LoadProps look them up by nation
// instead.
bool IsCrew(int type) { return type >= 12 && type <= 14; }
bool IsAircraftOrBomb(int type) { return (type >= 27 && type <= 31) || (type >= 40 && type <= 42); }
bool IsShip(int type) { return type >= 32 && type <= 37; }

// A vector of zero length becomes straight down, which avoids a division by zero.
vector3<float> Normalised(const vector3<float>& v) {
    const float l = v.Length();
    return l > 0.0f ? v * (1.0f / l) : vector3<float>{0.0f, -1.0f, 0.0f};
}

// Light 1 as it was before a render: the current slot, its direction, both colours and the ambient.
struct SavedLight {
    // Without light slots both the constructor and the destructor do nothing, so Render can create
    // this object before it tests the pointer.
    explicit SavedLight(SceneLightSlots* slots) : slots(slots) {
        if (!slots) return;
        currentSlot = slots->m_currentSlot;
        ambient = slots->GetAmbient(ZRUnitsViewer::kLightSlot);
        if (CLuzDir* light = slots->GetLight(ZRUnitsViewer::kLightSlot)) {
            direction = light->GetDirection();
            diffuse = light->GetDiffuse();
            second = light->GetSecondColour();
            saved = true;
        }
    }
    ~SavedLight() {
        if (!slots) return;
        slots->SetAmbient(ambient, ZRUnitsViewer::kLightSlot);
        // The light is looked up again here, and written only if it was also there at the start;
        // otherwise the zero vectors of an unsaved light would black it out.
        if (CLuzDir* light = slots->GetLight(ZRUnitsViewer::kLightSlot); light && saved) {
            light->SetDirection(direction);
            light->SetLightColour(diffuse.x, diffuse.y, diffuse.z);
            light->SetLightSecondColour(second.x, second.y, second.z);
        }
        slots->m_currentSlot = currentSlot;
    }
    SavedLight(const SavedLight&) = delete;
    SavedLight& operator=(const SavedLight&) = delete;

    SceneLightSlots* slots;
    int currentSlot = 0;
    bool saved = false;
    vector3<float> ambient, direction, diffuse, second;
};

// The lit programs of normal-mapped meshes drop every pixel whose eye distance lies outside the
// depth window of c31 (the shadow slice being drawn); the viewer's model is one slice from the eye
// outwards. The register is put back as it was.
class DepthWindowScope {
public:
    static constexpr UINT kRegister = 31;
    explicit DepthWindowScope(C_Video& video) : m_video(video) {
        IDirect3DDevice9* device = video.GetDevice();
        // m_previous starts as zeros, so the destructor may write it back only when this read
        // succeeded.
        m_saved = device && SUCCEEDED(device->GetPixelShaderConstantF(kRegister, m_previous, 1));
        // x and y are the near and far limits; the near one is below zero so that nothing right at
        // the eye is dropped.
        const float window[4] = {-10.0f, 10000.0f, 0.0f, 0.0f};
        video.SetPixelShaderConstantF(kRegister, window, 1);
    }
    ~DepthWindowScope() {
        if (m_saved) m_video.SetPixelShaderConstantF(kRegister, m_previous, 1);
    }
    DepthWindowScope(const DepthWindowScope&) = delete;
    DepthWindowScope& operator=(const DepthWindowScope&) = delete;

private:
    C_Video& m_video;
    float m_previous[4] = {};
    bool m_saved = false;
};

// The viewport of the pass the viewer is drawn from (a window's content) comes back after the
// viewer's own targets, which reset it to the whole surface: what the pass draws next stays in
// its window.
class ViewportScope {
public:
    // Direct3D 9 resets the viewport on each change of render target, so the rectangle has to be
    // read before the first one.
    explicit ViewportScope(C_Video& video) : m_video(video), m_saved(video.GetViewport()) {}
    ~ViewportScope() { m_video.SetViewportRect(m_saved.x, m_saved.y, m_saved.width, m_saved.height); }
    ViewportScope(const ViewportScope&) = delete;
    ViewportScope& operator=(const ViewportScope&) = delete;

private:
    C_Video& m_video;
    const VideoRect m_saved;
};

}  // namespace

ZRUnitsViewer::ZRUnitsViewer() = default;

ZRUnitsViewer::~ZRUnitsViewer() { Release(); }

ZRUnitsViewer* ZRUnitsViewer::GetInstance() {
    if (!g_viewer) g_viewer = new ZRUnitsViewer();
    return g_viewer;
}

bool ZRUnitsViewer::IsCreated() { return g_viewer != nullptr; }

void ZRUnitsViewer::DestroyInstance() {
    delete g_viewer;
    g_viewer = nullptr;
}

bool ZRUnitsViewer::HasSkeleton() const { return m_model >= 0 && Wrapper()->GetSkeleton(m_model) != nullptr; }

// Returns the viewer to its empty state and is harmless when nothing is loaded. Resetting
// m_element and m_number matters as much as deleting the objects: SetUnit and SetStatic compare
// them to decide whether a load can be skipped. m_firstFrame goes back to true, so the next model
// starts with a frame that only clears.
void ZRUnitsViewer::Release() {
    for (int& prop : m_props) {
        if (prop >= 0) Wrapper()->DeleteObject(prop);
        prop = -1;
    }
    if (m_model >= 0) Wrapper()->DeleteObject(m_model);
    m_model = -1;
    m_number = -1;
    m_nation = -1;
    m_target = nullptr;
    m_element = EViewerElement::None;
    m_firstFrame = true;
    m_animation = -1;
    m_group = -1;
    m_animationRate = 0.0f;
    m_handItem = 0;
    m_drawnFrames = 0;
}

// Does nothing when a target already exists or the device is not up. A failure is only logged;
// m_target then stays null and Render returns at once.
void ZRUnitsViewer::CreateTarget() {
    if (m_target || !DeviceReady()) return;
    m_target = CResourceManager::CreateRenderTarget(kSide, kSide, kTargetFormat, kTargetName);
    if (!m_target) ZR_LOG(LOG_LEVEL_ERROR, "ZRUnitsViewer::CreateTexture", "No se pudo crear %s", kTargetName);
}

// Infantry crews share one model per nation: a crew of nation 3 gives 300 and so loads
// unit0300.e3d, whatever its own unit number. Everything else uses its unit number directly.
int ZRUnitsViewer::UnitFileNumber(int unitNumber, int nation, bool infantry, int unitType) {
    return infantry && IsCrew(unitType) ? nation * 100 : unitNumber;
}

void ZRUnitsViewer::SetUnit(int unitNumber, int nation, bool infantry, int unitType) {
    // The same unit already shown keeps its model; a building or raw material of that number does not.
    if (m_element == EViewerElement::Unit && unitNumber == m_number) return;
    // Release clears the number, nation and element, so it has to run before they are assigned;
    // LoadUnitModel then reads them from the members.
    Release();
    m_element = EViewerElement::Unit;
    m_number = unitNumber;
    m_unitType = unitType;
    m_nation = nation;
    LoadUnitModel(infantry);
    CreateTarget();
}

// Loads the mesh and, for infantry, builds the animated figure on top of it. A vehicle ends after
// the mesh. If an infantry model turns out not to be a skeleton, the function stops early and
// leaves it without animation or props.
void ZRUnitsViewer::LoadUnitModel(bool infantry) {
    char path[64];
    std::snprintf(path, sizeof path, "RTS\\Models\\Units\\unit%04i.e3d",
                  UnitFileNumber(m_number, m_nation, infantry, m_unitType));
    {
        // The inner block limits the nation's packs to this one load; LoadPropModel opens its own
        // scope for each prop.
        const CModelPackScope packs(CDataFileManager::GetNationTexturePackIndex(m_nation),
                                    CDataFileManager::GetUnitAuxPackIndex(m_nation));
        m_model = Wrapper()->LoadObject(path, "RTS\\Textures\\Units\\", kLoadMode);
    }
    if (m_model < 0 || !infantry) return;
    CSkeleton* master = dynamic_cast<CSkeleton*>(ObjectOf(m_model));
    if (!master) return;
    Wrapper()->AttachSkeleton(m_model, master->GetAnimationSet());
    CSkeleton* skeleton = Wrapper()->GetSkeleton(m_model);
    if (!skeleton) return;
    int category = -1, index = -1;
    CMANInfantryUnit::GetAnimationCategory(m_number, m_nation, category, index);
    // LoadProps reads m_handItem, so this has to come before it; 0 means empty hands.
    m_handItem = GetMANSkeletonHost()->GetHandItem(category, index);
    const int now = static_cast<int>(CMANArmy::GetCampaignClock());
    m_animation = -1;
    m_animationStart = now;
    m_group = -1;
    m_groupStart = now;
    m_clockContext = kClockContext;
    _TQUATERNION turn;
    // A quarter turn about the vertical axis, -90 degrees in radians.
    turn.FromAxisAngle({0.0f, 1.0f, 0.0f}, -1.5707964f);
    skeleton->SetRotation(turn);
    skeleton->SetPosition({0.0f, 0.0f, 0.0f});
    skeleton->InvalidateTransform();
    // It walks (spies and the hero run) on the spot.
    skeleton->SetHorizontalRootMotion(false);
    const bool runs = m_unitType == kTypeSpy || m_unitType == kTypeVorodan;
    m_animation = runs ? kRunAnimation : kWalkAnimation;
    m_animationRate = runs ? kRunRate : kWalkRate;
    skeleton->PlayAnimation(m_animation, 0, m_animationRate);
    LoadProps();
}

// Uses the packs of the shown unit's nation, so m_nation must be set first. The low resolution
// option changes only the texture folder, not the model.
int ZRUnitsViewer::LoadPropModel(int category, int number) const {
    const std::string file = CMANInfantryUnit::GetFigureModelFile(category, number);
    const std::string folder =
        CMANInfantryUnit::GetFigureTextureFolder(number, GetMANModelHost()->UseLowResolutionTextures());
    const CModelPackScope packs(CDataFileManager::GetNationTexturePackIndex(m_nation),
                                CDataFileManager::GetUnitAuxPackIndex(m_nation));
    return Wrapper()->LoadObject(file.c_str(), folder.c_str(), kPropLoadMode);
}

void ZRUnitsViewer::LoadProps() {
    m_props.fill(-1);
    CDynamicObject* model = ObjectOf(m_model);
    if (!model) return;
    int category = -1, index = -1;
    CMANInfantryUnit::GetAnimationCategory(m_number, m_nation, category, index);
    if (m_handItem != 0) m_props[kWeaponSlot] = LoadPropModel(category, m_handItem);
    // Spies and the hero get no separate head prop. For the others the head is chosen by the same
    // number as the body file, so a crew of nation 3 looks its head up under 300.
    if (m_unitType != kTypeSpy && m_unitType != kTypeVorodan) {
        const int file = IsCrew(m_unitType) ? m_nation * 100 : m_number;
        int headCategory = -1, headIndex = -1;
        CMANInfantryUnit::GetAnimationCategory(file, m_nation, headCategory, headIndex);
        m_props[kHeadSlot] = LoadPropModel(headCategory, headIndex);
    }
    if (m_unitType == kTypeGeneral && m_number != kGeneralWithoutProp)
        m_props[kGeneralSlot] = LoadPropModel(category, kGeneralPropIndex);
    // Props are separate objects, not children of the figure, so they do not inherit its scale and
    // must be given it here.
    const vector3<float> scale = model->GetAffineParts().k;
    for (int prop : m_props)
        if (CDynamicObject* object = ObjectOf(prop)) object->SetScale(scale);
}

void ZRUnitsViewer::LoadStaticModel(const char* path, const char* textureFolder) {
    const CModelPackScope packs(kCampaignTexturePack, kCampaignModelPack);
    m_model = Wrapper()->LoadObject(path, textureFolder, kLoadMode);
}

// The same element already shown keeps its model.
void ZRUnitsViewer::SetStatic(EViewerElement element, int number, const char* pathFormat, const char* textureFolder) {
    if (m_element == element && number == m_number) return;
    Release();
    m_element = element;
    m_number = number;
    // With -1 none of the unit type tests can match a value left from an earlier unit.
    m_nation = -1;
    m_unitType = -1;
    char path[64];
    std::snprintf(path, sizeof path, pathFormat, number);
    LoadStaticModel(path, textureFolder);
    CreateTarget();
}

void ZRUnitsViewer::SetBuilding(int buildingNumber) {
    SetStatic(EViewerElement::Building, buildingNumber, "MAN\\Models\\Buildings\\building%04d.E3D", "MAN\\Textures\\Buildings\\");
}

void ZRUnitsViewer::SetRawMaterial(int rawMaterial) {
    SetStatic(EViewerElement::RawMaterial, rawMaterial, "MAN\\Models\\Globe\\RawMaterial%02d.E3D", "MAN\\Textures\\Globe\\");
}

// b holds the highest x, y, z and then the lowest x, y, z, as ModelBox fills it. The result
// depends on the arguments alone; at time 0 the eye stands on the positive z side.
T_ViewerOrbit ZRUnitsViewer::Orbit(EViewerElement element, bool skeleton, int unitType, const float b[6],
                                   std::uint32_t timeMs) {
    T_ViewerOrbit orbit;
    orbit.angle = static_cast<float>(timeMs) * 0.001f * kTurnRate;
    float r = 0.0f, h = 0.0f;
    switch (element) {
    case EViewerElement::Building:
        // The radius follows the diagonal of the footprint. A building 10 by 10 and 6 high,
        // standing on 0, has a diagonal of 14.14, so r is 13.86, h is 2 and the eye ends up at
        // height 2 + 4.62 = 6.62.
        r = 0.7f * std::sqrt((b[0] - b[3]) * (b[0] - b[3]) + (b[2] - b[5]) * (b[2] - b[5])) * 1.4f;
        h = (b[1] + b[4]) * 0.33333334f;
        break;
    case EViewerElement::RawMaterial:
        r = 0.5f;
        h = (b[1] + b[4]) * 0.5f;
        break;
    default:
        if (skeleton) {
            // A figure with a skeleton ignores the box: the radius is always about 1.96 and the
            // camera looks at height 1.
            r = std::sqrt(2.2f * 2.2f + 2.2f * 2.2f) * 0.9f * 0.7f;
            h = 1.0f;
        } else {
            float dx = b[0] - b[3], dz = b[2] - b[5];
            // Brings the eye closer to long, thin models. A ship 10 by 40 counts as 7.5 by 30,
            // which gives a radius of 34.6 instead of 46.2.
            const float squeeze = IsAircraftOrBomb(unitType) ? 0.65f : IsShip(unitType) ? 0.75f : 1.0f;
            dx *= squeeze;
            dz *= squeeze;
            r = std::sqrt(dx * dx + dz * dz) * 1.6f * 0.7f;
            h = (b[1] + b[4]) * 0.5f;
        }
        break;
    }
    orbit.radius = r;
    orbit.height = h;
    // Buildings are seen from about 18 degrees above the target, everything else from about 34
    // degrees.
    const float lift = element == EViewerElement::Building ? r / 3.0f : r * 2.0f / 3.0f;
    orbit.eye = {r * std::sin(orbit.angle), h + lift, r * std::cos(orbit.angle)};
    orbit.target = {0.0f, h, 0.0f};
    return orbit;
}

// The light travels round with the eye on the same radius, so the model is lit from the same side
// of the picture throughout the turn. The result points from the light towards the model, which is
// the sense ShadowView expects.
vector3<float> ZRUnitsViewer::LightDirection(const T_ViewerOrbit& o) {
    const float a = o.angle + kLightLead;
    const vector3<float> from{o.radius * std::sin(a), o.radius * 2.0f / 3.0f, o.radius * std::cos(a)};
    return Normalised(from) * -1.0f;
}

// Half the edge of the cube that ShadowView fits the shadow camera around. It is a fixed size per
// kind of model, not taken from the box; larger values spread the same shadow map over more space.
float ZRUnitsViewer::ShadowHalfSize() const {
    if (m_element != EViewerElement::Unit) return 30.0f;
    return IsShip(m_unitType) ? 80.0f : 10.0f;
}

// Fits a shadow camera around a cube of half edge s centred at height h. With light straight down,
// h = 1 and s = 10, the corners lie between y = -9 and 11: the camera sits at (0, 11, 0) looking
// down, size is 28.28 and zFar is 20.
ZRUnitsViewer::T_ShadowView ZRUnitsViewer::ShadowView(const vector3<float>& light, float h, float s) {
    T_ShadowView view;
    const vector3<float> L = Normalised(light);
    vector3<float> corners[8];
    // The three low bits of i choose the side on x, y and z: corner 5 is (s, h - s, s).
    for (int i = 0; i < 8; ++i)
        corners[i] = {i & 1 ? s : -s, h + (i & 2 ? s : -s), i & 4 ? s : -s};
    // The plane with normal L far behind the box, towards the light; t runs along -L from a corner.
    float tmin = 0.0f, tmax = 0.0f;
    for (int i = 0; i < 8; ++i) {
        const float t = Dot(L, corners[i]) + kPlaneDistance;
        tmin = i == 0 ? t : std::min(tmin, t);
        tmax = i == 0 ? t : std::max(tmax, t);
    }
    // The plane through the corner nearest the light; the corners projected onto it along L.
    static vector3<float> projected[8];
    // The plane distance cancels here, leaving L times the smallest Dot(L, corner), the point on
    // the light axis level with the nearest corner.
    const vector3<float> P = L * -(kPlaneDistance - tmin);
    const float planeD = Dot(L, P);
    vector3<float> centre{0.0f, 0.0f, 0.0f};
    for (int i = 0; i < 8; ++i) {
        projected[i] = corners[i] - L * (Dot(L, corners[i]) - planeD);
        centre = centre + projected[i];
    }
    centre = centre * 0.125f;
    float largest = 0.0f;
    for (const vector3<float>& p : projected) largest = std::max(largest, (p - centre).Length());
    view.position = centre;
    view.target = centre + L;
    // The diameter of a circle around all projected corners, so the cube fits however the camera
    // is rolled about L.
    view.size = largest * 2.0f;
    view.zFar = tmax - tmin;
    // A size that is zero or not finite makes Render skip the shadow pass; the lit pass still
    // runs.
    view.valid = std::isfinite(view.size) && view.size > 0.0f;
    return view;
}

// Fills the array in the order Orbit reads, highest corner first. It returns false, with the array
// untouched, when the wrapper no longer has the model.
bool ZRUnitsViewer::ModelBox(float box[6]) const {
    CDynamicObject* model = ObjectOf(m_model);
    if (!model) return false;
    model->InvalidateTransform();
    vector3<float> high, low;
    model->GetBoundingBox(high, low);
    box[0] = high.x, box[1] = high.y, box[2] = high.z;
    box[3] = low.x, box[4] = low.y, box[5] = low.z;
    return true;
}

// Copies the position and rotation of a bone to each prop. It has to run on every draw, because
// the bones move with the animation and the props do not follow by themselves.
void ZRUnitsViewer::AttachPropsToBones() {
    CSkeleton* skeleton = Wrapper()->GetSkeleton(m_model);
    if (!skeleton) return;
    // The bones must be brought up to date before the loop reads them, or the props would lag
    // behind the pose.
    skeleton->UpdateTransform();
    skeleton->BuildMatrix(true);
    for (int slot = 0; slot < kPropSlots; ++slot) {
        CDynamicObject* prop = ObjectOf(m_props[std::size_t(slot)]);
        if (!prop) continue;
        const char* bone = nullptr;
        if (slot == kHeadSlot) bone = kHeadBone;
        else if (slot == kGeneralSlot) bone = m_number == kGeneralWithoutProp ? nullptr : kPropBone;
        else if (slot != 5) bone = kPropBone;
        // A bone the skeleton lacks leaves the prop where it was.
        if (const CBone* found = bone ? skeleton->GetBone(bone) : nullptr) {
            prop->SetPosition(found->GetWorldPosition());
            prop->SetRotation(found->GetWorldRotation());
            prop->UpdateTransform();
            prop->UpdateWorldBBox();
        }
    }
}

// Draws the model at the origin, the centre of the orbit, for either pass. On the first frame it
// updates the transform and the world box but draws nothing. A figure draws its props first and
// then its own body; other models take the plain object path.
void ZRUnitsViewer::DrawModel(int pass) {
    CDynamicObject* model = ObjectOf(m_model);
    if (!model) return;
    model->SetPosition({0.0f, 0.0f, 0.0f});
    model->UpdateTransform();
    model->UpdateWorldBBox();
    if (m_firstFrame) return;
    if (CSkeleton* skeleton = m_element == EViewerElement::Unit ? Wrapper()->GetSkeleton(m_model) : nullptr) {
        AttachPropsToBones();
        for (int prop : m_props)
            if (CDynamicObject* object = ObjectOf(prop)) RenderObjectTree(*object, pass, false);
        skeleton->PrepareForRender(nullptr);
        skeleton->Render(pass, false);
        return;
    }
    RenderObjectTree(*model, pass, false);
    RenderObjectTree(*model, pass, true);
}

// Does nothing when the map is missing or cannot be set as target; the old target is restored only
// after a successful switch.
void ZRUnitsViewer::ClearShadowMap() {
    CResourceManager* resources = GetResourceManager();
    TRefPtr<CTexture> map = resources ? resources->GetMainRenderTarget() : TRefPtr<CTexture>();
    IDirect3DSurface9* depth = resources ? resources->GetShadowDepthSurface() : nullptr;
    if (!map || !map->SetAsRenderTarget(depth)) return;
    C_Video::GetInstance().Clear(kShadowClear);
    C_Video::GetInstance().RestoreRenderTarget();
}

void ZRUnitsViewer::Render(const std::int32_t* /*rectangle*/, std::uint32_t timeMs) {
    if (!m_target || m_model < 0 || !DeviceReady()) return;
    C_Video& video = C_Video::GetInstance();
    // Declared before the other scopes and before any target change, so it is destroyed last and
    // its viewport is the one that remains, on the early returns too.
    const ViewportScope viewport(video);
    video.ResetRenderStates();
    korvex::ISceneManager* scene = GetSceneManager();
    if (!scene || !scene->GetCamera()) return;
    float box[6];
    if (!ModelBox(box)) {
        // The model went from under the viewer: only the shadow map is left as the globe wants it.
        ClearShadowMap();
        return;
    }
    const bool skeleton = m_element == EViewerElement::Unit && HasSkeleton();
    const T_ViewerOrbit orbit = Orbit(m_element, skeleton, m_unitType, box, timeMs);
    const vector3<float> light = LightDirection(orbit);

    SceneLightSlots* slots = scene->GetLightSlots();
    // Taken before the slot, direction and colour are changed below, and undone when Render
    // returns.
    const SavedLight saved(slots);
    const DepthWindowScope depthWindow(video);
    if (slots) {
        slots->m_currentSlot = kLightSlot;
        slots->SetLightDirection(light, kLightSlot, false);
        slots->SetLightColour({kLightColour, kLightColour, kLightColour}, kLightSlot);
        slots->Activate(false);
    }

    if (CShadowMapCamera* shadow = scene->GetShadowMapCamera()) {
        // The shadow cube is centred on the height the camera looks at, and uses the same light
        // direction as the lit pass so that shadows agree with the shading.
        const T_ShadowView view = ShadowView(light, orbit.height, ShadowHalfSize());
        CResourceManager* resources = GetResourceManager();
        TRefPtr<CTexture> map = resources ? resources->GetMainRenderTarget() : TRefPtr<CTexture>();
        IDirect3DSurface9* depth = resources ? resources->GetShadowDepthSurface() : nullptr;
        if (view.valid && map && map->SetAsRenderTarget(depth)) {
            video.Clear(kShadowClear);
            shadow->SetPosition(&view.position);
            shadow->SetTarget(&view.target);
            // The shadow camera receives a width in world units here, not an angle.
            shadow->SetFovXOnly(view.size);
            shadow->SetFovYOnly(view.size);
            // The camera already sits on the plane through the corner nearest the light, so the
            // depth range starts at 0 and ends at the farthest corner.
            shadow->SetNearPlane(0.0f);
            shadow->SetFarPlane(view.zFar);
            shadow->UpdateMatrices();
            // This camera belongs to the scene and is only popped afterwards, whereas the lit pass
            // allocates its own and needs PopAndDeleteCamera.
            scene->PushCamera(shadow);
            DrawModel(MESH_SLOT_SHADOWMAP);
            scene->PopCamera();
            video.RestoreRenderTarget();
        }
    }

    if (m_target->SetAsRenderTarget(nullptr)) {
        video.Clear(kColourClear);

        // A copy keeps the scene camera's remaining settings while position, target and field of
        // view are replaced, and leaves the scene's own camera unchanged.
        auto* camera = new C_Camera(*scene->GetCamera());
        camera->SetPosition(&orbit.eye);
        camera->SetTarget(&orbit.target);
        camera->SetFovYOnly(kFovY);
        camera->SetFovXOnly(kFovX);
        camera->UpdateMatrices();
        scene->PushCamera(camera);
        if (slots) slots->Activate(false);
        // The first render after a load only clears; the model shows from the next.
        const bool first = m_firstFrame;
        DrawModel(MESH_SLOT_LIT);
        // Cleared only after DrawModel, which reads it, and only once the target could be set;
        // m_drawnFrames therefore counts just the frames that showed the model.
        m_firstFrame = false;
        if (!first) ++m_drawnFrames;
        scene->PopAndDeleteCamera();
        video.RestoreRenderTarget();
    }
    // The globe's next frame starts from an empty shadow map.
    ClearShadowMap();
}
