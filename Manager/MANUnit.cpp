/*
 * Turns entries of the unit table into campaign units and manages their model on the globe,
 * vitals, workshop state, cargo and saved form. A unit id leads through the table entry to a class
 * and type, and these pick the concrete unit, its model number and its oil use. Scene work goes
 * through the current model host, and methods that need an instance check HasModel first, so units
 * also work with no model loaded. PlaceOnGlobe sets the up vector, placement frame and heading,
 * and later heading queries rely on that frame. Carriers hold weak references to armies while each
 * army is linked back to its carrier, so both ends have to be kept in step. On loading, carried
 * armies are attached by deferred actions after the stream has been read.
 */
#include "Manager/MANUnit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

#include "Comun/FixedDataManager.h"
#include "Comun/Geometry.h"
#include "Comun/MatrixOps.h"
#include "Comun/Texto.h"
#include "Manager/MANArmy.h"
#include "Manager/MANArmyManager.h"
#include "Manager/MANFaction.h"
#include "Manager/MANFactionManager.h"
#include "Manager/MANTerritory.h"
#include "Manager/ObjectSerialization.h"
#include "Manager/UnitRotation.h"
#include "Manager/UnitSerialization.h"
#include "Config/Config.h"
#include "Services/Log.h"

// ---- Unit types -------------------------------------------------------------------------------------

namespace {

constexpr int kLastTerritoryId = 600;  // ids 1..600; -1 none

// The position in this table is the unit type number, used by the lookups in both directions, so
// entries can't be reordered or dropped.
constexpr const char* kUnitTypeNames[manunit::kUnitTypes] = {
    "INFANTRY - REGULAR",
    "INFANTRY - ELITE",
    "INFANTRY - COMMANDO",
    "INFANTRY - SNIPER",
    "INFANTRY - PARATROOPER",
    "INFANTRY - ENGINEER",
    "INFANTRY - MEDICAL",
    "INFANTRY - GUNNER",
    "INFANTRY - ANTIAIRCRAFTGUNNER",
    "INFANTRY - DRIVER",
    "INFANTRY - SPECIAL",
    "INFANTRY - GENERAL",
    "INFANTRY - MACHINEGUN",
    "INFANTRY - ANTITANK",
    "INFANTRY - MORTAR",
    "",
    "ANTIAIRCRAFT - STATIC",
    "ANTIAIRCRAFT - PROPELLED",
    "ANTITANK - STATIC",
    "ANTITANK - PROPELLED",
    "ARTILLERY - STATIC",
    "ARTILLERY - PROPELLED",
    "RECONNAISSANCE",
    "TANK",
    "AMPHIBIOUS",
    "TRANSPORT",
    "SUPPLYING",
    "FIGHTER",
    "BOMBER - TACTICAL",
    "BOMBER - LEVEL",
    "AERIAL RECONNAISSANCE",
    "AERIAL TRANSPORT",
    "BATTLESHIP",
    "CRUISER",
    "AIRCRAFT CARRIER",
    "DESTROYER",
    "SUBMARINE",
    "TROOPSHIP",
    "MAN - SPY",
    "MAN - VORODAN",
    "V-1 BOMB",
    "V-2 BOMB",
    "ATOMIC BOMB",
};

constexpr float kTwoPi = 6.2831855f;
constexpr int kAdvisorCarriesSpyText = 21054;

using unitrotation::EulerQuaternion;
using unitrotation::Multiply;

// v turned by a model rotation q the way the scene composes it (row vector times the matrix of
// q, whose r12 is 2(xy - wz)): the conjugate turn of the Hamilton rotation.
vector3<float> Rotate(const _TQUATERNION& q, const vector3<float>& v) {
    // Expects a unit quaternion. Worked case: a quarter turn about y, q = (0, 0.7071, 0, 0.7071),
    // with v = (0, 0, 1) gives t = (-1.414, 0, 0) and the result (-1, 0, 0); the plain Hamilton
    // turn would give (1, 0, 0).
    const vector3<float> u{-q.x, -q.y, -q.z};
    const vector3<float> t = Cross(u, v) * 2.0f;
    return v + t * q.w + Cross(u, t);
}

vector3<float> Normalised(vector3<float> v) {
    v.SafeNormalize();
    return v;
}

// With row vectors, the rows of the upper 3 x 3 part are the model's own axes in world space: 0
// right, 1 up, 2 forward. Any index other than 0 or 1 yields the third row.
vector3<float> Row(const T_Matrix44& m, int row) {
    switch (row) {
        case 0:
            return {m.m11, m.m12, m.m13};
        case 1:
            return {m.m21, m.m22, m.m23};
        default:
            return {m.m31, m.m32, m.m33};
    }
}

// v times the upper 3 x 3 part of m.
vector3<float> TimesUpper3x3(const vector3<float>& v, const T_Matrix44& m) {
    return {v.x * m.m11 + v.y * m.m21 + v.z * m.m31, v.x * m.m12 + v.y * m.m22 + v.z * m.m32,
            v.x * m.m13 + v.y * m.m23 + v.z * m.m33};
}

// Rounding can push the cosine of a unit vector just past 1, such as 1.0000001, for which acos
// returns NaN; the clamp turns that into an angle of 0.
float ClampedAcos(float value) { return std::acos(std::clamp(value, -1.0f, 1.0f)); }

// The range check comes first, so an id outside the table doesn't reach the data manager. Callers
// have to handle null.
const TF_RTSUnit* TableEntry(int unitId) {
    if (!manunit::IsValidUnitId(unitId)) return nullptr;
    return CFixedDataManager::GetInstancePtr()->GetUnitData(unitId);
}

bool OilRuleOn() { return C_Config::GetInstancePtr()->USE_OF_OIL; }
bool TestSwitchOn() { return C_Config::GetInstancePtr()->PRUEBAS; }

void LinkCarrier(CMANArmy& army, CMANBaseUnit* carrier) { army.SetCarrierUnit(carrier); }

// Both cancels are issued without asking which of the two jobs the unit has.
void CancelWorkshop(C_MANTerritory& territory, CMANBaseUnit* unit) {
    territory.CancelRepairUnit(unit);
    territory.CancelUpgradeUnit(unit);
}

// The globe's centre and radius from its placement record; the placement's construction values
// (origin, 12.5) without one.
vector3<float> CentreOf(const TGlobeData* globe) { return globe ? globe->position : vector3<float>{}; }
float RadiusOf(const TGlobeData* globe) { return globe ? globe->scale : 12.5f; }

IMANModelHost g_nullHost;
IMANModelHost* g_host = nullptr;
// Holds the id the next constructed object will get, shared by every object kind.
std::int32_t g_objectCounter = 0;

}  // namespace

