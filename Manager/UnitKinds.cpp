// The soldier kinds of campaign units: infantry with its skeleton and figure models, and the
// general, spy and hero variants.
#include "Manager/UnitKinds.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Comun/Geometry.h"
#include "Comun/MatrixOps.h"
#include "Manager/MANArmy.h"
#include "Manager/MANFaction.h"
#include "Manager/MANUnit.h"
#include "Manager/UnitRotation.h"
#include "Services/Log.h"

namespace {

// Without a skeleton service a soldier is a plain model: it stands where the model stands and is
// shown and hidden with it.
class CModelSkeletonHost final : public IMANSkeletonHost {
public:
    // Both scene flags are ignored here: joining or leaving the scene is nothing more than the
    // model's visibility.
    void AddToScene(int instance, int, int) override { GetMANModelHost()->SetVisible(instance, true); }
    void RemoveFromDrawList(int instance) override { GetMANModelHost()->SetVisible(instance, false); }
    vector3<float> GetSkeletonPosition(int instance) const override {
        return GetMANModelHost()->GetWorldPosition(instance);
    }
    // The transform is marked stale after the move so that the world matrix is not read from
    // before it.
    void SetSkeletonPosition(int instance, const vector3<float>& position) override {
        IMANModelHost* host = GetMANModelHost();
        host->SetPosition(instance, position);
        host->MarkTransformStale(instance);
    }
};

CModelSkeletonHost g_nullSkeletonHost;
IMANSkeletonHost* g_skeletonHost = nullptr;

constexpr int kSpyCarrierTechnology = 4;
// Slot numbers in m_figureModels. GetFigureChoice fills only these three, so the other slots stay
// at -1.
constexpr int kFigureHand = 0;
constexpr int kFigureHead = 1;
constexpr int kFigureGeneral = 4;
// This general gets no extra figure in GetFigureChoice, and AttachAccessories likewise gives its
// general slot no bone.
constexpr int kGeneralWithoutFigure = 951;
constexpr int kGeneralFigureIndex = 20;
constexpr float kAnimationFirst = 25.0f;
constexpr const char* kHeadBone = "Bip01 Head";
constexpr const char* kPropBone = "Bip01 Prop1";

using unitrotation::EulerQuaternion;
using unitrotation::Multiply;

// Row vector times the rotation and scale part of the matrix. The translation is left out, so the
// caller has to add the origin itself. For v = (0, 2, 0) the result is twice the second row.
vector3<float> TimesUpper3x3(const vector3<float>& v, const T_Matrix44& m) {
    return {v.x * m.m11 + v.y * m.m21 + v.z * m.m31, v.x * m.m12 + v.y * m.m22 + v.z * m.m32,
            v.x * m.m13 + v.y * m.m23 + v.z * m.m33};
}

// Generals and heroes carry spy armies of nations that own the spy-carrier technology.
bool CarriesSpy(const std::weak_ptr<CMANArmy>& army) {
    // An army that has expired, is no spy army or has no faction gives false.
    const std::shared_ptr<CMANArmy> locked = army.lock();
    if (!locked || !locked->IsSpy()) return false;
    const CMANFaction* faction = locked->GetFaction();
    return faction && faction->HasTechnology(kSpyCarrierTechnology);
}

}  // namespace

// The result is never null, which is why callers use it without a test.
IMANSkeletonHost* GetMANSkeletonHost() { return g_skeletonHost ? g_skeletonHost : &g_nullSkeletonHost; }
// Passing null goes back to the built-in host that works through the plain model. The caller must
// keep its host alive while it is set.
void SetMANSkeletonHost(IMANSkeletonHost* host) { g_skeletonHost = host; }

// ---- Infantry ---------------------------------------------------------------------------------------

CMANInfantryUnit::CMANInfantryUnit(int unitId, const TGlobeData* globe) : CMANTerrainUnit(unitId, globe) {
    // -1 marks an empty slot. Zero would not do, because CreateFigures accepts any instance from 0
    // up as a loaded model.
    m_figureModels.fill(-1);
}

// The figures are model instances of their own, so this class has to delete them.
CMANInfantryUnit::~CMANInfantryUnit() { DeleteFigures(); }

