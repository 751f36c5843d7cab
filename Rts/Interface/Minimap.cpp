/*
 * Shows the battle map as a small model in the HUD, with unit and supply icons and a camera cone
 * over it, and turns pointer hits on it into camera jumps or move orders. Init loads or bakes the
 * map's top view, hangs a copy of the model under the compass axis, scales it to the map's
 * proportions and gives it to the icons and the cone as their parent. That object therefore has to
 * outlive them, and Release drops them first. World points and minimap points are converted
 * through fractions of the map measured from its centre. Update lays out the icon list that Render
 * then draws.
 */
#include "Rts/Interface/Minimap.h"

#include <algorithm>
#include <filesystem>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "Comun/DataFileManager.h"
#include "Comun/LoosePath.h"
#include "Comun/MatrixOps.h"
#include "Comun/Quaternion.h"
#include "Config/Config.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/ResourceManager.h"
#include "Engine/Render/Texture.h"
#include "Engine/Render/Video.h"
#include "Engine/Scene/DynamicObject.h"
#include "Engine/Scene/ModelPackScope.h"
#include "Engine/Scene/ObjectFactory.h"
#include "Engine/Scene/ModelShaders.h"
#include "Engine/Scene/SceneManager.h"
#include "Rts/AirUnit.h"
#include "Rts/BaseUnit.h"
#include "Rts/BattleKeyServices.h"
#include "Rts/BattleUnits.h"
#include "Rts/Interface/HudPanelModel.h"
#include "Rts/Interface/InterfaceHolder.h"
#include "Rts/Interface/PointerState.h"
#include "Rts/Mapa.h"
#include "Rts/ModelMasters.h"
#include "Rts/ObjectManager.h"
#include "Rts/Orders.h"
#include "Rts/RTSControl.h"
#include "Rts/SupplyPoints.h"
#include "Services/GameTimer.h"
#include "Services/Log.h"