namespace manunit {

// An out-of-range type, including the -1 of a unit without a table entry, gives an empty string
// rather than null.
const char* GetUnitTypeName(int unitType) {
    if (unitType < 0 || unitType >= kUnitTypes) return "";
    return kUnitTypeNames[unitType];
}

// The match is exact, letter case included, and the result indexes the same table; -1 means no
// type has that name.
int GetUnitTypeByName(const std::string& name) {
    if (name.empty()) return -1;
    for (int type = 0; type < kUnitTypes; ++type)
        if (name == kUnitTypeNames[type]) return type;
    return -1;
}

// Types not listed, among them infantry, static guns and bombs, use nothing, and so does the -1 of
// a unit without a table entry.
std::int32_t GetPetroleumConsumptionOfType(int unitType) {
    switch (unitType) {
        case MAN_TYPE_RECONNAISSANCE:
        case MAN_TYPE_TRANSPORT:
        case MAN_TYPE_SUPPLYING:
            return 1;
        case MAN_TYPE_ANTIAIRCRAFT_PROPELLED:
        case MAN_TYPE_ANTITANK_PROPELLED:
        case MAN_TYPE_ARTILLERY_PROPELLED:
            return 3;
        case MAN_TYPE_AMPHIBIOUS:
            return 4;
        case MAN_TYPE_TANK:
        case MAN_TYPE_AERIAL_TRANSPORT:
        case MAN_TYPE_SUBMARINE:
        case MAN_TYPE_TROOPSHIP:
            return 5;
        case MAN_TYPE_FIGHTER:
        case MAN_TYPE_AERIAL_RECONNAISSANCE:
            return 6;
        case MAN_TYPE_BOMBER_TACTICAL:
        case MAN_TYPE_DESTROYER:
            return 7;
        case MAN_TYPE_CRUISER:
            return 8;
        case MAN_TYPE_BOMBER_LEVEL:
            return 9;
        case MAN_TYPE_BATTLESHIP:
            return 10;
        case MAN_TYPE_AIRCRAFT_CARRIER:
            return 12;
        default:
            return 0;
    }
}

// Three infantry team types borrow the model of a unit a fixed distance below them in the table. A
// machine gun team with id 25 uses model 15; with id 7 the result would be -3, so it keeps 7. All
// other units use their own id.
int GetModelNumber(int unitId, int unitClass, int unitType) {
    if (unitClass != MAN_UNIT_CLASS_INFANTRY) return unitId;
    int shared = unitId;
    switch (unitType) {
        case MAN_TYPE_INFANTRY_MACHINEGUN:
            shared = unitId - 10;
            break;
        case MAN_TYPE_INFANTRY_ANTITANK:
            shared = unitId - 11;
            break;
        case MAN_TYPE_INFANTRY_MORTAR:
            shared = unitId - 12;
            break;
        default:
            break;
    }
    // A team among the first ids has no shared model below it: it keeps its own.
    return shared >= 0 ? shared : unitId;
}

// The type only matters within the infantry class, where it singles out generals, spies and
// Vorodan; the other classes map straight to one kind. An unknown class, such as -1, gives None.
EMANUnitKind GetUnitKind(int unitClass, int unitType) {
    switch (unitClass) {
        case MAN_UNIT_CLASS_INFANTRY:
            if (unitType == MAN_TYPE_INFANTRY_GENERAL) return EMANUnitKind::General;
            if (unitType == MAN_TYPE_MAN_SPY) return EMANUnitKind::Spy;
            if (unitType == MAN_TYPE_MAN_VORODAN) return EMANUnitKind::Vorodan;
            return EMANUnitKind::Infantry;
        case MAN_UNIT_CLASS_VEHICLE:
            return EMANUnitKind::Vehicle;
        case MAN_UNIT_CLASS_AERIAL:
            return EMANUnitKind::Air;
        case MAN_UNIT_CLASS_BOMB:
            return EMANUnitKind::Bomb;
        case MAN_UNIT_CLASS_NAVAL:
            return EMANUnitKind::Naval;
        default:
            return EMANUnitKind::None;
    }
}

}  // namespace manunit

// ---- Model host ----------------------------------------------------------------------------------

bool IMANModelHost::FileExists(const std::string&) const { return false; }
bool IMANModelHost::UseLowResolutionTextures() const { return false; }
int IMANModelHost::GetTextureReduction() const { return 0; }
void IMANModelHost::SetTextureReduction(int) {}
void IMANModelHost::SelectNationTextures(int) {}
void IMANModelHost::OpenUnitModelPack() {}
void IMANModelHost::CloseUnitModelPack() {}
// Together with HasInstance answering false, this keeps HasModel false for units loaded under the
// default host, so their model work is skipped.
int IMANModelHost::LoadModel(const std::string&, const std::string&, int) { return -1; }
bool IMANModelHost::HasInstance(int) const { return false; }
void IMANModelHost::DeleteInstance(int) {}
void IMANModelHost::SetPosition(int, const vector3<float>&) {}
void IMANModelHost::SetRotation(int, const _TQUATERNION&) {}
_TQUATERNION IMANModelHost::GetRotation(int) const { return {}; }
void IMANModelHost::SetScale(int, const vector3<float>&) {}
vector3<float> IMANModelHost::GetScale(int) const { return {1.0f, 1.0f, 1.0f}; }
void IMANModelHost::MarkTransformStale(int) {}
T_Matrix44 IMANModelHost::GetWorldMatrix(int) const { return T_Matrix44::Identity(); }
_TQUATERNION IMANModelHost::GetWorldRotation(int) const { return {}; }
vector3<float> IMANModelHost::GetWorldPosition(int) const { return {}; }
T_BBox8 IMANModelHost::GetModelWorldBox(int) const { return {}; }
std::array<float, 6> IMANModelHost::GetNodeBounds(int) const { return {}; }
bool IMANModelHost::GetSubObjectWorldPosition(int, const std::string&, vector3<float>&) const { return false; }
bool IMANModelHost::PlaySkeletonAnimation(int, int, int, float, float) { return false; }
int IMANModelHost::GetAnimationFrameCount(int, int) const { return 0; }
void IMANModelHost::SetSkeletonHeight(int, float) {}
void IMANModelHost::SetAlpha(int, float) {}
void IMANModelHost::SetVisible(int, bool) {}
void IMANModelHost::Draw(int, int) {}
// Reporting a miss makes GetSurfaceRadius fall back on the plain globe radius.
bool IMANModelHost::CastRayAtGlobe(const T_Ray&, vector3<float>&) const { return false; }
void IMANModelHost::QueueAdvisorText(int, int, int, int) {}

// The result is never null, because the do-nothing host stands in while none is set; callers can
// use it unchecked. SetMANModelHost takes no ownership, so a host must stay alive until it is
// replaced or reset with null.
IMANModelHost* GetMANModelHost() { return g_host ? g_host : &g_nullHost; }
void SetMANModelHost(IMANModelHost* host) { g_host = host; }

// ---- Hero record -------------------------------------------------------------------------------------

CMANCharacterExtension::CMANCharacterExtension() : m_bonus(new CBonus) {
    // The text lookup may give null, and building a std::string from a null pointer is undefined,
    // hence the test on the next line.
    const char* text = CTexto::GetInstancePtr()->GetText(kDefaultNameText);
    m_name = text ? text : "";
}

CMANCharacterExtension::~CMANCharacterExtension() { delete m_bonus; }

// Creates the record again if the pointer is null, so a reference can be returned in every case.
// The record belongs to this object and is deleted in its destructor.
CBonus& CMANCharacterExtension::GetBonusRecord() {
    if (m_bonus == nullptr) m_bonus = new CBonus;
    return *m_bonus;
}

// Bonuses count only while the unit is flagged as a character; a filled record on an unflagged
// unit still yields 0.
float CMANCharacterExtension::GetBonus(int index) const {
    if (!m_isCharacter || !m_bonus) return 0.0f;
    return m_bonus->GetBonus(index);
}

// ---- Base object -----------------------------------------------------------------------------------

std::int32_t CMANBaseObject::GetObjectCounter() { return g_objectCounter; }
// The given value becomes the id of the next object constructed. Setting it to or below an id
// still in use would make ids repeat.
void CMANBaseObject::SetObjectCounter(std::int32_t value) { g_objectCounter = value; }