// Splits a unit id into a table category and an index within it. The bounds are tested from the
// highest down, so the order of the branches matters: 985 gives {11, 5}, 951 gives {9, 1} and 905
// gives {10, 5}.
void CMANInfantryUnit::GetAnimationCategory(int unitId, int nation, int& category, int& index) {
    if (unitId >= 980) {
        category = 11;
        index = unitId - 980;
    } else if (unitId >= 950) {
        category = 9;
        index = unitId - 950;
    } else if (unitId >= 900) {
        category = 10;
        index = unitId - 900;
    } else if (unitId >= 750) {
        category = 8;
        index = unitId - 750;
    } else if (unitId >= 700) {
        category = 7;
        index = unitId - 700;
    } else {
        // Below 700 each nation has a block of one hundred ids: unit 205 of nation 2 gives {2, 5}.
        // The nation must match the id, since nothing here checks it; 205 with nation 3 would give
        // index -95.
        category = nation;
        index = unitId - 100 * nation;
    }
}

// Returns a {category, index} pair for each slot, with -1 as the category of a slot that stays
// empty. Nothing is loaded here; CreateFigures turns the pairs into models.
std::array<std::array<int, 2>, CMANInfantryUnit::kFigureSlots> CMANInfantryUnit::GetFigureChoice() const {
    std::array<std::array<int, 2>, kFigureSlots> figures;
    for (auto& figure : figures) figure = {-1, -1};
    const int nation = GetNation();
    int category = -1;
    int index = -1;
    GetAnimationCategory(GetUnitId(), nation, category, index);
    const int hand = GetMANSkeletonHost()->GetHandItem(category, index);
    if (hand != 0) figures[kFigureHand] = {category, hand};
    const int type = GetUnitType();
    // These two types get no separate head figure, so their head slot stays empty.
    if (type != MAN_TYPE_MAN_SPY && type != MAN_TYPE_MAN_VORODAN) {
        int id = GetUnitId();
        // Crews of these weapons borrow the head of their nation's first unit: for nation 3 the id
        // becomes 300, which gives {3, 0} whatever the crew's own id is.
        if (type == MAN_TYPE_INFANTRY_MACHINEGUN || type == MAN_TYPE_INFANTRY_ANTITANK || type == MAN_TYPE_INFANTRY_MORTAR)
            id = 100 * nation;
        int headCategory = -1;
        int headIndex = -1;
        GetAnimationCategory(id, nation, headCategory, headIndex);
        figures[kFigureHead] = {headCategory, headIndex};
    }
    if (type == MAN_TYPE_INFANTRY_GENERAL && GetUnitId() != kGeneralWithoutFigure)
        figures[kFigureGeneral] = {category, kGeneralFigureIndex};
    return figures;
}

// The numbers are padded to two and three digits and run together, so category 9 with index 20
// gives objextinf09020.e3d.
std::string CMANInfantryUnit::GetFigureModelFile(int category, int index) {
    char file[96];
    std::snprintf(file, sizeof(file), "RTS\\Models\\ObjExtInf\\objextinf%02d%03d.e3d", category, index);
    return file;
}

// Figures with index 0 to 9 share the texture folder of the units; from 10 up, such as the
// general's figure 20, they have a folder of their own.
std::string CMANInfantryUnit::GetFigureTextureFolder(int index, bool lowResolution) {
    if (index > 9) return lowResolution ? "RTS\\Textures\\ObjExtInf_Low\\" : "RTS\\Textures\\ObjExtInf\\";
    return lowResolution ? "RTS\\Textures\\Units_Low\\" : "RTS\\Textures\\Units\\";
}

// Loads the chosen figures into their slots. A slot is overwritten without deleting what it held,
// so the slots should be empty on entry; ChangeUnitType calls DeleteFigures first for that reason.
// The figures are not posed until AttachAccessories runs.
void CMANInfantryUnit::CreateFigures() {
    IMANModelHost* host = GetMANModelHost();
    const vector3<float> scale = GetModelScale();
    const auto figures = GetFigureChoice();
    for (int slot = 0; slot < kFigureSlots; ++slot) {
        const auto& figure = figures[static_cast<std::size_t>(slot)];
        if (figure[0] < 0) continue;
        // Not every category has every figure: one the data lacks is no failed load.
        const std::string file = GetFigureModelFile(figure[0], figure[1]);
        if (!host->FileExists(file)) continue;
        const int instance =
            host->LoadModel(file, GetFigureTextureFolder(figure[1], host->UseLowResolutionTextures()), 1);
        // A figure that does not load leaves its slot empty; the soldier works without it.
        if (instance < 0) continue;
        m_figureModels[static_cast<std::size_t>(slot)] = instance;
        GetMANSkeletonHost()->AddToScene(instance, 1, 1);
        host->SetScale(instance, scale);
    }
}