namespace {

constexpr char kMinimapModel[] = "RTS\\Models\\Interface\\Screen Interface\\minimapa.E3D";
constexpr char kMinimapTexture[] = "mapa.dds";
constexpr float kIconScale = 6.0f, kSupplyScale = 16.0f;
constexpr int kMinimapDrawSlot = 6;

// The icon files: 2n the nation's, 2n + 1 its selected look; 15 (selected generic) is the
// generic look again; 16 the supply point.
std::string IconFile(int model) {
    char path[160];
    // Tested first because the supply model's number, 16, is even and the next branch would turn
    // it into the generic icon 07.
    if (model == CRTSMinimapUnitsManager::kSupplyModel) {
        std::snprintf(path, sizeof(path), "%sSupplyPoint.E3D", hudpanel::kModelFolder);
    } else if (model % 2 == 0 || model == 15) {
        // Model 6 gives 03_unidades_minimapa.E3D and model 7, in the branch below, its _sel twin.
        // Models 14 and 15 both give 07, so no selected file is needed for the generic look.
        std::snprintf(path, sizeof(path), "%s%02d_unidades_minimapa.E3D", hudpanel::kModelFolder, std::min(model / 2, 7));
    } else {
        std::snprintf(path, sizeof(path), "%s%02d_unidades_minimapa_sel.E3D", hudpanel::kModelFolder, model / 2);
    }
    return path;
}

// A copy of the master made by the game's object factory that moves with parent (not one of its
// children: the parent's own draw leaves it out).
std::unique_ptr<CDynamicObject> CopyUnder(const CDynamicObject& master, CDynamicObject* parent) {
    // The new object has the master's own type, so CopyFrom fills an object of the matching class.
    std::unique_ptr<CDynamicObject> copy =
        GetGameObjectFactory()->CreateObject(static_cast<std::uint32_t>(master.GetObjectType()));
    // A copy that fails halfway is freed by its unique_ptr; callers see null and nothing else.
    if (!copy || !copy->CopyFrom(master, parent)) return nullptr;
    return copy;
}

// A render target is not locked for reading on every device: its texels go through a managed
// copy of the same size, which is what is written.
// The render target's picture in a texture of its own (a target cannot be read back later on
// every device); null when it cannot be read.
TRefPtr<CTexture> CopyOfTarget(CTexture& target) {
    // Both textures are taken to be kBakeSide square; a target of another size does not fit this
    // function.
    const int side = CRTSMinimap::kBakeSide;
    std::vector<std::uint32_t> texels(static_cast<std::size_t>(side) * side);
    if (!target.ReadPixels(0, texels.data(), side, side)) return nullptr;
    TextureDesc desc;
    desc.width = desc.height = static_cast<std::uint16_t>(side);
    // Four bytes a texel, matching the uint32_t buffer, so rows can be copied without conversion.
    desc.format = D3DFMT_X8R8G8B8;
    desc.pool = D3DPOOL_MANAGED;
    TRefPtr<CTexture> copy = CTexture::CreateTexture(desc, "m_minimapTexture_Copy");
    D3DLOCKED_RECT locked{};
    if (!copy || !copy->Lock(0, locked)) return nullptr;
    // Copied row by row because the locked rows may be padded: a row of 100 texels holds 400
    // bytes, while Pitch may be larger. One single copy would then shear the picture.
    for (int y = 0; y < side; ++y)
        std::memcpy(static_cast<std::uint8_t*>(locked.pBits) + static_cast<std::size_t>(y) * locked.Pitch,
                    texels.data() + static_cast<std::size_t>(y) * side, static_cast<std::size_t>(side) * 4);
    copy->Unlock();
    return copy;
}

// The map's folder may be in its pack only: its loose twin is made before the picture is written
// (the texture's own save writes a temporary file and renames it into place).
bool SaveMapPicture(CTexture& picture, const std::string& gamePath) {
    const std::size_t slash = gamePath.find_last_of("\\/");
    if (slash != std::string::npos) {
        const std::string folder = gamePath.substr(0, slash);
        std::string resolved;
        // A folder that already resolves needs no work; the block below is for one that has no
        // loose twin yet.
        if (!ResolveLoosePath(folder.c_str(), &resolved)) {
            std::string native = folder;
            // Game paths use backslashes, which std::filesystem takes as separators on Windows
            // only.
            std::replace(native.begin(), native.end(), '\\', '/');
            std::error_code error;
            std::filesystem::create_directories(native, error);
            // Drops remembered look-ups, so that the folder just made can be found by the save
            // below.
            ClearLoosePathCache();
            // The error code is tested rather than the return value, since create_directories also
            // returns false when the folder was already there.
            if (error) return false;
        }
    }
    return picture.SaveToFile(4, gamePath.c_str());
}

// Leaves out destroyed units, crew, aircraft that are not in the map and paratroopers still on
// board. The const_cast is there because GetAirUnit is given a non-const pointer; the unit is only
// read.
bool ShownOnMinimap(const C_RTSBaseUnit* unit) {
    if (!unit || unit->IsDestroyed() || unit->IsCrewType()) return false;
    if (unit->IsAirUnit()) {
        const C_RTSAirUnit* aircraft = RTSCasts::GetAirUnit(const_cast<C_RTSBaseUnit*>(unit));
        if (aircraft && !aircraft->IsInMap()) return false;
    }
    return !unit->IsParatrooperOnBoard();
}

}  // namespace

// ---- Icons -----------------------------------------------------------------------------------

CRTSMinimapUnitsManager::CRTSMinimapUnitsManager() = default;
CRTSMinimapUnitsManager::~CRTSMinimapUnitsManager() { Release(); }

// Nation 3 gives 6, or 7 when selected. A nation out of range gives the generic model whether
// selected or not, so the result stays a valid index.
int CRTSMinimapUnitsManager::IconModel(int nation, bool selected) {
    if (nation < 0 || nation >= kGenericNation) return 2 * kGenericNation;
    return 2 * nation + (selected ? 1 : 0);
}