// Takes the counter's value and then advances it: with the counter at 7, this object gets id 7 and
// the next gets 8. The globe record is only pointed to, and is read again on later placements, so
// it has to outlive the object.
CMANBaseObject::CMANBaseObject(MANObjectTypes type, std::int32_t typeId, const TGlobeData* globe)
    : m_objectType(type), m_objectId(g_objectCounter++), m_typeId(typeId), m_globeData(globe) {}

// Units have already released their instance and reset the handle to -1 by the time this runs, so
// the instance isn't deleted twice.
CMANBaseObject::~CMANBaseObject() {
    if (m_modelInstance != -1) GetMANModelHost()->DeleteInstance(m_modelInstance);
}

// A handle alone isn't enough: the host must still know the instance, which it may have dropped on
// its own side.
bool CMANBaseObject::HasModel() const {
    return m_modelInstance != -1 && GetMANModelHost()->HasInstance(m_modelInstance);
}

vector3<float> CMANBaseObject::GlobeCentre() const { return CentreOf(m_globeData); }
float CMANBaseObject::GlobeRadius() const { return RadiusOf(m_globeData); }

// Builds the rotation from three turns whose order matters: swing towards the compass direction of
// up, tilt down from the pole by the angle between up and +y, then spin about the model's own
// upright axis by the heading. For up = (0, 1, 0) the tilt is acos(1) = 0; for up = (0, 0, 1) it
// is a quarter turn. The vector up must have unit length, as its y is used as a cosine.
_TQUATERNION CMANBaseObject::StandingRotation(const vector3<float>& up, float heading) {
    _TQUATERNION q = EulerQuaternion(0.0f, -VectorAngleY(up), 0.0f);
    q = Multiply(q, EulerQuaternion(-ClampedAcos(up.y), 0.0f, 0.0f));
    return Multiply(q, EulerQuaternion(0.0f, heading, 0.0f));
}

// In this version both boxes are the same world-space box; units replace this with a box built
// from table dimensions.
void CMANBaseObject::InitBoxes() {
    if (!HasModel()) return;
    m_worldBox = GetMANModelHost()->GetModelWorldBox(m_modelInstance);
    m_localBox = m_worldBox;
}

// Refreshes before answering, so the box follows the current transform. Without a model the last
// stored box comes back.
T_BBox8 CMANBaseObject::GetWorldBox() {
    UpdateWorldBox();
    return m_worldBox;
}

// Scales about the object's position rather than the centre of the box: with the position at x =
// 10 and a corner at x = 12, a factor of 1.5 moves the corner to 13. The box is copied first, so
// out may even refer to this object's own box.
T_BBox8& CMANBaseObject::GetScaledWorldBox(T_BBox8& out, float factor) {
    const T_BBox8 box = GetWorldBox();
    for (int i = 0; i < 8; ++i) out.corner[i] = m_position + (box.corner[i] - m_position) * factor;
    return out;
}

void CMANBaseObject::UpdateWorldBox() {
    if (!HasModel()) return;
    IMANModelHost* host = GetMANModelHost();
    // The host is told that the transform is out of date before the box is requested, so that it
    // doesn't answer from an earlier pose.
    host->MarkTransformStale(m_modelInstance);
    m_worldBox = host->GetModelWorldBox(m_modelInstance);
}

void CMANBaseObject::SetAlpha(float opacity) {
    if (HasModel()) GetMANModelHost()->SetAlpha(m_modelInstance, opacity);
}

// The direction from the globe's centre to the point becomes the up vector, and the distance is
// kept as the height. A point exactly at the centre has no direction and falls back to +y. Without
// a model only the up vector changes; the stored position and placement frame stay as they were.
void CMANBaseObject::PlaceOnGlobe(const vector3<float>& point, float heading, bool orient) {
    const vector3<float> d = point - GlobeCentre();
    const float r = d.Length();
    SetUpVector(r > 0.0f ? d * (1.0f / r) : vector3<float>{0.0f, 1.0f, 0.0f});
    if (!HasModel()) return;
    IMANModelHost* host = GetMANModelHost();
    host->SetPosition(m_modelInstance, m_upVector * r);
    if (orient) {
        m_placementYaw = VectorAngleY(m_upVector);
        m_placementPitch = ClampedAcos(m_upVector.y);
        // Yaw goes in as a fresh rotation and pitch is multiplied on top, so nothing of an earlier
        // pose survives.
        SetRotation(EulerQuaternion(0.0f, -m_placementYaw, 0.0f));
        host->SetRotation(m_modelInstance, Multiply(host->GetRotation(m_modelInstance),
                                                    EulerQuaternion(-m_placementPitch, 0.0f, 0.0f)));
        // The placement rotation and inverse matrix are captured before the heading is applied.
        // GetHeadingTowards measures angles against this frame, and taking them later would mix
        // the current heading into its results.
        m_placementRotation = GetWorldRotation();
        matrix_ops::Inverse(m_placementMatrix, GetWorldMatrix());
        SetHeading(heading);
        host->SetRotation(m_modelInstance, Multiply(host->GetRotation(m_modelInstance),
                                                    EulerQuaternion(0.0f, GetHeading(), 0.0f)));
        SettleOnSurface();
    }
    // Box and position are read back last, once settling may have turned the model.
    UpdateWorldBox();
    m_position = host->GetWorldPosition(m_modelInstance);
}

void CMANBaseObject::OnShow() {}

void CMANBaseObject::SetHeading(float angle) { m_heading = angle; }

// Returns the heading that faces a world direction, relative to the frame stored by the last
// oriented PlaceOnGlobe, so that call has to come first. The angle found is negated and brought
// into one positive turn: 0.5 becomes -0.5 and then about 5.783, while -0.5 becomes 0.5.
float CMANBaseObject::GetHeadingTowards(const vector3<float>& direction) const {
    vector3<float> v = direction * 100.0f;
    if (v.Length() <= 0.000001f) {
        // A zero direction can't be normalised, so it is treated as +z; the same guard follows the
        // transform.
        v = {0.0f, 0.0f, 1.0f};
    } else {
        v.Normalize();
    }
    // Only the 3 x 3 part is applied because this is a direction, and the translation of the
    // placement would distort it.
    vector3<float> w = TimesUpper3x3(v, m_placementMatrix);
    if (w.Length() <= 0.000001f) {
        w = {0.0f, 0.0f, 1.0f};
    } else {
        w.Normalize();
    }
    const float angle = VectorAngleY(w);
    float h = -angle;
    if (std::fabs(angle) > kTwoPi) h = std::fmod(h, kTwoPi);
    if (h < 0.0f) h += kTwoPi;
    return h;
}

float CMANBaseObject::GetHeading() const { return m_heading; }
// Records the angle without touching the model, which lets SetHeading in the unit class store
// first and then rotate.
void CMANBaseObject::StoreHeading(float angle) { m_heading = angle; }

void CMANBaseObject::SetRotation(const _TQUATERNION& rotation) {
    if (HasModel()) GetMANModelHost()->SetRotation(m_modelInstance, rotation);
}

// The turn is multiplied onto the current rotation, so repeated calls add up instead of replacing
// one another.
void CMANBaseObject::RotateAroundAxis(const vector3<float>& axis, float angle) {
    if (!HasModel()) return;
    _TQUATERNION q;
    q.FromAxisAngle(axis, angle);
    IMANModelHost* host = GetMANModelHost();
    host->SetRotation(m_modelInstance, Multiply(host->GetRotation(m_modelInstance), q));
}

void CMANBaseObject::SetScale(const vector3<float>& scale) {
    if (HasModel()) GetMANModelHost()->SetScale(m_modelInstance, scale);
}

