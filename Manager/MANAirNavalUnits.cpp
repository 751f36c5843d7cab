// Aircraft, bomb and ship units: model sizing and placement, and what each carries.
#include <cmath>

#include "Comun/Geometry.h"
#include "Manager/MANArmy.h"
#include "Manager/MANUnit.h"
#include "Manager/UnitRotation.h"

namespace {

using unitrotation::Multiply;

vector3<float> Normalised(vector3<float> v) {
    v.SafeNormalize();
    return v;
}

// Fitted to its box, then the scale multiplied by the factor.
void SizeModel(CMANBaseUnit& unit, float factor) {
    // The model is moved to the origin and its transform marked stale before it is measured, so
    // the box does not depend on where it stood. The factor is applied to the scale that FitToBox
    // leaves behind, so the fitting must come first.
    IMANModelHost* host = GetMANModelHost();
    const int instance = unit.GetModelInstance();
    host->SetPosition(instance, {});
    host->MarkTransformStale(instance);
    unit.InitBoxes();
    unit.FitToBox(host->GetModelWorldBox(instance));
    host->SetScale(instance, unit.GetModelScale() * factor);
}

}  // namespace

// --- Aircraft ---------------------------------------------------------------------------------------

void CMANAirUnit::SettleOnSurface() {
    if (!HasModel()) return;
    GetMANModelHost()->SetRotation(m_modelInstance, StandingRotation(m_upVector, GetHeading()));
}

// One infantry unit is enough for the army to qualify, even if the rest cannot fly;
// CMANAirArmy::EmbarkArmy then splits off an infantry unit when there are several units.
bool CMANAirUnit::CanTransport(const std::weak_ptr<CMANArmy>& army) const {
    if (GetUnitType() != MAN_TYPE_AERIAL_TRANSPORT) return false;
    if (static_cast<int>(GetTransportedArmies().size()) >= GetTransportCapacity()) return false;
    const std::shared_ptr<CMANArmy> locked = army.lock();
    if (!locked) return false;
    for (const auto& unit : locked->GetUnits())
        if (unit->GetUnitClass() == MAN_UNIT_CLASS_INFANTRY) return true;
    return false;
}

int CMANAirUnit::GetMoveRange() const {
    const int type = GetUnitType();
    return type == MAN_TYPE_BOMBER_TACTICAL || type == MAN_TYPE_BOMBER_LEVEL || type == MAN_TYPE_AERIAL_TRANSPORT ? 4 : 2;
}

float CMANAirUnit::GetSizeFactor(int unitType, int modelNumber) {
    // The model number corrects the base factor: a fighter with model 271 gets 2 * 1.25 = 2.5,
    // another aircraft with model 292 gets 4 * 3.5 = 14.
    float factor = unitType == MAN_TYPE_FIGHTER ? 2.0f : 4.0f;
    if (modelNumber == 172) factor *= 1.2f;
    else if (modelNumber == 271) factor *= 1.25f;
    else if (modelNumber == 292) factor *= 3.5f;
    return factor;
}

void CMANAirUnit::LoadModel() {
    CMANBaseUnit::LoadModel();
    // Without a model there is nothing to measure, so sizing is left out when loading gave none.
    if (HasModel()) SizeModel(*this, GetSizeFactor(GetUnitType(), GetModelNumber()));
}

// --- Bombs ------------------------------------------------------------------------------------------

bool CMANBombUnit::CanTransport(const std::weak_ptr<CMANArmy>&) const { return false; }

float CMANBombUnit::GetSizeFactor(int unitType) {
    if (unitType == MAN_TYPE_V2_BOMB) return 1.2f;
    if (unitType == MAN_TYPE_ATOMIC_BOMB) return 0.8f;
    return 1.5f;
}

void CMANBombUnit::LoadModel() {
    CMANBaseUnit::LoadModel();
    if (HasModel()) SizeModel(*this, GetSizeFactor(GetUnitType()));
}

// --- Ships ------------------------------------------------------------------------------------------