// Each slot goes back to -1, so a second call, such as the destructor's after ReleaseModel,
// deletes nothing twice.
void CMANInfantryUnit::DeleteFigures() {
    IMANModelHost* host = GetMANModelHost();
    for (auto& figure : m_figureModels) {
        if (figure != -1) host->DeleteInstance(figure);
        figure = -1;
    }
}

// Asking for the animation already recorded does nothing, so repeated calls do not restart it.
// Without a model the request is still recorded, but nothing is started.
void CMANInfantryUnit::PlayAnimation(int animation) {
    if (m_animationState.animation == animation) return;
    m_animationState.animation = animation;
    m_animationState.animationStart = GetMANSkeletonHost()->GetClockMs();
    if (HasModel()) GetMANSkeletonHost()->StartAnimation(m_modelInstance, animation, 0, kAnimationFirst);
}

// Prepares a newly loaded soldier model. It does not check for a model, so callers test HasModel
// first.
void CMANInfantryUnit::StartSkeleton() {
    IMANSkeletonHost* skeleton = GetMANSkeletonHost();
    skeleton->AttachSkeleton(m_modelInstance);
    skeleton->AddToScene(m_modelInstance, 1, 1);
    InitBoxes();
    GetMANModelHost()->SetScale(m_modelInstance, {kSoldierScale, kSoldierScale, kSoldierScale});
    GetAnimationCategory(GetUnitId(), GetNation(), m_animationCategory, m_animationIndex);
    const int now = skeleton->GetClockMs();
    // The state is cleared before the idle request. If idle were still recorded from the previous
    // model, PlayAnimation would return early and the new skeleton would have no animation
    // started.
    m_animationState = {-1, now, -1, now, 4};
    PlayAnimation(kIdleAnimation);
}

// Shared by the LoadModel of every soldier kind here. The order matters: AttachAccessories needs
// both the skeleton's bones and the loaded figures. If the model fails to load, the soldier gets
// neither skeleton nor figures.
void CMANInfantryUnit::LoadInfantryModel() {
    CMANBaseUnit::LoadModel();
    if (!HasModel()) return;
    StartSkeleton();
    CreateFigures();
    AttachAccessories();
}

void CMANInfantryUnit::LoadModel() { LoadInfantryModel(); }

void CMANInfantryUnit::ReleaseModel() {
    CMANBaseUnit::ReleaseModel();
    DeleteFigures();
}

// A fixed box half a unit wide and deep and two units high, with its base at the soldier's origin.
// Both boxes are reset, so the world box holds local corners until UpdateWorldBox runs.
void CMANInfantryUnit::InitBoxes() {
    const vector3<float> corners[8] = {{0.25f, 2.0f, 0.25f},  {0.25f, 2.0f, -0.25f}, {-0.25f, 2.0f, -0.25f},
                                       {-0.25f, 2.0f, 0.25f}, {0.25f, 0.0f, 0.25f},  {0.25f, 0.0f, -0.25f},
                                       {-0.25f, 0.0f, -0.25f}, {-0.25f, 0.0f, 0.25f}};
    for (int i = 0; i < 8; ++i) m_worldBox.corner[i] = corners[i];
    m_localBox = m_worldBox;
}

// Rotation and scale come from the model's matrix, but the origin comes from the skeleton host.
// With an identity matrix and origin (10, 0, 5), the corner (0.25, 2, 0.25) lands at (10.25, 2,
// 5.25).
void CMANInfantryUnit::UpdateWorldBox() {
    if (!HasModel()) return;
    IMANModelHost* host = GetMANModelHost();
    host->MarkTransformStale(m_modelInstance);
    const T_Matrix44 world = host->GetWorldMatrix(m_modelInstance);
    const vector3<float> origin = GetMANSkeletonHost()->GetSkeletonPosition(m_modelInstance);
    for (int i = 0; i < 8; ++i) m_worldBox.corner[i] = TimesUpper3x3(m_localBox.corner[i], world) + origin;
}

// With a model the skeleton host holds the true position; m_position only serves a soldier without
// one.
vector3<float> CMANInfantryUnit::GetPosition() const {
    if (!HasModel()) return m_position;
    return GetMANSkeletonHost()->GetSkeletonPosition(m_modelInstance);
}

bool CMANInfantryUnit::IntersectRay(const T_Ray& ray, vector3<float>& hit) { return CMANBaseObject::IntersectRay(ray, hit); }