// Rebuilds the drawable copy of one master. The old copy goes first, so a missing master, a
// missing minimap or a failed copy leaves the slot empty; Init takes that as an error and Render
// skips it.
void CRTSMinimapUnitsManager::MakeInstance(int model) {
    const std::size_t i = static_cast<std::size_t>(model);
    m_instances[i].reset();
    if (!m_masters[i] || !m_minimap) return;
    std::unique_ptr<CDynamicObject> copy = CopyUnder(*m_masters[i], m_minimap);
    if (!copy) return;
    const float s = model == kSupplyModel ? kSupplyScale : kIconScale;
    copy->SetScale({s, s, s});
    // The icon has no turn of its own; it follows the minimap it hangs under.
    copy->SetRotation(_TQUATERNION{});
    m_instances[i] = std::move(copy);
}

// Takes ownership of the master and replaces the instance made from the former one. Attach has to
// come first, since MakeInstance needs the parent. With an index out of range the master is simply
// destroyed.
void CRTSMinimapUnitsManager::SetMaster(int model, std::unique_ptr<CDynamicObject> master) {
    if (model < 0 || model >= kModels) return;
    m_masters[static_cast<std::size_t>(model)] = std::move(master);
    MakeInstance(model);
}

bool CRTSMinimapUnitsManager::Init(CDynamicObject* minimap, unsigned mapW, unsigned mapH, const vector3<float>* scale) {
    ZR_LOG(LOG_LEVEL_NORMAL, "CRTSMinimapUnitsManager::Init", "Minimap Units Manager: Initializing");
    if (!minimap) {
        ZR_LOG(LOG_LEVEL_ERROR, "CRTSMinimapUnitsManager::Init", "Minimap Units Manager: Error. Null Dynamic object received ");
        return false;
    }
    // Has to come before the masters are loaded, because Attach begins with Release and would
    // throw them away.
    Attach(minimap, mapW, mapH, scale);
    // Attach has just set this flag; it is withdrawn until the whole set of models is in place.
    m_initialised = false;
    bool ok = true;
    for (int model = 0; model < kModels && ok; ++model) {
        const std::string path = IconFile(model);
        // The interface pack is open for the length of one loop pass, which covers the model and
        // the textures read with it.
        const CModelPackScope packs(hudpanel::kInterfacePack, -1);
        std::unique_ptr<CDynamicObject> master = modelmasters::ReadModelFile(path, hudpanel::ModelTextureFolder());
        if (!master) {
            ZR_LOG(LOG_LEVEL_ERROR, "CRTSMinimapUnitsManager::LoadMasterDynamicObject", "Minimap Units Manager: Master Object not found");
            ok = false;
            break;
        }
        SetupModelShaders(master.get(), 5, -1, nullptr);
        SetMaster(model, std::move(master));
        ok = m_instances[static_cast<std::size_t>(model)] != nullptr;
    }
    // One missing icon drops the whole set. The minimap ignores this result and runs without
    // icons.
    if (!ok) {
        ZR_LOG(LOG_LEVEL_ERROR, "CRTSMinimapUnitsManager::Init", "Minimap Units Manager: Initializing error");
        Release();
        return false;
    }
    ZR_LOG(LOG_LEVEL_NORMAL, "CRTSMinimapUnitsManager::Init", "Minimap Units Manager: Initialized Ok");
    m_initialised = true;
    return true;
}

// Enough by itself to make the manager usable, without loading models. Both minimap and scale are
// borrowed: scale is read again by each Layout, so the caller keeps it alive and may change its
// values.
void CRTSMinimapUnitsManager::Attach(CDynamicObject* minimap, unsigned mapW, unsigned mapH,
                                     const vector3<float>* scale) {
    Release();
    m_minimap = minimap;
    m_w = mapW, m_h = mapH;
    m_scale = scale;
    std::size_t expected = 0;
    if (RTSObjectManager::IsCreated())
        expected = RTSObjectManager::GetInstancePtr()->GetUnits().size() +
                   RTSObjectManager::GetInstancePtr()->GetSpecialObjects().size();
    // Room for one icon per object known now, so that Layout seldom has to grow the list during
    // the battle.
    m_icons.assign(expected, T_MinimapIcon{});
    m_count = 0;
    // With a null minimap the manager stays idle, and Update and Render return at once.
    m_initialised = minimap != nullptr;
}

