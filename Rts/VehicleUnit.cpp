#include "Rts/VehicleUnit.h"

#include <algorithm>
#include <cmath>

#include "Comun/FixedDataManager.h"
#include "Engine/Scene/DynamicObject.h"
#include "Rts/InfantryUnit.h"
#include "Rts/ModelMasters.h"
#include "Rts/ObjectManager.h"
#include "Rts/UnitStatus.h"
#include "Services/Log.h"

using namespace vehicleparts;

C_RTSVehicleUnit::C_RTSVehicleUnit() : C_RTSTerrainUnit(UNIT_CLASS_VEHICLE) {}

C_RTSVehicleUnit::C_RTSVehicleUnit(int unitClass) : C_RTSTerrainUnit(unitClass) {}

C_RTSVehicleUnit::~C_RTSVehicleUnit() = default;

bool C_RTSVehicleUnit::ModelsLoaded() const {
    return m_model && RTSObjectManager::IsCreated() && RTSObjectManager::GetInstancePtr()->IsDetailEnabled(0);
}

bool C_RTSVehicleUnit::HasGunnerDummies() const {
    if (!m_model) return false;
    for (const char* dummy : kGunnerDummies)
        if (m_model->FindChild(dummy)) return true;
    return false;
}

bool C_RTSVehicleUnit::HasGunnerSeats() const {
    return GetPart(GUNNER01_SEAT) || GetPart(GUNNER00_SEAT) || GetPart(GUNNER02_SEAT);
}

// ---- Life cycle

bool C_RTSVehicleUnit::Init(int id, int model, TF_RTSUnit* record, const vector3<float>& position,
                            const T_UnitInitValues& values, CDynamicObject* master) {
    hullReady = false;
    if (!C_RTSTerrainUnit::Init(id, model, record, position, values, master)) return false;
    // The terrain unit kept the root and the chassis; the vehicle names all its parts.
    m_parts.assign(kPartCount, nullptr);
    m_parts[ROOT] = m_model.get();
    m_partAngles.assign(kPartCount, vector3<float>{});
    wheelPairs = ClampWheelPairs(record->nruedas);
    typeData = nullptr;
    contactKind = 0;
    if (RTSObjectManager::IsCreated()) {
        if (T_UnitMaster* unitMaster = RTSObjectManager::GetInstancePtr()->GetUnitMaster(model)) {
            typeData = &unitMaster->vehicle;
            contactKind = unitMaster->placementKind;
        }
    }
    if (ModelsLoaded()) LookUpParts();
    m_presentParts.clear();
    for (int i = 0; i < kPartCount; ++i)
        if (m_parts[static_cast<std::size_t>(i)]) m_presentParts.push_back(i);
    FillTypeData();
    wheelSpin.assign(static_cast<std::size_t>(wheelPairs) * 2, 0.0f);
    steeringYaw[0] = steeringYaw[1] = 0.0f;

    // The base placed the model at the heading already; the part angle records it.
    m_partAngles[ROOT].y = m_heading;
    UpdateOrientation();
    UpdateBoundingBox();
    if (ModelsLoaded()) SetOnMap(true);
    yaw = previousYaw = wantedHeading = m_heading;

    reversing = false;
    slopeAxis = accelPitchAxis = recoilAxis = vector3<float>{1.0f, 0.0f, 0.0f};
    slopeAngle = accelPitch = accelPitchTarget = accelPitchRate = 0.0f;
    recoilAngle = recoilTarget = recoilRate = 0.0f;
    slopeRotation = accelPitchRotation = recoilRotation = chassisRotation = _TQUATERNION{};
    steeringAngle = steeringRate = 0.0f;
    waterRock[0] = waterRock[1] = 0.0f;
    waterBlendTime = 0.0f;
    orientationSmoothing = 1.0f;
    heightSmoothing = 20.0f;
    frontEdgeKept = false;

    const bool weaponsBuilt = CreateWeaponControls();
    barrelTurn = 0;
    exhaustEffect[0] = exhaustEffect[1] = -1;
    engineSound = -1;
    engineSoundTime = 0;

    trenchObject = -1;
    entrenchState = 3;
    // Upright at the heading, as the base placed the model.
    hullOrientation.FromAxisAngle(vector3<float>{0.0f, 1.0f, 0.0f}, m_heading);
    hullTargetOrientation = hullOrientation;
    hullReady = true;
    orientationBlendTime = 0.0f;
    moved = false;
    targetHeight = m_position.y;
    FollowTerrain(true);
    SmoothHull();
    leftTrackMesh = rightTrackMesh = nullptr;
    trackScroll[0] = trackScroll[1] = 0.0f;
    CreateDustEmitters();
    dustRunning = false;
    return weaponsBuilt;
}