// Stands the soldier upright on the globe, whose centre is the coordinate origin, so the
// normalised point is also the up direction. The orient argument is ignored. Without a model only
// the up vector changes; point and heading are not stored here.
void CMANInfantryUnit::PlaceOnGlobe(const vector3<float>& point, float heading, bool /*orient*/) {
    vector3<float> up = point;
    up.SafeNormalize();
    SetUpVector(up);
    if (!HasModel()) return;
    IMANModelHost* host = GetMANModelHost();
    // One rotation tilts the model from the Y axis to the up vector, the other turns it around Y.
    // At up.y = 1 the tilt is 0, at up.y = 0 it is a quarter turn. The clamp matters because
    // rounding can push up.y just past 1, where acos returns NaN.
    host->SetRotation(m_modelInstance, Multiply(EulerQuaternion(0.0f, -VectorAngleY(up), 0.0f),
                                                EulerQuaternion(-std::acos(std::clamp(up.y, -1.0f, 1.0f)), 0.0f, 0.0f)));
    host->MarkTransformStale(m_modelInstance);
    // This rotation and the inverse matrix below are taken before SetHeading, so they describe the
    // placement without the new heading.
    m_placementRotation = GetWorldRotation();
    GetMANSkeletonHost()->SetSkeletonPosition(m_modelInstance, point);
    matrix_ops::Inverse(m_placementMatrix, GetWorldMatrix());
    SetHeading(heading);
    // The box comes last because it depends on the final rotation and position.
    UpdateWorldBox();
}

void CMANInfantryUnit::SetHeading(float angle) { CMANBaseUnit::SetHeading(angle); }

void CMANInfantryUnit::SetAlpha(float opacity) {
    IMANModelHost* host = GetMANModelHost();
    for (int figure : m_figureModels)
        if (figure != -1) host->SetAlpha(figure, opacity);
    CMANBaseObject::SetAlpha(opacity);
}

// The figures do not inherit the soldier's scale, so each one is set along with it.
void CMANInfantryUnit::SetScale(const vector3<float>& scale) {
    IMANModelHost* host = GetMANModelHost();
    for (int figure : m_figureModels)
        if (figure != -1) host->SetScale(figure, scale);
    CMANBaseObject::SetScale(scale);
}

// Copies the current bone transforms to the figures. The bone matrices are rebuilt first, so that
// GetBoneWorld does not answer from an earlier pose.
void CMANInfantryUnit::AttachAccessories() {
    if (!HasModel()) return;
    IMANSkeletonHost* skeleton = GetMANSkeletonHost();
    IMANModelHost* host = GetMANModelHost();
    skeleton->RebuildBoneMatrices(m_modelInstance);
    for (int slot = 0; slot < kFigureSlots; ++slot) {
        const int figure = m_figureModels[static_cast<std::size_t>(slot)];
        if (figure == -1) continue;
        const char* bone = nullptr;
        if (slot == kFigureHead) {
            bone = kHeadBone;
        } else if (slot == 5 || (slot == kFigureGeneral && GetUnitId() == kGeneralWithoutFigure)) {
            // A slot without a bone keeps its figure's present transform; its frame flag is still
            // cleared below.
            bone = nullptr;
        } else {
            bone = kPropBone;
        }
        vector3<float> position;
        _TQUATERNION rotation;
        // A bone the skeleton lacks leaves the figure where it is.
        if (bone && skeleton->GetBoneWorld(m_modelInstance, bone, position, rotation)) {
            host->SetPosition(figure, position);
            host->SetRotation(figure, rotation);
            host->MarkTransformStale(figure);
        }
        skeleton->ClearFrameFlag(figure);
    }
}

// Ordinary infantry carries no army; the general and CMANVorodanUnit override this.
bool CMANInfantryUnit::CanTransport(const std::weak_ptr<CMANArmy>&) const { return false; }

// Only the position is saved. RestorePosition uses whatever heading the unit has by then.
void CMANInfantryUnit::SavePosition() { m_savedPosition = GetPosition(); }

void CMANInfantryUnit::RestorePosition() {
    PlaceOnGlobe(m_savedPosition, GetHeading(), true);
    // InitBoxes puts the world box back to local corners, so UpdateWorldBox has to follow it.
    InitBoxes();
    UpdateWorldBox();
}