// The instances go before the masters they were copied from. May be called repeatedly, as Attach,
// a failed Init and the destructor do.
void CRTSMinimapUnitsManager::Release() {
    for (auto& instance : m_instances) instance.reset();
    for (auto& master : m_masters) master.reset();
    m_icons.clear();
    m_count = 0;
    m_initialised = false;
}

// Supply points are placed before units, and since icons are drawn in list order without a depth
// test, units cover them. The list grows but does not shrink here; entries from m_count on are
// left over from earlier layouts and must not be read.
void CRTSMinimapUnitsManager::Layout(const std::vector<vector3<float>>& supplyPoints,
                                     const std::vector<T_MinimapUnitView>& units) {
    const std::size_t need = supplyPoints.size() + units.size();
    if (m_icons.size() < need) m_icons.resize(need);
    m_count = 0;
    for (const vector3<float>& p : supplyPoints) {
        const vector3<float> m = CRTSMinimap::WorldToMinimap(p.x, p.z, m_w, m_h);
        m_icons[static_cast<std::size_t>(m_count++)] = {m.x, 0.0f, m.z, kSupplyModel};
    }
    const float sx = m_scale ? m_scale->x : CRTSMinimap::kDiagonal;
    const float sz = m_scale ? m_scale->z : CRTSMinimap::kDiagonal;
    for (const T_MinimapUnitView& unit : units) {
        const vector3<float> m = CRTSMinimap::WorldToMinimap(unit.position.x, unit.position.z, m_w, m_h);
        // Aircraft and ships are dropped once they leave the disc; other classes skip this test.
        // The offset is scaled before measuring, because the disc's radius is in scaled units:
        // with scales of 10 and 10, the offset (0.6, 0.8) becomes (6, 8), which lies 10 from the
        // centre.
        if ((unit.unitClass == UNIT_CLASS_AIR || unit.unitClass == UNIT_CLASS_NAVAL) &&
            std::hypot(m.x * sx, m.z * sz) > kDiscRadius)
            continue;
        m_icons[static_cast<std::size_t>(m_count++)] = {m.x, 0.0f, m.z, IconModel(unit.nation, unit.selected)};
    }
}

void CRTSMinimapUnitsManager::Update() {
    // The object manager may be gone while the minimap still stands; the last layout is then kept.
    if (!m_initialised || !RTSObjectManager::IsCreated()) return;
    RTSObjectManager* manager = RTSObjectManager::GetInstancePtr();
    std::vector<vector3<float>> supply;
    for (const C_RTSSpecialControlObject* special : manager->GetSpecialObjects())
        if (special) supply.push_back(special->GetPositionVector());
    std::vector<T_MinimapUnitView> units;
    units.reserve(manager->GetUnits().size());
    for (const C_RTSBaseUnit* unit : manager->GetUnits()) {
        if (!ShownOnMinimap(unit)) continue;
        // A plain snapshot of the unit, so Layout works without touching game objects.
        units.push_back({unit->GetPositionVector(), unit->GetNation(), unit->GetUnitClass(), unit->IsSelected()});
    }
    Layout(supply, units);
}

void CRTSMinimapUnitsManager::Render() {
    if (!m_initialised) return;
    m_draws = 0;
    C_Video* video = C_Video::PeekInstance();
    // Runs of icons of one model go out together, in their order: the icons overlap without a
    // depth test, and the runs keep who covers whom.
    thread_local std::vector<vector3<float>> run;
    // The outer loop has no step of its own: the inner one takes at least one icon, so it moves
    // on. Models 16, 16, 6, 6, 7 go out as three runs of 2, 2 and 1 icons.
    for (int i = 0; i < m_count;) {
        const int model = m_icons[static_cast<std::size_t>(i)].model;
        run.clear();
        for (; i < m_count && m_icons[static_cast<std::size_t>(i)].model == model; ++i) {
            const T_MinimapIcon& icon = m_icons[static_cast<std::size_t>(i)];
            run.push_back({icon.x, icon.y, icon.z});
        }
        CDynamicObject* instance = GetInstance(model);
        // The run has already been passed over at this point, so skipping a model without an
        // instance cannot stall the loop.
        if (!instance) continue;
        if (video) video->SetWorldMatrix(nullptr);
        hudpanel::DrawTreeAt(instance, kMinimapDrawSlot, run.data(), static_cast<int>(run.size()));
        // Counts icons, not draw calls.
        m_draws += static_cast<int>(run.size());
    }
}