bool CMANNavalUnit::CanTransport(const std::weak_ptr<CMANArmy>& army) const {
    const std::shared_ptr<CMANArmy> locked = army.lock();
    // Fleets are never carried. Bombs and ordinary land armies need a troopship, air armies an
    // aircraft carrier, and spies, heroes or a lone general fit a submarine as well. The base
    // class check must also agree.
    if (!locked || locked->IsNavalArmy()) return false;
    const int type = GetUnitType();
    bool fits = false;
    if (locked->IsBombArmy()) fits = type == MAN_TYPE_TROOPSHIP;
    else if (locked->IsAirArmy()) fits = type == MAN_TYPE_AIRCRAFT_CARRIER;
    else if (locked->IsSpyOrVorodanOrGeneral()) fits = type == MAN_TYPE_SUBMARINE || type == MAN_TYPE_TROOPSHIP;
    else fits = type == MAN_TYPE_TROOPSHIP;
    return fits && CMANBaseUnit::CanTransport(army);
}

void CMANNavalUnit::LoadModel() {
    CMANBaseUnit::LoadModel();
    if (!HasModel()) return;
    IMANModelHost* host = GetMANModelHost();
    host->SetPosition(m_modelInstance, {});
    host->MarkTransformStale(m_modelInstance);
    InitBoxes();
    UpdateWorldBox();
    // Ships keep their table size: no fitting to the box.
    host->SetScale(m_modelInstance, {0.001f, 0.001f, 0.001f});
}

void CMANNavalUnit::SettleOnSurface() {
    if (!HasModel()) return;
    IMANModelHost* host = GetMANModelHost();
    m_placementYaw = VectorAngleY(m_upVector);
    // The clamp keeps rounding from pushing the value past 1, where acos would return NaN.
    m_placementPitch = std::acos(std::fmax(-1.0f, std::fmin(1.0f, m_upVector.y)));
    host->SetRotation(m_modelInstance, StandingRotation(m_upVector, GetHeading()));
    if (m_snapDisabled) return;
    const vector3<float> position = host->GetWorldPosition(m_modelInstance);
    // The ray starts one unit further out than the ship and runs towards the globe centre. On a
    // hit the hull is set kHullLift above the surface; on a miss the ship keeps its position.
    const vector3<float> out = Normalised(position - GlobeCentre());
    vector3<float> hit;
    if (host->CastRayAtGlobe(T_Ray{out * -1.0f, position + out}, hit)) host->SetPosition(m_modelInstance, hit + out * kHullLift);
}

// The order matters: SettleOnSurface reads the position and heading set before it and overwrites
// the rotation, so the extra rotation is multiplied in afterwards. m_position is read back last
// because settling may have moved the ship.
void CMANNavalUnit::PlaceOnGlobeTilted(const vector3<float>& point, float heading, const _TQUATERNION& extraRotation) {
    const vector3<float> d = point - GlobeCentre();
    const float r = d.Length();
    // A point exactly at the globe centre has no outward direction, so the y axis is used instead.
    SetUpVector(r > 0.0f ? d * (1.0f / r) : vector3<float>{0.0f, 1.0f, 0.0f});
    if (!HasModel()) {
        m_position = point;
        return;
    }
    IMANModelHost* host = GetMANModelHost();
    host->SetPosition(m_modelInstance, point);
    SetHeading(heading);
    SettleOnSurface();
    host->SetRotation(m_modelInstance, Multiply(host->GetRotation(m_modelInstance), extraRotation));
    UpdateWorldBox();
    m_position = host->GetWorldPosition(m_modelInstance);
}

// The muzzle is the model's cannon sub-object lifted 0.01 away from the globe centre; a model
// without that sub-object fires from its own position.
vector3<float> CMANNavalUnit::GetCannonPoint(const char* subObject) const {
    // The unit's own position is the starting value and remains when the host does not fill in
    // another.
    vector3<float> point = GetPosition();
    if (HasModel()) GetMANModelHost()->GetSubObjectWorldPosition(m_modelInstance, subObject, point);
    return point + Normalised(point - GlobeCentre()) * kMuzzleLift;
}

vector3<float> CMANNavalUnit::GetCannonPoint0() const { return GetCannonPoint(kCannon0); }
vector3<float> CMANNavalUnit::GetCannonPoint1() const { return GetCannonPoint(kCannon1); }