void CMANBaseObject::SetUpVector(const vector3<float>& up) { m_upVector = up; }
vector3<float> CMANBaseObject::GetUpVector() const { return m_upVector; }

T_Matrix44 CMANBaseObject::GetWorldMatrix() const {
    if (!HasModel()) return T_Matrix44::Identity();
    return GetMANModelHost()->GetWorldMatrix(m_modelInstance);
}

_TQUATERNION CMANBaseObject::GetWorldRotation() const {
    if (!HasModel()) return {};
    return GetMANModelHost()->GetWorldRotation(m_modelInstance);
}

_TQUATERNION CMANBaseObject::GetPlacementRotation() const { return m_placementRotation; }
void CMANBaseObject::SettleOnSurface() {}
void CMANBaseObject::SetTagged() { m_tagged = true; }
void CMANBaseObject::ClearTagged() { m_tagged = false; }

// The test is against the box, not the mesh, and the box is refreshed first so that picking
// matches where the model now stands.
bool CMANBaseObject::IntersectRay(const T_Ray& ray, vector3<float>& hit) {
    const T_BBox8 box = GetWorldBox();
    return RayBoxIntersection(box, ray, &hit);
}

void CMANBaseObject::AttachAccessories() {}

void CMANBaseObject::Draw() {
    if (HasModel()) GetMANModelHost()->Draw(m_modelInstance, 2);
}

CMANBaseSceneObject::CMANBaseSceneObject(std::int32_t modelNumber, const TGlobeData* globe)
    : CMANBaseObject(MAN_OBJECT_SCENE, modelNumber, globe) {}

// ---- Unit construction -------------------------------------------------------------------------------

CMANBaseUnit::CMANBaseUnit(int unitId, const TGlobeData* globe) : CSerializable(MAN_OBJECT_UNIT, unitId, globe) {
    m_bonus = new CBonus;
    m_modelInstance = -1;
    // Class, type, nation and model number all come from the record, so it has to be bound before
    // anything asks for them.
    BindRecord();
    m_upVector = Normalised({0.025f, 0.2f, -0.15f});
    m_placementYaw = 0.0f;
    m_placementPitch = 0.0f;
    if (TestSwitchOn()) {
        m_moveSpeed = 0.25f;
        m_turnRate = 0.3926991f;
    }
}

// The delegated constructor binds the record first, which is what makes GetNation usable here. The
// amount passes through the usual experience limits.
CMANBaseUnit::CMANBaseUnit(int unitId, float experience, const TGlobeData* globe) : CMANBaseUnit(unitId, globe) {
    AddExperience(experience, GetNation());
}

// Derives everything that depends on the unit id, so it has to run again whenever m_typeId
// changes. A bad id is only logged: the unit lives on with a null record, and its getters answer
// -1 or 0.
void CMANBaseUnit::BindRecord() {
    if (!manunit::IsValidUnitId(m_typeId)) {
        ZR_LOG(LOG_LEVEL_ERROR, "CMANBaseUnit::BindRecord", "Unit id %d outside 0..%d: the unit has no table entry",
               m_typeId, manunit::kUnitIds - 1);
    }
    m_unitRecord = TableEntry(m_typeId);
    // The oil setting is read at this moment, so switching it later leaves units already bound
    // with the consumption they have.
    m_vitals.petroleumConsumption = OilRuleOn() ? manunit::GetPetroleumConsumptionOfType(GetUnitType()) : 0;
    m_airFlag = false;
    m_modelNumber = manunit::GetModelNumber(m_typeId, GetUnitClass(), GetUnitType());
}

CMANBaseUnit::~CMANBaseUnit() {
    // A unit still in a workshop withdraws first, so the territory isn't left with a job for a
    // unit that is gone.
    if (m_serviceState != SERVICE_NONE && m_serviceTerritory) CancelWorkshop(*m_serviceTerritory, this);
    // Armies aboard sink with their carrier. Copied first: deleting an army may reach back here.
    std::vector<std::weak_ptr<CMANArmy>> aboard;
    // The swap leaves the member list empty, so code reached through DeleteArmy finds no cargo and
    // can't disturb the loop.
    aboard.swap(m_transportedArmies);
    for (const auto& entry : aboard) {
        const std::shared_ptr<CMANArmy> army = entry.lock();
        if (!army) continue;
        // The link is cut before the army is deleted, so the army can't follow a pointer to this
        // half-destroyed unit. If the manager no longer exists, cutting the link is all that
        // happens.
        LinkCarrier(*army, nullptr);
        if (CMANArmyManager::IsCreated()) CMANArmyManager::GetInstancePtr()->DeleteArmy(army);
    }
    ReleaseModel();
    delete m_character;
    delete m_bonus;
}

// Creates the hero record on first use, so merely calling this version gives the unit a record;
// the unit owns it.
CMANCharacterExtension& CMANBaseUnit::GetCharacter() {
    if (m_character == nullptr) m_character = new CMANCharacterExtension;
    return *m_character;
}

// The read-only version allocates nothing for the unit. Units without a record share one blank
// record, which isn't flagged as a character and so gives no bonuses.
const CMANCharacterExtension& CMANBaseUnit::GetCharacter() const {
    if (m_character != nullptr) return *m_character;
    static const CMANCharacterExtension none;
    return none;
}

// Picks the concrete class from the table entry and hands ownership to the caller. The result is
// null both for an id without an entry and for a class that maps to no kind, so it has to be
// tested.
std::unique_ptr<CMANBaseUnit> CMANBaseUnit::Create(int unitId, const TGlobeData* globe) {
    const TF_RTSUnit* entry = TableEntry(unitId);
    if (!entry) {
        ZR_LOG(LOG_LEVEL_ERROR, "CMANArmy::CMANArmy", "Unidad %d no cargada", unitId);
        return nullptr;
    }
    using manunit::EMANUnitKind;
    switch (manunit::GetUnitKind(entry->idclase, entry->idtipo)) {
        case EMANUnitKind::Infantry:
            return std::make_unique<CMANInfantryUnit>(unitId, globe);
        case EMANUnitKind::General:
            return std::make_unique<CMANGeneralUnit>(unitId, globe);
        case EMANUnitKind::Spy:
            return std::make_unique<CMANSpyUnit>(unitId, globe);
        case EMANUnitKind::Vorodan:
            return std::make_unique<CMANVorodanUnit>(unitId, globe);
        case EMANUnitKind::Vehicle:
            return std::make_unique<CMANVehicleUnit>(unitId, globe);
        case EMANUnitKind::Air:
            return std::make_unique<CMANAirUnit>(unitId, globe);
        case EMANUnitKind::Bomb:
            return std::make_unique<CMANBombUnit>(unitId, globe);
        case EMANUnitKind::Naval:
            return std::make_unique<CMANNavalUnit>(unitId, globe);
        case EMANUnitKind::None:
            break;
    }
    ZR_LOG(LOG_LEVEL_WARNING, "CMANBaseUnit::Create", "Unit %d of class %d makes no campaign unit", unitId,
           entry->idclase);
    return nullptr;
}

// ---- Table entry ---------------------------------------------------------------------------------

int CMANBaseUnit::GetUnitClass() const { return m_unitRecord ? m_unitRecord->idclase : -1; }
// Without a record these getters answer -1 for class, type and nation, and 0 for amounts, so
// callers needn't test the record themselves.
int CMANBaseUnit::GetUnitType() const { return m_unitRecord ? m_unitRecord->idtipo : -1; }
int CMANBaseUnit::GetNation() const { return m_unitRecord ? m_unitRecord->idnacion : -1; }
int CMANBaseUnit::GetTransportCapacity() const { return m_unitRecord ? m_unitRecord->transport : 0; }
int CMANBaseUnit::GetBasePotential() const { return m_unitRecord ? m_unitRecord->value : 0; }