// ---- Minimap ---------------------------------------------------------------------------------

CRTSMinimap::CRTSMinimap() = default;
CRTSMinimap::~CRTSMinimap() { Release(); }

// Gives the offset from the map's centre as a fraction of its size, about -0.5 to 0.5 inside the
// map. With w = 512, x = 384 becomes (384 - 256) / 512 = 0.25. Points outside the map are not
// clamped, and a size of 0 divides by 1. The half is a whole number: 511 >> 1 is 255.
vector3<float> CRTSMinimap::WorldToMinimap(float x, float z, unsigned w, unsigned h) {
    const float fw = static_cast<float>(std::max(w, 1u)), fh = static_cast<float>(std::max(h, 1u));
    return {(x - static_cast<float>(w >> 1)) / fw, 0.0f, (z - static_cast<float>(h >> 1)) / fh};
}

// Undoes WorldToMinimap, then clamps to the map. With w = 512, u = 0.25 gives 128 + 256 = 384,
// while u = 0.7 gives 614.4 and is held at 512. The height is left at 0 for the caller to fill in.
vector3<float> CRTSMinimap::MinimapToWorld(float u, float v, unsigned w, unsigned h) {
    const float x = static_cast<float>(w) * u + static_cast<float>(w >> 1);
    const float z = static_cast<float>(h) * v + static_cast<float>(h >> 1);
    return {std::clamp(x, 0.0f, static_cast<float>(w)), 0.0f, std::clamp(z, 0.0f, static_cast<float>(h))};
}

// Angle about the y axis in radians: 0 towards +z, a quarter turn towards +x. A camera looking
// straight up or down has no heading and counts as 0.
float CRTSMinimap::CameraHeading(const vector3<float>& direction) {
    if (direction.x == 0.0f && direction.z == 0.0f) return 0.0f;
    return std::atan2(direction.x, direction.z);
}

// Keeps the map's proportions while fixing its scaled diagonal at kDiagonal. A 400 by 300 map
// gives tan a = 0.75, so x is 0.8 and z 0.6 of kDiagonal. Whatever the proportions, the corners
// end up half of kDiagonal from the centre.
vector3<float> CRTSMinimap::ScaleFor(unsigned w, unsigned h) {
    const float a = std::atan2(static_cast<float>(h) / static_cast<float>(std::max(w, 1u)), 1.0f);
    return {kDiagonal * std::cos(a), 1.0f, kDiagonal * std::sin(a)};
}

void CRTSMinimap::EnsureMinimapTexture() {
    const C_Mapa* map = C_Mapa::GetInstancePtr();
    const int number = map->GetMapNumber();
    // Kept as a member because InitMasterObject reads the model with this folder for its textures.
    m_mapFolder = C_Mapa::MapFolder(number);
    m_mapTexture = nullptr;
    std::vector<std::uint8_t> bytes;
    // The bytes themselves are not used; reading them tells whether the map has a picture to load.
    if (C_Mapa::ReadMapFile(number, kMinimapTexture, &bytes, true) && !bytes.empty()) {
        const CModelPackScope packs(CDataFileManager::GetMapPackIndex(number), -1);
        m_mapTexture = CTexture::GetTexture((m_mapFolder + kMinimapTexture).c_str(), 0);
        // A picture saved loose beside a packed map is not what the texture reader looks at: the
        // map is baked again rather than shown without its picture.
        if (m_mapTexture) return;
    }
    char path[300];
    std::snprintf(path, sizeof(path), "%s%s", m_mapFolder.c_str(), kMinimapTexture);
    // The result is not needed: a picture that could not be saved is still in m_mapTexture, and
    // one that could not be made leaves it null.
    BakeMinimapTexture(path, map->GetSizeX(), map->GetSizeZ());
}