void C_RTSVehicleUnit::LookUpParts() {
    for (int i = 1; i < kPartCount; ++i) {
        if (!IsUsedPart(i, wheelPairs)) continue;
        m_parts[static_cast<std::size_t>(i)] = m_model->FindChild(kPartNames[static_cast<std::size_t>(i)]);
    }
}

void C_RTSVehicleUnit::FillTypeData() {
    T_VehicleTypeData& data = typeData ? *typeData : ownTypeData;
    if (data.crewCount == 0) {
        int crew = 0;
        for (int seat : kCrewSeats)
            if (GetPart(seat)) ++crew;
        data.crewCount = crew;
    }
    if (wheelPairs == 0 || !data.wheelRadii.empty()) return;
    for (int i = 0; i < wheelPairs; ++i) {
        CDynamicObject* left = GetPart(LEFT_WHEEL + i);
        CDynamicObject* right = GetPart(RIGHT_WHEEL + i);
        if (left && right) {
            data.leftWheels.push_back(left->GetAffineParts().t);
            data.rightWheels.push_back(right->GetAffineParts().t);
            vector3<float> boxMax, boxMin;
            left->GetBoundingBox(boxMax, boxMin);
            const float radius = (boxMax.y - boxMin.y) * 0.5f;
            // A wheel without size would divide the spin by zero.
            data.wheelRadii.push_back(std::isfinite(radius) && radius > 1e-3f ? radius : 1.0f);
        } else {
            ZR_LOG(LOG_LEVEL_NORMAL, "C_RTSVehicleUnit::Init",
                   "Failed to load model wheels. Check model %d. Maybe low lods have been forced?", m_modelNumber);
            data.leftWheels.push_back(vector3<float>{});
            data.rightWheels.push_back(vector3<float>{});
            data.wheelRadii.push_back(1.0f);
        }
    }
}

bool C_RTSVehicleUnit::Release() {
    C_RTSTerrainUnit::Release();
    ReleaseWeaponControls();
    ReleaseEffects();
    DeleteDecorationUnits();
    if (trenchObject >= 0) RemoveTrench();
    return true;
}

void C_RTSVehicleUnit::Show(bool show) {
    C_RTSBaseUnit::Show(show);
    if (commanderFigure && (!show || (!IsDestroyed() && commanderState != 0))) commanderFigure->Show(show);
    for (auto& gunner : aaGunnerFigure)
        if (gunner) gunner->Show(show);
    if (driverFigure) driverFigure->Show(show);
}

void C_RTSVehicleUnit::StartFlash(float red, float green, float blue, float alpha) {
    C_RTSBaseUnit::StartFlash(red, green, blue, alpha);
    if (commanderFigure) commanderFigure->StartFlash(red, green, blue, alpha);
    for (auto& gunner : aaGunnerFigure)
        if (gunner) gunner->StartFlash(red, green, blue, alpha);
    if (driverFigure) driverFigure->StartFlash(red, green, blue, alpha);
}

void C_RTSVehicleUnit::OnProjectileHit(const vector3<float>& point, const vector3<float>& direction, int extra) {
    (void)point, (void)direction, (void)extra;
    // Mixed even without debris to throw: the stream stays the same whatever the group.
    m_randomizer.Mix();
}

// ---- Figures

float C_RTSVehicleUnit::GetWeaponMaxRange(int weapon, const CRTSBaseObject* target) const {
    if (m_mec.GetNumWeapons() == 0) return 0.0f;
    const float range = C_RTSTerrainUnit::GetWeaponMaxRange(weapon, target);
    if (IsAntiaircraftType(m_unitType) && target && target->GetUnitClass() == UNIT_CLASS_AIR)
        return range * GetAntiAircraftRangeFactor();
    return range;
}

float C_RTSVehicleUnit::GetArmour() const {
    const float armour = C_RTSTerrainUnit::GetArmour();
    if (trenchObject < 0 || !m_record) return armour;
    float bonus = ReadConstant("ARMOR_BONUS_VEHICLEUNIT_ENTRENCHED", 0.25f) * m_record->blindaje;
    bonus = ApplyVorodanBonus(2, bonus);
    return armour + bonus;
}

float C_RTSVehicleUnit::GetVisionRange(const CRTSBaseObject* target) const {
    // The engage range as the base tells it (GetEngageRange asks this very operation).
    const float range = C_RTSTerrainUnit::GetVisionRange(nullptr);
    if (IsAntiaircraftType(m_unitType) && target && target->GetUnitClass() == UNIT_CLASS_AIR)
        return range * GetAntiAircraftRangeFactor();
    return range;
}