float CMANBaseUnit::GetArmour() const { return m_unitRecord ? m_unitRecord->blindaje : 0.0f; }

// Only the first weapon counts, plus the unit's own bonus: a weapon of 40 with a bonus of 5 gives
// 45. The list is tested as well as the count, because front() on an empty list is undefined.
float CMANBaseUnit::GetFirePower() const {
    if (!m_unitRecord || m_unitRecord->narmas <= 0 || m_unitRecord->idarma.empty()) return 0.0f;
    const TF_RTSWeapon* weapon = CFixedDataManager::GetInstancePtr()->GetWeaponData(m_unitRecord->idarma.front());
    if (!weapon) return 0.0f;
    return weapon->potenciadisparo + m_unitRecord->bonuspotenciadisparo;
}

// ---- Life, experience, morale, potential -----------------------------------------------------------

int CMANBaseUnit::GetExperienceLevel() const { return static_cast<int>(m_vitals.experience * 0.01f); }

// A fixed value wins outright. Otherwise the table value is scaled by life and gains 20 percent
// per experience level, a level being 100 points. Base 50, life 80 and experience 250 give level
// 2, a factor of 1.4, and 50 * 0.8 * 1.4 = 56.
float CMANBaseUnit::GetPotencial() const {
    if (m_fixedPotencial) return m_potencialOverride;
    const float factor = 1.0f + 0.2f * static_cast<float>(GetExperienceLevel());
    return static_cast<float>(GetBasePotential()) * (m_vitals.life * 0.01f) * factor;
}

// Uses the same scaling on the record's valueCopy field, but ignores any value fixed by
// SetPotencial and drops the fraction: 33 at life 80 and level 2 is 36.96 and returns 36.
int CMANBaseUnit::GetPotentialValue() const {
    const float factor = 1.0f + 0.2f * static_cast<float>(GetExperienceLevel());
    const int second = m_unitRecord ? m_unitRecord->valueCopy : 0;
    return static_cast<int>(factor * (m_vitals.life * 0.01f) * static_cast<float>(second));
}

// The fixed value holds through changes of life and experience until ClearPotencial is called.
void CMANBaseUnit::SetPotencial(float value) {
    m_fixedPotencial = true;
    m_potencialOverride = value;
}

void CMANBaseUnit::ClearPotencial() { m_fixedPotencial = false; }

int CMANBaseUnit::GetMaintenanceValue() const {
    if (m_fixedMaintenance) return m_maintenanceOverride;
    return m_unitRecord ? m_unitRecord->valueEighth : 0;
}

// The flag, not the number, marks the override, so fixing the value at 0 is possible.
void CMANBaseUnit::SetMaintenanceValue(int value) {
    m_fixedMaintenance = true;
    m_maintenanceOverride = value;
}

void CMANBaseUnit::SetLife(float value) {
    if (value > kMaxLife) value = kMaxLife;
    C_Log::GetInstancePtr()->LogNormal(LOG_OUT_FILE, "Setting new life: %g to the unit Id: %d", value, m_objectId);
    // Any remaining life below one point is raised to 1, so 0.4 is stored as 1 while 0 stays 0.
    // The log line above shows the value before this step.
    if (value > 0.0f && value < 1.0f) value = 1.0f;
    m_vitals.life = value;
}

void CMANBaseUnit::SetMorale(float value) { m_vitals.morale = std::clamp(value, 0.0f, kMaxMorale); }
void CMANBaseUnit::AddMorale(float amount) { SetMorale(m_vitals.morale + amount); }

// Returns the address of the stored value. It is valid only while the unit lives, and writing
// through it bypasses the limits applied here.
float* CMANBaseUnit::AddExperience(float amount, int /*nation*/) {
    m_vitals.experience = std::clamp(m_vitals.experience + amount, 0.0f, kMaxExperience);
    return &m_vitals.experience;
}

void CMANBaseUnit::SetExperience(float value) { m_vitals.experience = std::clamp(value, 0.0f, kMaxExperience); }

// ---- Workshop --------------------------------------------------------------------------------------

bool CMANBaseUnit::IsCharacterUnit() const { return m_characterUnit; }
void CMANBaseUnit::SetCharacterUnit(bool value) { m_characterUnit = value; }
void CMANBaseUnit::SetServiceState(int state) { m_serviceState = state; }
int CMANBaseUnit::GetServiceState() const { return m_serviceState; }

// -1 is accepted and clears the target. Any other id outside the table is refused, and the
// previous target stays.
void CMANBaseUnit::SetUpgradeTarget(int unitId) {
    if (unitId != -1 && !manunit::IsValidUnitId(unitId)) {
        ZR_LOG(LOG_LEVEL_ERROR, "CMANBaseUnit::SetUpgradeTarget", "Upgrade target %d outside 0..%d skipped", unitId,
               manunit::kUnitIds - 1);
        return;
    }
    m_upgradeTarget = unitId;
}

// Clearing state and territory tells the destructor that there is no workshop job left to cancel.
void CMANBaseUnit::CompleteRepair() {
    m_vitals.life = kMaxLife;
    SetServiceState(SERVICE_NONE);
    m_serviceTerritory = nullptr;
}

// Starts from the unit's own table value and accepts only strictly better units of the same type.
// With an own value of 40 and candidates 45, 60 and 60, the first 60 wins; if none beats 40 the
// result is -1. Naval units get -1 at once. Life and experience play no part.
int CMANBaseUnit::GetBestUpgradeType(const std::vector<int>& candidates) const {
    if (GetUnitClass() == MAN_UNIT_CLASS_NAVAL) return -1;
    int best = -1;
    int bestPotential = GetBasePotential();
    for (int candidate : candidates) {
        if (!manunit::IsValidUnitId(candidate)) {
            ZR_LOG(LOG_LEVEL_WARNING, "CMANBaseUnit::GetBestUpgradeType", "Unit id %d outside 0..%d skipped",
                   candidate, manunit::kUnitIds - 1);
            continue;
        }
        const TF_RTSUnit* entry = TableEntry(candidate);
        if (!entry || entry->idtipo != GetUnitType()) continue;
        if (entry->value > bestPotential) {
            best = candidate;
            bestPotential = entry->value;
        }
    }
    return best;
}