// Returns true only when the picture was both made and saved; on false m_mapTexture may still hold
// a usable one. The fog, camera, viewport, render target and frame counter are shared with the
// battle and put back at the end, so nothing between the first change and the end may return
// early.
bool CRTSMinimap::BakeMinimapTexture(const std::string& path, int mapWidth, int mapHeight) {
    C_Video* video = C_Video::PeekInstance();
    korvex::ISceneManager* scene = GetCurrentSceneManager();
    if (!video || !video->GetDevice() || !scene || mapWidth <= 0 || mapHeight <= 0) return false;
    // The top view is taken without the battle's fog; the battle's fog comes back afterwards.
    float savedFog[6];
    std::copy(video->GetFog(), video->GetFog() + 6, savedFog);
    // This points at the video's live values, so writing through it changes the fog at once; hence
    // the copy taken above.
    float* fog = video->GetFog();
    fog[0] = 50.0f, fog[1] = 100000.0f;
    std::fill(fog + 2, fog + 6, 0.0f);

    const float w = static_cast<float>(mapWidth), h = static_cast<float>(mapHeight);
    // Eye and target differ in height alone, so the view runs straight down. An up vector along y
    // would be parallel to it and leave the picture's orientation undefined.
    const vector3<float> eye{w * 0.5f, 5000.0f, h * 0.5f};
    const vector3<float> target{w * 0.5f, 0.0f, h * 0.5f};
    // North (+z) up and east (+x) right in the picture.
    const vector3<float> up{0.0f, 0.0f, 1.0f};
    auto* camera = new CFlatCamera(&eye, &target, &up, 1.0471976f, 1.0f, 10000.0f);
    camera->SetFovXOnly(h);
    camera->SetFovYOnly(w);
    // The scene hands this camera back from PopCamera below, where it is deleted; push and pop
    // have to stay paired.
    scene->PushCamera(camera);

    // The frame counter paces the battle's opening: a battle that bakes its picture must open on
    // the same frame as one that finds it on disk.
    const unsigned frames = scene->GetFrameCount();
    bool saved = false;
    // The caller's viewport, read before the target's own replaces it.
    const VideoRect viewport = video->GetViewport();
    TRefPtr<CTexture> texture =
        CResourceManager::CreateRenderTarget(kBakeSide, kBakeSide, D3DFMT_X8R8G8B8, "m_minimapTexture_RT");
    // Stays null if the surface cannot be made, which the Release near the end checks for.
    IDirect3DSurface9* depth = nullptr;
    video->CreateDepthStencilSurface(kBakeSide, kBakeSide, D3DFMT_D24S8, D3DMULTISAMPLE_NONE, 0, TRUE, &depth);
    if (!texture) ZR_LOG(LOG_LEVEL_ERROR, "CRTSMinimap::BakeMinimapTexture", "Minimap: no render target for the map's picture");
    if (texture && !texture->SetAsRenderTarget(depth)) {
        ZR_LOG(LOG_LEVEL_ERROR, "CRTSMinimap::BakeMinimapTexture", "Minimap: the map's picture cannot be drawn to");
    } else if (texture) {
        video->SetViewportRect(0, 0, kBakeSide, kBakeSide);
        // BeginScene fails when a scene is already open. EndScene is then skipped, so that the
        // caller's scene is not closed from here.
        const bool open = SUCCEEDED(video->BeginScene());
        video->Clear(kBakeClear);
        scene->Render(kBakeFlags);
        if (open) video->EndScene();
        video->RestoreRenderTarget();
        // Comes after the target is restored, because setting a render target in Direct3D 9 resets
        // the viewport to the whole surface.
        video->SetViewportRect(viewport.x, viewport.y, viewport.width, viewport.height);
        // The picture is used from memory; the file keeps it for the next battle on the map.
        m_mapTexture = CopyOfTarget(*texture);
        saved = m_mapTexture && SaveMapPicture(*m_mapTexture, path);
        if (!saved) ZR_LOG(LOG_LEVEL_ERROR, "CRTSMinimap::BakeMinimapTexture", "Minimap: cannot save %s", path.c_str());
    }
    texture.ReleaseRefPtr();
    if (depth) depth->Release();
    delete scene->PopCamera();
    std::copy(savedFog, savedFog + 6, video->GetFog());
    scene->SetFrameCounter(frames);
    return saved;
}