// ---- Per frame

void C_RTSVehicleUnit::Control(std::uint32_t elapsedMs) {
    frameSeconds = static_cast<float>(elapsedMs) * 0.001f;
    UpdateModelHeading();
    C_RTSTerrainUnit::Control(elapsedMs);
    FollowEffects();
    if (IsHost() || IsClient()) CorrectNetworkPosition(frameSeconds);
    ScanWithTurret();
    UpdateWaterState();
    SmoothHull();
    if (m_mec.GetNumWeapons() > 0) UpdateWeapons();
    if (IsDestroyed()) {
        if (commanderFigure && commanderFigure->IsShown()) commanderFigure->Show(false);
        return;
    }
    RockChassis();
    UpdateSuspension();
    UpdateEntrench();
    CommanderStep();
    // The ground unit's step ran the AI update already this frame.
}

void C_RTSVehicleUnit::SetPosition(const vector3<float>& point, bool snap) {
    C_RTSTerrainUnit::SetPosition(point, snap);
    // The base placed the root upright at the heading; the hull keeps its own tilt.
    if (m_model && hullReady) m_model->SetRotation(hullOrientation);
}

// ---- Crew and figures

void C_RTSVehicleUnit::CreateDecorationUnits() {}

void C_RTSVehicleUnit::UpdateDecorationUnits() {}

void C_RTSVehicleUnit::DeleteDecorationUnits() {
    for (auto* figure : {&commanderFigure, &driverFigure, &aaGunnerFigure[0], &aaGunnerFigure[1]}) {
        if (*figure) (*figure)->Release();
        figure->reset();
    }
}

void C_RTSVehicleUnit::CommanderStep() {
    if (!commanderFigure) return;
    commanderStopPos = m_position;
}

// From the parts' own places and turns up to the root, then the hull's pose: the scene's world
// matrices may not have caught up with this frame's move yet.
vector3<float> C_RTSVehicleUnit::PartWorldPosition(int part) const {
    const CDynamicObject* object = GetPart(part);
    if (!object || !m_model) return m_position;
    vector3<float> p{};
    for (; object && object != m_model.get(); object = object->GetParent()) {
        const T_AffineParts& local = object->GetAffineParts();
        p = RotateByQuaternion(local.q, p) + local.t;
    }
    return m_position + RotateByQuaternion(hullOrientation, p);
}

vector3<float> C_RTSVehicleUnit::RotateByQuaternion(const _TQUATERNION& q, const vector3<float>& v) {
    const vector3<float> u{q.x, q.y, q.z};
    const auto cross = [](const vector3<float>& a, const vector3<float>& b) {
        return vector3<float>{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    };
    const vector3<float> t = cross(u, v) * 2.0f;
    return v + t * q.w + cross(u, t);
}

vector3<float> C_RTSVehicleUnit::GetAAGunnerSeat(int seat) {
    const int part = seat == 1 ? AA_GUNNER00_SEAT : seat == 0 ? AA_GUNNER01_SEAT : -1;
    if (part < 0 || !GetPart(part)) return vector3<float>{};
    return PartWorldPosition(part);
}

T_Matrix44 C_RTSVehicleUnit::GetAAGunnerSeatTransform(int seat) {
    const int part = seat == 1 ? AA_GUNNER00_SEAT : seat == 0 ? AA_GUNNER01_SEAT : -1;
    CDynamicObject* object = part >= 0 ? GetPart(part) : nullptr;
    if (!object) object = m_model.get();
    return object ? object->GetWorldMatrix() : T_Matrix44{};
}

T_Matrix44 C_RTSVehicleUnit::GetDriverSeatTransform() {
    CDynamicObject* object = GetPart(DRIVER_SEAT);
    if (!object) object = m_model.get();
    return object ? object->GetWorldMatrix() : T_Matrix44{};
}

vector3<float> C_RTSVehicleUnit::GetDriverSeatPosition() { return PartWorldPosition(DRIVER_SEAT); }

void C_RTSVehicleUnit::PlaceFiguresAtVehicle() {
    for (auto* figure : {&aaGunnerFigure[0], &aaGunnerFigure[1], &driverFigure, &commanderFigure}) {
        if (!*figure) continue;
        (*figure)->SetPosition(m_position);
        if (CDynamicObject* model = (*figure)->GetModel()) {
            model->InvalidateTransform();
            model->UpdateTransform();
        }
    }
}