// Returns 0 if the unit already has that type, -1 if the new type has no table entry, and 1 after
// a change. Life, experience, morale, cargo and the hero record carry over; the oil use follows
// the new type.
int CMANBaseUnit::ChangeUnitType(int unitId, bool reloadModel, const std::vector<float>& /*placement*/) {
    if (unitId == m_typeId) return 0;
    if (!manunit::IsValidUnitId(unitId) || !TableEntry(unitId)) {
        ZR_LOG(LOG_LEVEL_ERROR, "CMANBaseUnit::ChangeUnitType", "Unit %d cannot become unit %d: no table entry",
               m_typeId, unitId);
        return -1;
    }
    m_typeId = unitId;
    m_objectType = MAN_OBJECT_UNIT;
    BindRecord();
    SetServiceState(SERVICE_NONE);
    m_upgradeTarget = -1;
    m_serviceTerritory = nullptr;
    if (reloadModel && HasModel()) {
        IMANModelHost* host = GetMANModelHost();
        // Position and rotation are read from the old instance, so they have to be saved before it
        // is deleted.
        const vector3<float> position = GetPosition();
        const _TQUATERNION rotation = GetWorldRotation();
        host->DeleteInstance(m_modelInstance);
        m_modelInstance = -1;
        // The record is already the new one here, so these are the textures of the new type's
        // nation.
        host->SelectNationTextures(GetNation());
        host->OpenUnitModelPack();
        m_modelInstance = CreateModelInstance(m_modelNumber);
        host->CloseUnitModelPack();
        if (HasModel()) {
            host->SetPosition(m_modelInstance, position);
            host->SetRotation(m_modelInstance, rotation);
            host->MarkTransformStale(m_modelInstance);
            // The new instance has to be fitted again because its mesh differs in size. The extra
            // factor below multiplies the fitted scale: a fitted 0.02 becomes 0.04 for model 15.
            FitToBox(host->GetModelWorldBox(m_modelInstance));
            float factor = 1.0f;
            if (m_modelNumber == 15 || m_modelNumber == 31 || m_modelNumber == 130 || m_modelNumber == 215) factor = 2.0f;
            if (m_modelNumber == 32) factor = 1.2f;
            if (factor != 1.0f) SetScale(GetModelScale() * factor);
        }
    }
    return 1;
}

// ---- Transport --------------------------------------------------------------------------------------

bool CMANBaseUnit::AddTransportedArmy(const std::weak_ptr<CMANArmy>& army, bool recordOrigin) {
    // All checks come before the first change, so a refusal leaves both the unit and the army as
    // they were.
    if (!IsTransport() || !CanLoadMoreArmies()) return false;
    if (!CanTransport(army)) return false;
    const std::shared_ptr<CMANArmy> locked = army.lock();
    if (!locked) return false;
    m_transportedArmies.push_back(army);
    locked->NoteBoarded();
    LinkCarrier(*locked, this);
    // The boarding territory is overwritten only on request and only if the army stands in one;
    // otherwise the earlier value stays.
    if (recordOrigin && locked->GetTerritId() >= 0) m_originTerritory = locked->GetTerritId();
    const int type = GetUnitType();
    // The advisor speaks only when a spy of the player's own faction boards a Vorodan or a
    // general.
    if (locked->IsSpy() && (type == MAN_TYPE_MAN_VORODAN || type == MAN_TYPE_INFANTRY_GENERAL) &&
        CMANFactionManager::IsCreated() &&
        CMANFactionManager::GetInstancePtr()->GetPlayerFactionIndex() == locked->GetNation()) {
        GetMANModelHost()->QueueAdvisorText(kAdvisorCarriesSpyText, 1, 1, 1);
    }
    return true;
}

// Only this unit's list changes; the army's own link to its carrier is not touched here.
bool CMANBaseUnit::RemoveTransportedArmy(const std::weak_ptr<CMANArmy>& army) {
    const std::shared_ptr<CMANArmy> locked = army.lock();
    if (!locked) return false;
    for (auto& entry : m_transportedArmies) {
        if (entry.lock() != locked) continue;
        // The last entry fills the gap, which avoids shifting the rest but changes the order of
        // the list. Entries whose army has died lock to null and can't match.
        entry = m_transportedArmies.back();
        m_transportedArmies.pop_back();
        return true;
    }
    return false;
}

const std::vector<std::weak_ptr<CMANArmy>>& CMANBaseUnit::GetTransportedArmies() const { return m_transportedArmies; }
std::vector<std::weak_ptr<CMANArmy>>& CMANBaseUnit::GetTransportedArmies() { return m_transportedArmies; }

// Counts list entries, including any whose army has since died, and doesn't look at the army
// itself.
bool CMANBaseUnit::CanTransport(const std::weak_ptr<CMANArmy>&) const {
    return static_cast<int>(m_transportedArmies.size()) < GetTransportCapacity();
}

bool CMANBaseUnit::IsTransport() const { return GetTransportCapacity() > 0; }

bool CMANBaseUnit::CanLoadMoreArmies() const {
    // IsTransport is tested first, so the capacity is known to be positive before it is converted
    // to an unsigned number.
    return IsTransport() && m_transportedArmies.size() < static_cast<std::size_t>(GetTransportCapacity());
}

bool CMANBaseUnit::HasTransportedArmies() const { return !m_transportedArmies.empty(); }

// ---- Model --------------------------------------------------------------------------------------------

int CMANBaseUnit::CreateModelInstance(int modelNumber) {
    IMANModelHost* host = GetMANModelHost();
    char name[96];
    auto candidate = [&](const char* suffix) {
        // Numbers are padded to four digits, so model 15 with suffix b is unit0015b.e3d. The
        // buffer is reused for each candidate, hence the string copy returned.
        std::snprintf(name, sizeof(name), "RTS\\Models\\Units\\unit%04d%s.e3d", modelNumber, suffix);
        return std::string(name);
    };
    std::string file;
    const char* const testSuffixes[] = {"d", "c", "b"};
    const char* const plainSuffixes[] = {"b"};
    // The first existing file in the listed order wins: d, c, b with the test switch on, otherwise
    // b alone.
    if (TestSwitchOn()) {
        for (const char* suffix : testSuffixes)
            if (file.empty() && host->FileExists(candidate(suffix))) file = candidate(suffix);
    } else {
        for (const char* suffix : plainSuffixes)
            if (file.empty() && host->FileExists(candidate(suffix))) file = candidate(suffix);
    }
    // The name without a suffix is the last resort and is used without checking that it exists; a
    // failure shows only in the result of LoadModel.
    if (file.empty()) file = candidate("");
    const int previous = host->GetTextureReduction();
    // Raises the texture reduction to at least 2 for this load alone: 0 becomes 2 and 3 stays 3.
    // The setting is global to the host, so the previous value is put back afterwards.
    host->SetTextureReduction(std::max(previous, 2));
    const char* textures = host->UseLowResolutionTextures() ? "RTS\\Textures\\Units_Low\\" : "RTS\\Textures\\Units\\";
    const int instance = host->LoadModel(file, textures, 2);
    host->SetTextureReduction(previous);
    return instance;
}

// Overwrites the handle without deleting a previous instance, so ReleaseModel has to come first if
// one is held.
void CMANBaseUnit::LoadModel() { m_modelInstance = CreateModelInstance(m_modelNumber); }

// Resetting the handle makes a second call harmless and keeps the base destructor from deleting
// the instance again.
void CMANBaseUnit::ReleaseModel() {
    if (m_modelInstance == -1) return;
    GetMANModelHost()->DeleteInstance(m_modelInstance);
    m_modelInstance = -1;
}

// Builds the box from table dimensions with its base at height 0. The x and z values are half
// extents and y is the full height: dimx 300 gives x from -3 to 3, and dimy 100 gives a height of
// 2. Aerial units keep only 30 percent of their z extent. Corners 0 to 3 are the top and 4 to 7
// the bottom beneath them, an order other code may index by.
void CMANBaseUnit::InitBoxes() {
    const float a = m_unitRecord ? m_unitRecord->dimx * 0.01f : 0.0f;
    const float b = m_unitRecord ? m_unitRecord->dimy * 0.02f : 0.0f;
    float c = m_unitRecord ? m_unitRecord->dimz * 0.01f : 0.0f;
    if (GetUnitClass() == MAN_UNIT_CLASS_AERIAL) c *= 0.3f;
    const vector3<float> corners[8] = {{a, b, c},  {a, b, -c},  {-a, b, -c}, {-a, b, c},
                                       {a, 0, c},  {a, 0, -c},  {-a, 0, -c}, {-a, 0, c}};
    for (int i = 0; i < 8; ++i) m_worldBox.corner[i] = corners[i];
    m_localBox = m_worldBox;
}