// The master serves as a template and is destroyed on return; what stays is the copy under m_axis.
// Needs m_mapFolder and m_mapTexture from EnsureMinimapTexture and m_axis from Init.
bool CRTSMinimap::InitMasterObject() {
    std::unique_ptr<CDynamicObject> master;
    {
        // Its picture is the map's own top view, read from the map's pack.
        const CModelPackScope packs(CDataFileManager::GetMapPackIndex(C_Mapa::GetInstancePtr()->GetMapNumber()), -1);
        master = modelmasters::ReadModelFile(kMinimapModel, m_mapFolder.c_str());
    }
    if (!master) {
        ZR_LOG(LOG_LEVEL_ERROR, "CRTSMinimap::InitMasterObject", "Minimap: Master Object not found");
        return false;
    }
    SetupModelShaders(master.get(), 5, -1, nullptr);
    // Put on the master before copying, so that the copy is made with the picture in place.
    // Without one, the model keeps what it was read with.
    if (m_mapTexture) hudpanel::SetPieceTexture(master.get(), m_mapTexture.Get());
    std::unique_ptr<CDynamicObject> copy = CopyUnder(*master, m_axis);
    if (!copy) return false;
    m_object = std::move(copy);
    return true;
}

// Turns the map and the compass ring by the same heading. The rotation is written even when
// MAP_ROTATION is off, so switching the option off during a battle turns both back at the next
// Update.
void CRTSMinimap::ApplyRotation() {
    float heading = 0.0f;
    if (C_Config::GetInstancePtr()->MAP_ROTATION) {
        korvex::ISceneManager* scene = GetCurrentSceneManager();
        if (const C_Camera* camera = scene ? scene->GetCamera() : nullptr) heading = CameraHeading(camera->GetDirection());
    }
    m_rotationAxis = C_Config::GetInstancePtr()->MAP_ROTATION ? vector3<float>{0.0f, 1.0f, 0.0f} : vector3<float>{};
    _TQUATERNION q;
    if (heading != 0.0f) q.FromAxisAngle({0.0f, 1.0f, 0.0f}, heading);
    if (m_object) m_object->SetRotation(q);
    if (m_ring) m_ring->SetRotation(q);
}

// May be called again, since it starts with Release. The picture has to be ensured after that,
// because Release clears it. On failure m_initialised stays false, which makes the other steps
// return at once.
bool CRTSMinimap::Init(CDynamicObject* parent) {
    ZR_LOG(LOG_LEVEL_NORMAL, "CRTSMinimap::Init", "Minimap: Initializing");
    Release();
    EnsureMinimapTexture();
    if (!parent) {
        ZR_LOG(LOG_LEVEL_ERROR, "CRTSMinimap::Init", "Minimap: Error. Null Dynamic interfaz parent object received ");
        return false;
    }
    // Both pieces belong to the parent model. They are borrowed here, so Release only forgets them
    // and the parent has to outlive this use.
    m_ring = parent->FindChild("Rueda_Contorno_Brujula");
    m_axis = parent->FindChild("Eje_Mapa_Brujula");
    if (!InitMasterObject()) {
        ZR_LOG(LOG_LEVEL_ERROR, "CRTSMinimap::Init", "Minimap: Error. Dynamic object not found");
        return false;
    }
    // Takes the map's size unless an extent was already given. One less than the size is used, so
    // 513 gives 512, and a size of 0 stays at 0 instead of wrapping round as an unsigned value.
    if (!m_extentGiven) {
        const C_Mapa* map = C_Mapa::GetInstancePtr();
        m_w = static_cast<unsigned>(std::max(map->GetSizeX() - 1, 0));
        m_h = static_cast<unsigned>(std::max(map->GetSizeZ() - 1, 0));
    }
    // Held in a member rather than a local because the icon manager keeps a pointer to it.
    m_scale = ScaleFor(m_w, m_h);
    m_object->SetScale(m_scale);
    ApplyRotation();
    m_cone.Init(m_object.get());
    // Without its icons the minimap still works.
    m_units.Init(m_object.get(), m_w, m_h, &m_scale);
    ZR_LOG(LOG_LEVEL_NORMAL, "CRTSMinimap::Init", "Minimap: Initialized Ok");
    m_initialised = true;
    return true;
}