// Showing refreshes the world box before anything is drawn again. Hiding only takes the soldier
// and figures off the draw list; the model's own visibility flag changes only if the skeleton host
// does that, as the default one does.
void CMANInfantryUnit::SetVisible(bool show) {
    IMANModelHost* host = GetMANModelHost();
    IMANSkeletonHost* skeleton = GetMANSkeletonHost();
    if (show) {
        UpdateWorldBox();
        OnShow();
        if (HasModel()) skeleton->AddToScene(m_modelInstance, 1, 1);
        for (int figure : m_figureModels)
            if (figure != -1) skeleton->AddToScene(figure, 1, 1);
        if (HasModel()) host->SetVisible(m_modelInstance, true);
    } else {
        if (HasModel()) skeleton->RemoveFromDrawList(m_modelInstance);
        for (int figure : m_figureModels)
            if (figure != -1) skeleton->RemoveFromDrawList(figure);
    }
}

// An army that has expired counts as nation -1 and gets the heading of nations above 2.
float CMANInfantryUnit::GetFacingForArmy(const std::weak_ptr<CMANArmy>& army) const {
    const std::shared_ptr<CMANArmy> locked = army.lock();
    return GetRestHeading(locked ? locked->GetNation() : -1);
}

// Radians: nations 0 to 2 face 315 degrees, all others 45 degrees, so the two groups stand a
// quarter turn apart.
float CMANInfantryUnit::GetRestHeading(int nation) const { return nation >= 0 && nation <= 2 ? 5.497787f : 0.7853982f; }

// The scene draws the soldier and its figures: they are in its draw list from the model load on.
void CMANInfantryUnit::Draw() {}

// placement holds x, y, z and heading in that order. Fewer than four values are refused with -1
// before anything changes, even when no reload is asked for.
int CMANInfantryUnit::ChangeUnitType(int unitId, bool reloadModel, const std::vector<float>& placement) {
    if (placement.size() < 4) {
        ZR_LOG(LOG_LEVEL_ERROR, "CMANInfantryUnit::ChangeUnitType", "Colocacion incompleta: %d valores",
               static_cast<int>(placement.size()));
        return -1;
    }
    if (reloadModel && HasModel()) GetMANSkeletonHost()->RemoveFromDrawList(m_modelInstance);
    // The base class is told not to reload; skeleton, placement and figures are handled below. A
    // result of 0 or less counts as failure and is handed back as it is.
    const int result = CMANBaseUnit::ChangeUnitType(unitId, false, {});
    if (result <= 0 || !reloadModel || !HasModel()) return result;
    // The old type's figures go first, since CreateFigures would overwrite their slots. Attaching
    // comes last because the bones' world positions depend on where PlaceOnGlobe put the soldier.
    DeleteFigures();
    StartSkeleton();
    PlaceOnGlobe({placement[0], placement[1], placement[2]}, placement[3], true);
    InitBoxes();
    CreateFigures();
    AttachAccessories();
    return result;
}

void CMANInfantryUnit::PlayIdleAnimation() { PlayAnimation(kIdleAnimation); }
void CMANInfantryUnit::PlayMoveAnimation() { PlayAnimation(kMoveAnimation); }

// ---- General, spy and hero ----------------------------------------------------------------------------

CMANGeneralUnit::CMANGeneralUnit(int unitId, const TGlobeData* globe) : CMANInfantryUnit(unitId, globe) {
    // The character index counts from 950, as in GetAnimationCategory: general 951 is character 1.
    GetCharacter().Init(this, GetUnitType(), unitId - 950, MAN_CHARACTER_GENERAL);
}

CMANGeneralUnit::~CMANGeneralUnit() = default;

bool CMANGeneralUnit::CanTransport(const std::weak_ptr<CMANArmy>& army) const { return CarriesSpy(army); }

void CMANGeneralUnit::LoadModel() {
    LoadInfantryModel();
    // The scale has to be set after LoadInfantryModel, which gives the soldier and its figures
    // their ordinary scale. SetScale then enlarges or shrinks both by the same factor,
    // kModelScale.
    if (HasModel()) SetScale(GetModelScale() * kModelScale);
}

CMANSpyUnit::~CMANSpyUnit() = default;

void CMANSpyUnit::LoadModel() {
    LoadInfantryModel();
    if (HasModel()) SetScale(GetModelScale() * kModelScale);
}

CMANVorodanUnit::~CMANVorodanUnit() = default;

bool CMANVorodanUnit::CanTransport(const std::weak_ptr<CMANArmy>& army) const { return CarriesSpy(army); }

void CMANVorodanUnit::LoadModel() {
    LoadInfantryModel();
    if (HasModel()) SetScale(GetModelScale() * kModelScale);
}