void CMANBaseUnit::UpdateWorldBox() {
    if (!HasModel()) return;
    IMANModelHost* host = GetMANModelHost();
    const T_Matrix44 world = host->GetWorldMatrix(m_modelInstance);
    const vector3<float> scale = host->GetScale(m_modelInstance);
    for (int i = 0; i < 8; ++i) {
        const vector3<float>& c = m_localBox.corner[i];
        // The local box is already in final size, while the world matrix also contains the model's
        // scale. Dividing it out first avoids scaling twice: a corner at 3 with scale 0.5 becomes
        // 6, and the matrix brings it back to 3. A zero scale skips the division.
        const vector3<float> unscaled{scale.x != 0.0f ? c.x / scale.x : c.x, scale.y != 0.0f ? c.y / scale.y : c.y,
                                      scale.z != 0.0f ? c.z / scale.z : c.z};
        m_worldBox.corner[i] = matrix_ops::TransformCoord(unscaled, world);
    }
}

void CMANBaseUnit::SetHeading(float angle) {
    StoreHeading(angle);
    if (!HasModel()) return;
    // The upright direction is taken from the current position, so this replaces any tilt that
    // settling on the ground had given the model.
    const vector3<float> u = Normalised(GetPosition());
    GetMANModelHost()->SetRotation(m_modelInstance, StandingRotation(u, GetHeading()));
    UpdateWorldBox();
}

void CMANBaseUnit::AlignToPlane(const vector3<float>& p1, const vector3<float>& p2, const vector3<float>& p3) {
    if (!HasModel()) return;
    // The normal's sign depends on the order of the three points, so it may point into the globe;
    // the angle test further down flips it if it lies more than a quarter turn from the outward
    // direction. Callers therefore needn't care about the order.
    vector3<float> n = Cross(p2 - p1, p3 - p1);
    // Points on one line (a unit without footprint) give no plane: the model keeps its rotation.
    if (!n.SafeNormalize()) return;
    const vector3<float> position = Normalised(GetPosition());
    if (ClampedAcos(Dot(n, position)) > 1.5707964f) n = n * -1.0f;
    GetMANModelHost()->SetRotation(m_modelInstance, StandingRotation(n, m_heading));
}

// Returns the distance from the origin to where the ray meets the globe. A miss, or a hit
// practically at the origin, gives the globe's nominal radius instead of zero.
float CMANBaseUnit::GetSurfaceRadius(const T_Ray& ray) const {
    vector3<float> hit{};
    if (!GetMANModelHost()->CastRayAtGlobe(ray, hit)) hit = {};
    const float length = hit.Length();
    return length < 0.00001f ? GlobeRadius() : length;
}

void CMANBaseUnit::SettleOnSurface() {
    if (!HasModel() || !m_unitRecord) return;
    IMANModelHost* host = GetMANModelHost();
    const T_Matrix44 world = host->GetWorldMatrix(m_modelInstance);
    // The model's axes are normalised because the world matrix also carries its scale, which would
    // otherwise shrink the footprint.
    const vector3<float> up = Normalised(Row(world, 1));
    const vector3<float> f = Normalised(Row(world, 2)) * (m_unitRecord->sdimz * 0.008f);
    const vector3<float> r = Normalised(Row(world, 0)) * (m_unitRecord->sdimx * 0.008f);
    // The probes start half a unit above the position, so the rays downwards begin over the ground
    // even on a slope.
    const vector3<float> p = GetPosition() + up * 0.5f;
    vector3<float> corner[4] = {p + f - r, p - f - r, p + f + r, p - f + r};
    const vector3<float> down = up * -1.0f;
    for (auto& c : corner) {
        const float s = GetSurfaceRadius(T_Ray{down, c});
        // Drops each corner by its height over the surface: a corner 13.0 from the origin over
        // ground at 12.6 moves down by 0.4.
        c = c + down * (c.Length() - s);
    }
    int m = 0;
    for (int i = 1; i < 4; ++i)
        if (corner[i].y > corner[m].y) m = i;
    // Neighbours in the order C0..C3; the diagonals are C0/C3 and C1/C2.
    static constexpr int kNeighbours[4][2] = {{1, 2}, {0, 3}, {0, 3}, {1, 2}};
    const int n0 = kNeighbours[m][0];
    const int n1 = kNeighbours[m][1];
    const int s = corner[n1].y > corner[n0].y ? n1 : n0;
    // The plane runs through the unit's position, the corner with the greatest world y and the
    // higher of that corner's two neighbours.
    AlignToPlane(GetPosition(), corner[m], corner[s]);

    const _TQUATERNION rotation = host->GetRotation(m_modelInstance);
    const vector3<float> f2 = Normalised(Rotate(rotation, {0.0f, 0.0f, 1.0f})) * (m_unitRecord->sdimz * 0.008f);
    const vector3<float> r2 = Normalised(Rotate(rotation, {1.0f, 0.0f, 0.0f})) * (m_unitRecord->sdimx * 0.008f);
    const vector3<float> centre = GetPosition();
    const vector3<float> q[4] = {centre + f2 - r2, centre + f2 + r2, centre - f2 - r2, centre - f2 + r2};
    int remembered = -1;
    for (int i = 0; i < 4; ++i) {
        if (i == m || i == s) continue;
        if (GetSurfaceRadius(T_Ray{down, q[i]}) > q[i].Length()) remembered = i;
    }
    if (remembered >= 0) AlignToPlane(corner[remembered], corner[m], corner[s]);
}

// Picks one uniform scale that keeps the footprint within both limits, so proportions are
// preserved. Width 2 and length 4 allow 0.02809 and 0.02686, and the smaller is used. The result
// replaces the current scale instead of multiplying it, so the box has to be measured at scale 1.
void CMANBaseUnit::FitToBox(const T_BBox8& box) {
    const float width = (box.corner[2] - box.corner[1]).Length();
    const float length = (box.corner[2] - box.corner[3]).Length();
    if (width <= 0.0f && length <= 0.0f) {
        ZR_LOG(LOG_LEVEL_WARNING, "CMANBaseUnit::FitToBox", "Unit %d: empty model box, scale kept", m_typeId);
        return;
    }
    // If one side is zero, the other alone decides, which avoids dividing by zero.
    float s = width > 0.0f ? 0.056181f / width : 0.107438f / length;
    if (length > 0.0f) s = std::min(s, 0.107438f / length);
    SetScale({s, s, s});
}

void CMANBaseUnit::SavePosition() {}
void CMANBaseUnit::RestorePosition() {}
int CMANBaseUnit::GetMoveRange() const { return 1; }

void CMANBaseUnit::SetVisible(bool show) {
    if (HasModel()) GetMANModelHost()->SetVisible(m_modelInstance, show);
}

// The qualified call runs this class's own SetVisible even on a derived unit.
void CMANBaseUnit::ShowModel(bool show) { CMANBaseUnit::SetVisible(show); }

// With a model the host's live position counts; the stored one is only the fallback.
vector3<float> CMANBaseUnit::GetPosition() const {
    if (!HasModel()) return m_position;
    return GetMANModelHost()->GetWorldPosition(m_modelInstance);
}

// If the army no longer exists, nation -1 is passed, which leads to the quarter-turn heading.
float CMANBaseUnit::GetFacingForArmy(const std::weak_ptr<CMANArmy>& army) const {
    const std::shared_ptr<CMANArmy> locked = army.lock();
    return GetRestHeading(locked ? locked->GetNation() : -1);
}