// The cone and the icons were set up with m_object as their parent, so they are released before
// it. The extent is kept, and a given one still holds at the next Init.
void CRTSMinimap::Release() {
    m_cone.Release();
    m_units.Release();
    m_object.reset();
    m_mapTexture = nullptr;
    m_axis = m_ring = nullptr;
    m_hit = false;
    m_initialised = false;
}

void CRTSMinimap::Update() {
    if (!m_initialised) return;
    ApplyRotation();
    // The cone is left alone while the panel is folded, as Render does not draw it then; the icons
    // are laid out regardless.
    if (IsPanelUnfolded()) m_cone.Update(m_w, m_h);
    m_units.Update();
}

// Returns 0 when nothing was done, 1 when the camera was moved and 2 when a move order was given.
// m_lastTarget changes only in the last two cases.
int CRTSMinimap::ApplyClick(const vector3<float>& local, int cameraMode) {
    const T_BattlePointer& pointer = BattlePointer();
    // While a selection box is open, a button released over the minimap belongs to the box and
    // must not move the camera.
    if (pointer.selectionBoxActive) return 0;
    const vector3<float> flat = MinimapToWorld(local.x, local.z, m_w, m_h);
    // The minimap gives x and z alone; the height comes from the terrain, so the target lies on
    // the ground.
    const float ground = C_Mapa::GetInstancePtr()->GetTerrainHeight(flat.x, flat.z);
    const vector3<float> point{flat.x, ground, flat.z};
    // Modes 0 and 1 look at the point when the primary button is released. The other modes skip
    // this block and order the selection there when the secondary button is pressed.
    if (cameraMode == 0 || cameraMode == 1) {
        if (!pointer.primaryReleased) return 0;
        m_lastTarget = point;
        C_RTSControl::Services().CameraLookAt(point);
        ZR_LOG(LOG_LEVEL_NORMAL, "CRTSMinimap::ApplyClick", "The player looks at (%.1f, %.1f) on the minimap", point.x, point.z);
        return 1;
    }
    if (!pointer.secondaryPressed || GetTimeContext() != TIME_CONTEXT_BATTLE || !RTSObjectManager::IsCreated()) return 0;
    m_lastTarget = point;
    const AI::Order order = MakeMoveOrder(point, vector3<float>{});
    RTSObjectManager::GetInstancePtr()->GiveOrderToSelection(&order);
    return 2;
}

void CRTSMinimap::ProcessInput() {
    if (!m_initialised || !m_object) return;
    T_Ray ray;
    vector3<float> hit{};
    // The short circuit keeps an unfilled ray out of the box test when PointerRay fails.
    m_hit = hudpanel::PointerRay(&ray) && hudpanel::RayHitsBox(m_object.get(), ray, &hit);
    if (!m_hit) return;
    T_Matrix44 inverse;
    // A flattened object has no inverse, as when ScaleFor gives a z scale of 0 for h = 0. The step
    // then ends without claiming the pointer.
    if (!matrix_ops::Inverse(inverse, m_object->GetWorldMatrix())) return;
    // Takes the hit from world space into the map's own space. This undoes its position, scale and
    // rotation, so a given spot on the picture means the same map point however the minimap is
    // turned.
    m_hitPoint = matrix_ops::TransformCoord(hit, inverse);
    // The flag is cleared at the start of each input step, so it has to be set again for as long
    // as the pointer stays here.
    CRTSInputHandler::GetInstancePtr()->SetPointerOverMinimap(true);
    ApplyClick(m_hitPoint, BattleKeyServices().GetCameraMode());
}

void CRTSMinimap::Render() {
    if (!m_initialised || !m_object) return;
    // The map goes first, then the icons and the cone over it, all in the same draw slot as far as
    // the map and icons go.
    hudpanel::DrawTree(m_object.get(), kMinimapDrawSlot);
    m_units.Render();
    if (IsPanelUnfolded()) m_cone.Render();
}