// Nations 0 to 2 rest at three quarters of a turn and all others at one quarter, so the two groups
// face opposite ways.
float CMANBaseUnit::GetRestHeading(int nation) const { return nation >= 0 && nation <= 2 ? 4.712389f : 1.5707964f; }

void CMANBaseUnit::PlayIdleAnimation() {}
void CMANBaseUnit::PlayMoveAnimation() {}

vector3<float> CMANBaseUnit::GetModelScale() const {
    if (!HasModel()) return {1.0f, 1.0f, 1.0f};
    return GetMANModelHost()->GetScale(m_modelInstance);
}

std::array<float, 6> CMANBaseUnit::GetModelBounds() const {
    if (!HasModel()) return {};
    return GetMANModelHost()->GetNodeBounds(m_modelInstance);
}

// ---- Kinds -------------------------------------------------------------------------------------------

void CMANVehicleUnit::LoadModel() {
    CMANBaseUnit::LoadModel();
    if (!HasModel()) return;
    IMANModelHost* host = GetMANModelHost();
    // The model is moved to the origin and marked stale before it is measured, so the box reflects
    // this pose when the scale is fitted.
    host->SetPosition(m_modelInstance, {});
    host->MarkTransformStale(m_modelInstance);
    InitBoxes();
    FitToBox(host->GetModelWorldBox(m_modelInstance));
}

// ---- Saved layout -------------------------------------------------------------------------------------

void CBBox8DataDescriptor::Serialize(const T_BBox8& value, CSerializer& archive) const {
    CVector3fDataDescriptor coding;
    // The eight corners go out in index order with no count, so reading has to take exactly eight
    // in the same order.
    for (const auto& corner : value.corner) coding.Serialize(corner, archive);
}

void CBBox8DataDescriptor::Unserialize(T_BBox8& value, CSerializer& archive) const {
    CVector3fDataDescriptor coding;
    for (auto& corner : value.corner) coding.Unserialize(corner, archive);
}

// ---- Unit and character descriptions ----------------------------------------------------------------

void DelayedTransportAssignation::operator()() const {
    std::shared_ptr<CMANArmy> army;
    // A missing army manager is treated like an unknown army: it is logged and the unit simply
    // goes without it.
    if (CMANArmyManager::IsCreated()) army = CMANArmyManager::GetInstancePtr()->GetArmyPtr(armyId).lock();
    if (!army) {
        ZR_LOG(LOG_LEVEL_WARNING, "DelayedTransportAssignation", "Carried army %d not found", armyId);
        return;
    }
    // The saved boarding territory (member 6) was read already and stays as saved.
    if (unit != nullptr && !unit->AddTransportedArmy(army, false))
        ZR_LOG(LOG_LEVEL_WARNING, "DelayedTransportAssignation", "Unit refuses carried army %d", armyId);
}

void TransportedArmiesSerialization::Serialize(const CMANBaseUnit& unit, CSerializer& archive) const {
    // An entry whose army died is left out: there is no id to save for it.
    std::vector<std::uint32_t> ids;
    for (const auto& entry : unit.m_transportedArmies)
        if (const std::shared_ptr<CMANArmy> army = entry.lock()) ids.push_back(static_cast<std::uint32_t>(army->GetIdArmy()));
    // The count is taken after dead entries are filtered out, so it matches the ids that follow:
    // three entries with one dead army write 2 and then two ids.
    archive.WriteValue(static_cast<std::uint32_t>(ids.size()), kMaxCode);
    for (std::uint32_t id : ids) archive.WriteValue(id, kMaxCode);
}

void TransportedArmiesSerialization::Unserialize(CMANBaseUnit& unit, CSerializer& archive) const {
    std::uint32_t count = 0;
    if (!archive.ReadValue(count, kMaxCode)) return;
    // The bound is checked before the loop, so a damaged count can't queue a huge number of
    // actions. A count equal to the limit passes, whereas an id has to be below it.
    if (count > static_cast<std::uint32_t>(kMaxCarried)) {
        archive.Fail("a unit saves more carried armies than armies exist");
        return;
    }
    // The list itself stays untouched: the armies are attached once the whole stream is read.
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint32_t id = 0;
        if (!archive.ReadValue(id, kMaxCode)) return;
        if (id >= static_cast<std::uint32_t>(kMaxCarried)) {
            archive.Fail("a carried army id outside 0..1999");
            return;
        }
        // The action keeps a plain pointer to the unit, so the unit has to stay alive at the same
        // address until the deferred actions run.
        archive.AddDeferredAction(DelayedTransportAssignation{&unit, static_cast<int>(id)});
    }
}

ZR_CLASS_DESCRIPTION(CMANCharacterExtension) {
    SetClassName("CMANCharacterExtension");
    // The order of these calls is the order of the saved members, so moving or inserting one
    // changes the layout.
    AddMember(&CMANCharacterExtension::m_isCharacter);
    AddMember(&CMANCharacterExtension::m_name);
    AddMember(&CMANCharacterExtension::m_characterType);
    AddMember(&CMANCharacterExtension::m_bonus);
    AddMember(&CMANCharacterExtension::m_flags);
    AddMember(&CMANCharacterExtension::m_pictureNumber);
    // A returned text rejects the loaded record and null accepts it.
    AddMemberDescriptor(std::make_unique<CLoadCheck<CMANCharacterExtension>>([](const CMANCharacterExtension& record) {
        const int type = static_cast<int>(record.m_characterType);
        return type < MAN_CHARACTER_NONE || type > MAN_CHARACTER_OTHER ? "a character type outside 0..3" : nullptr;
    }));
}

ZR_CLASS_DESCRIPTION(TV_MAN_Unit) {
    SetClassName("TV_MAN_Unit");
    SetTypeName("struct TV_MAN_Unit");
    AddMember(&TV_MAN_Unit::experience);
    AddMember(&TV_MAN_Unit::life);
    AddMember(&TV_MAN_Unit::morale);
    // The consumption is saved as a value of its own, so a loaded unit takes it from the save and
    // not from the current oil setting.
    AddMember(&TV_MAN_Unit::petroleumConsumption);
    AddMember(&TV_MAN_Unit::unitType);
}

// Every unit class answers with this description; the unit's type travels in its army's key.
ZR_CLASS_DESCRIPTION(CMANBaseUnit) {
    SetClassName("CMANBaseUnit");
    AddMember(&CMANBaseUnit::m_vitals);
    // Reading this member only queues the armies, so the unit's cargo list isn't filled while the
    // members after it are read.
    AddMemberDescriptor(std::make_unique<TransportedArmiesSerialization>());
    AddMember(&CMANBaseUnit::m_characterUnit);
    AddMember(&CMANBaseUnit::m_serviceState);
    AddMember(&CMANBaseUnit::m_character);
    AddMember(&CMANBaseUnit::m_originTerritory);
    // The explicit return type is needed because the lambda returns both string literals and
    // nullptr, from which no single type can be deduced. A territory of -1 or 600 passes, while
    // 601 is rejected.
    AddMemberDescriptor(std::make_unique<CLoadCheck<CMANBaseUnit>>([](const CMANBaseUnit& unit) -> const char* {
        if (unit.m_serviceState < CMANBaseUnit::SERVICE_NONE || unit.m_serviceState > CMANBaseUnit::SERVICE_UPGRADE) return "a unit state outside 0..2";
        if (unit.m_originTerritory < -1 || unit.m_originTerritory > kLastTerritoryId)
            return "a unit's boarding territory outside -1..600";
        return nullptr;
    }));
}
