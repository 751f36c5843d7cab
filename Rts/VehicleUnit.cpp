/*
 * Sets up a vehicle from its model's named parts, steps it each frame and runs the crew figures
 * that sit on it. Init builds the part table that later steps read through GetPart, then the hull
 * pose, weapons and effects. Control carries that state through the frame in a fixed order:
 * heading, the base's step, hull, weapons and, while the vehicle lives, suspension, entrenchment
 * and crew. The figures are infantry units owned here and not by the manager's list, so the
 * vehicle shows, flashes, moves and releases them itself. The commander follows a small state
 * machine driven by movement, enemies in range and random delays.
 */
#include "Rts/VehicleUnit.h"

#include <algorithm>
#include <cmath>

#include "Comun/FixedDataManager.h"
#include "Engine/Scene/DynamicObject.h"
#include "Rts/CrewUnits.h"
#include "Rts/InfantryUnit.h"
#include "Rts/Mapa.h"
#include "Rts/ModelMasters.h"
#include "Rts/ObjectManager.h"
#include "Rts/UnitStatus.h"
#include "Services/Log.h"

using namespace vehicleparts;

namespace {

// The hatch animation's figure clips (blend 250, rate 25).
enum : int {
    kHatchOpening = 212,
    kHatchClosing = 213,
    kHatchIdle = 214,
    kHatchLook = 215,
    kHatchBinoculars = 216,
    kHatchGiveOrders = 217,
    kHatchDuck = 220,
};
constexpr int kHatchObject = 5;  // the commander's binoculars
// In radians, 120 degrees from shut. At the rates below a hatch takes about 1.4 s to open (2.094 /
// 1.5) and 1.9 s to close (2.094 / 1.08).
constexpr float kHatchOpenAngle = 2.0943952f;
constexpr float kHatchOpenRate = 1.5f, kHatchCloseRate = 1.08f;
// Distance along the seat's up axis from the commander's seat to where his figure is placed.
constexpr float kHatchFigureLift = 1.089f;

// The nation's model of a figure's unit type: the manager's lookup, else the first row of the
// table of that nation and type; -1 when there is none.
int VehicleFigureModel(const RTSObjectManager& manager, int nation, int type) {
    // A lookup of 0 or less counts as no model and falls through to the table scan.
    const int model = manager.GetUnitModel(nation, type);
    if (model > 0) return model;
    const CFixedDataManager* table = CFixedDataManager::GetInstancePtr();
    for (int slot = 0; slot < CFixedDataManager::kUnitSlots; ++slot) {
        const TF_RTSUnit* record = table->GetUnitData(slot);
        // The infantry test belongs to the match: a row of another class with the same nation and
        // idtipo must not be taken for a figure. The first matching slot wins, and its number is
        // the model number returned.
        if (record && record->idnacion == nation && record->idclase == UNIT_CLASS_INFANTRY && record->idtipo == type)
            return slot;
    }
    return -1;
}

}  // namespace

C_RTSVehicleUnit::C_RTSVehicleUnit() : C_RTSTerrainUnit(UNIT_CLASS_VEHICLE) {}

C_RTSVehicleUnit::C_RTSVehicleUnit(int unitClass) : C_RTSTerrainUnit(unitClass) {}

C_RTSVehicleUnit::~C_RTSVehicleUnit() = default;

// The guard for code that goes on to use m_model and the manager's instance without testing them
// again, such as LookUpParts and CreateDecorationUnits.
bool C_RTSVehicleUnit::ModelsLoaded() const {
    return m_model && RTSObjectManager::IsCreated() && RTSObjectManager::GetInstancePtr()->IsDetailEnabled(0);
}

// Searches the model by name, so it does not depend on the part table. HasGunnerSeats reads that
// table and can find seats only after LookUpParts has filled it.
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
    // Until this is true again, SetPosition neither flags moved ground nor turns the model to
    // hullOrientation, which still holds the pose from before this Init.
    hullReady = false;
    if (!C_RTSTerrainUnit::Init(id, model, record, position, values, master)) return false;
    // The terrain unit kept the root and the chassis; the vehicle names all its parts.
    m_parts.assign(kPartCount, nullptr);
    // The root has no name in kPartNames, so it is entered by hand and LookUpParts starts at index
    // 1.
    m_parts[ROOT] = m_model.get();
    m_partAngles.assign(kPartCount, vector3<float>{});
    // A record with 20 pairs is cut to 15 and a negative count becomes 0, which keeps wheel
    // indices inside their runs of the part table.
    wheelPairs = ClampWheelPairs(record->nruedas);
    typeData = nullptr;
    contactKind = 0;
    // With a unit master, typeData points at the data shared by the vehicles of this model.
    // Without one it stays null and FillTypeData uses this vehicle's own copy.
    if (RTSObjectManager::IsCreated()) {
        if (T_UnitMaster* unitMaster = RTSObjectManager::GetInstancePtr()->GetUnitMaster(model)) {
            typeData = &unitMaster->vehicle;
            contactKind = unitMaster->placementKind;
        }
    }
    if (ModelsLoaded()) LookUpParts();
    // Rebuilt after the lookup as an ascending list of the indices that have an object. With no
    // parts looked up it holds at most the root.
    m_presentParts.clear();
    for (int i = 0; i < kPartCount; ++i)
        if (m_parts[static_cast<std::size_t>(i)]) m_presentParts.push_back(i);
    FillTypeData();
    // One angle for each wheel: four pairs give eight entries.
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

    // The result is only kept here. Setup runs to its end either way, and Init returns it last, so
    // a false from this point leaves a vehicle whose hull and effects are set up.
    const bool weaponsBuilt = CreateWeaponControls();
    barrelTurn = 0;
    exhaustEffect[0] = exhaustEffect[1] = -1;
    engineSound = -1;
    engineSoundTime = 0;

    // A negative value means no trench: GetArmour then adds no bonus and Release has nothing to
    // remove.
    trenchObject = -1;
    entrenchState = 3;
    // Upright at the heading, as the base placed the model.
    hullOrientation.FromAxisAngle(vector3<float>{0.0f, 1.0f, 0.0f}, m_heading);
    hullTargetOrientation = hullOrientation;
    // Set only once hullOrientation holds the placed heading, because from here on SetPosition
    // writes that orientation to the model.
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

// Needs m_model, so Init calls it only behind ModelsLoaded. Wheels beyond the vehicle's pairs are
// not searched and stay null: with four pairs, left wheels 129 to 132 are looked up and 133 to 143
// skipped.
void C_RTSVehicleUnit::LookUpParts() {
    for (int i = 1; i < kPartCount; ++i) {
        if (!IsUsedPart(i, wheelPairs)) continue;
        m_parts[static_cast<std::size_t>(i)] = m_model->FindChild(kPartNames[static_cast<std::size_t>(i)]);
    }
}

void C_RTSVehicleUnit::FillTypeData() {
    T_VehicleTypeData& data = typeData ? *typeData : ownTypeData;
    // Zero stands for "not counted yet", so a model without any of these seats is counted again
    // for each vehicle, with the same result.
    if (data.crewCount == 0) {
        int crew = 0;
        for (int seat : kCrewSeats)
            if (GetPart(seat)) ++crew;
        data.crewCount = crew;
    }
    // Filled radii mean that an earlier vehicle has measured the wheels. Appending again would add
    // a second set behind the first.
    if (wheelPairs == 0 || !data.wheelRadii.empty()) return;
    for (int i = 0; i < wheelPairs; ++i) {
        CDynamicObject* left = GetPart(LEFT_WHEEL + i);
        CDynamicObject* right = GetPart(RIGHT_WHEEL + i);
        if (left && right) {
            data.leftWheels.push_back(left->GetAffineParts().t);
            data.rightWheels.push_back(right->GetAffineParts().t);
            vector3<float> boxMax, boxMin;
            // Only the left wheel is measured, and its radius serves for the pair. A box from -0.4
            // to 0.4 in height gives 0.4.
            left->GetBoundingBox(boxMax, boxMin);
            const float radius = (boxMax.y - boxMin.y) * 0.5f;
            // A wheel without size would divide the spin by zero.
            data.wheelRadii.push_back(std::isfinite(radius) && radius > 1e-3f ? radius : 1.0f);
        } else {
            ZR_LOG(LOG_LEVEL_NORMAL, "C_RTSVehicleUnit::Init",
                   "Failed to load model wheels. Check model %d. Maybe low lods have been forced?", m_modelNumber);
            // A pair with a missing wheel still gets an entry in all three lists, so that index i
            // remains pair i for the pairs after it.
            data.leftWheels.push_back(vector3<float>{});
            data.rightWheels.push_back(vector3<float>{});
            data.wheelRadii.push_back(1.0f);
        }
    }
}

// The base's result is not passed on; the answer is true in every case.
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
    // Hiding always reaches the commander, but showing does so only while he is out of state 0 on
    // a living vehicle. Otherwise, showing the vehicle would make him appear above a closed hatch.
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
    // An unarmed vehicle has range 0 and the base is not asked.
    if (m_mec.GetNumWeapons() == 0) return 0.0f;
    const float range = C_RTSTerrainUnit::GetWeaponMaxRange(weapon, target);
    if (IsAntiaircraftType(m_unitType) && target && target->GetUnitClass() == UNIT_CLASS_AIR)
        return range * GetAntiAircraftRangeFactor();
    return range;
}

// The entrenched bonus is a share of the record's blindaje, not of the armour the base returns.
// With blindaje 80 and the fallback 0.25 it is 20 before ApplyVorodanBonus, and is then added to
// the base's figure.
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
    // The base was asked without a target, so the target matters only here: an antiaircraft
    // vehicle sees aircraft at a range scaled by its factor, and everything else at the plain
    // range.
    if (IsAntiaircraftType(m_unitType) && target && target->GetUnitClass() == UNIT_CLASS_AIR)
        return range * GetAntiAircraftRangeFactor();
    return range;
}

// ---- Per frame

void C_RTSVehicleUnit::Control(std::uint32_t elapsedMs) {
    // Kept in a member because TurnHatches, later in the same frame, takes no time argument. 40 ms
    // becomes 0.04.
    frameSeconds = static_cast<float>(elapsedMs) * 0.001f;
    UpdateModelHeading();
    C_RTSTerrainUnit::Control(elapsedMs);
    FollowEffects();
    if (IsHost() || IsClient()) CorrectNetworkPosition(frameSeconds);
    ScanWithTurret();
    UpdateWaterState();
    SmoothHull();
    if (m_mec.GetNumWeapons() > 0) UpdateWeapons();
    // A wreck still gets the steps above, weapons included, but no rocking, suspension or crew.
    // The commander is hidden here because CommanderStep no longer runs for him.
    if (IsDestroyed()) {
        if (commanderFigure && commanderFigure->IsShown()) commanderFigure->Show(false);
        return;
    }
    RockChassis();
    UpdateSuspension();
    UpdateEntrench();
    // Comes after the base's step and SmoothHull because the commander is placed from m_position
    // and hullOrientation. Run earlier, he would trail the hull by a frame.
    CommanderStep();
    SeatFigures();
    // The ground unit's step ran the AI update already this frame.
}

void C_RTSVehicleUnit::SetPosition(const vector3<float>& point, bool snap) {
    // Put down elsewhere (placed, lined up, teleported) between frames: the hull must look at
    // the ground there, or it would settle back to the height it had where it stood before.
    if (hullReady && (point.x != m_position.x || point.z != m_position.z)) groundMoved = true;
    // Follows the comparison above, which needs the old m_position. A change of height alone does
    // not set groundMoved.
    C_RTSTerrainUnit::SetPosition(point, snap);
    // The base placed the root upright at the heading; the hull keeps its own tilt.
    if (m_model && hullReady) m_model->SetRotation(hullOrientation);
}

// ---- Crew and figures

void C_RTSVehicleUnit::PostCreation() { CreateDecorationUnits(); }

// Returns null when the nation has no model of the type or when the unit made is not infantry, so
// callers must test the result. The caller owns the figure and must call Release on it before
// deleting it.
std::unique_ptr<C_RTSInfantryUnit> C_RTSVehicleUnit::NewFigure(int type, const vector3<float>& at) {
    RTSObjectManager* manager = RTSObjectManager::GetInstancePtr();
    const int model = VehicleFigureModel(*manager, m_record ? m_record->idnacion : GetNation(), type);
    if (model < 0) {
        ZR_LOG(LOG_LEVEL_NORMAL, "C_RTSVehicleUnit::CreateDecorationUnits", "No figure of type %d for nation %d.", type,
               GetNation());
        return nullptr;
    }
    T_UnitInitValues values;
    values.heading = 0.0f;
    values.life = 100.0f;
    // Made outside the manager's list: the vehicle steps, shows and deletes its figures.
    std::unique_ptr<C_RTSBaseUnit> unit(manager->NewUnitPtr(GetArmyId(), model, -1, &at, values, false));
    auto* figure = dynamic_cast<C_RTSInfantryUnit*>(unit.get());
    if (!figure) {
        if (unit) unit->Release();
        return nullptr;
    }
    // Both pointers name the same object. The first owner lets go before the second takes over, or
    // the figure would be deleted twice.
    unit.release();
    return std::unique_ptr<C_RTSInfantryUnit>(figure);
}

// Can be called again: slots that are already filled are left alone. Detail level 1 brings the
// commander and driver, level 2 the antiaircraft gunners.
void C_RTSVehicleUnit::CreateDecorationUnits() {
    if (!ModelsLoaded()) return;
    const RTSObjectManager* manager = RTSObjectManager::GetInstancePtr();
    if (manager->IsDetailEnabled(1)) {
        if (!commanderFigure && GetPart(HATCH) && GetPart(COMMANDER_SEAT)) {
            commanderFigure = NewFigure(UNIT_TYPE_DRIVER, m_position);
            if (commanderFigure) {
                commanderFigure->Show(false);
                if (auto* crewman = dynamic_cast<C_RTSDriverUnit*>(commanderFigure.get())) crewman->LetGoOfCarriedObjects();
                // State 0 is the commander inside the hull, hence the hidden figure. His wait for
                // the first opening counts from now.
                commanderState = 0;
                commanderTime = static_cast<std::int32_t>(Now());
            }
        }
        if (!driverFigure && GetPart(DRIVER_SEAT)) {
            // Held in a local until the cast proves it a truck driver. A figure of another kind is
            // released here and never reaches driverFigure.
            std::unique_ptr<C_RTSInfantryUnit> figure = NewFigure(UNIT_TYPE_TRUCK_DRIVER, GetDriverSeatPosition());
            if (auto* driver = dynamic_cast<C_RTSTruckDriverUnit*>(figure.get())) {
                driver->SetVehicle(this);
                driver->Show(true);
                driver->SetState(14);
                driver->ChangeAnimation(IsStaticGunType(m_unitType) ? 221 : 210, 250, 25.0f);
                driver->LetGoOfCarriedObjects();
                driverFigure = std::move(figure);
            } else if (figure) {
                figure->Release();
            }
        }
    }
    if (manager->IsDetailEnabled(2)) {
        // Seat 1 on part 182, seat 0 on part 183.
        for (int seat : {1, 0}) {
            // Slot and seat numbers run opposite ways: seat 1 is kept in slot 0 and seat 0 in slot
            // 1. GetAAGunnerFigure takes the slot, while GetAAGunnerSeat takes the seat.
            std::unique_ptr<C_RTSInfantryUnit>& slot = aaGunnerFigure[seat == 1 ? 0 : 1];
            if (slot || !GetPart(seat == 1 ? AA_GUNNER00_SEAT : AA_GUNNER01_SEAT)) continue;
            std::unique_ptr<C_RTSInfantryUnit> figure = NewFigure(UNIT_TYPE_CREW_8, GetAAGunnerSeat(seat));
            if (auto* gunner = dynamic_cast<C_RTSAntiaircraftGunnerUnit*>(figure.get())) {
                gunner->AttachToGun(this, seat);
                gunner->SetCrewState(1);
                slot = std::move(figure);
            } else if (figure) {
                figure->Release();
            }
        }
        // Takes the present shot times as the baseline for SeatFigures, so shots fired before the
        // gunners were made do not set them firing.
        figureShotTimes.clear();
        for (int w = 0; w < m_mec.GetNumWeapons(); ++w) figureShotTimes.push_back(m_mec.GetWeaponShotTime(w));
    }
}

void C_RTSVehicleUnit::UpdateDecorationUnits() {
    if (!ModelsLoaded() || !RTSObjectManager::GetInstancePtr()->IsDetailEnabled(1)) return;
    // The list holds pointers to the members because a unique_ptr cannot be copied into it.
    for (auto* figure : {&commanderFigure, &driverFigure, &aaGunnerFigure[0], &aaGunnerFigure[1]})
        if (*figure) (*figure)->ControlExternalObjects();
}

C_RTSAntiaircraftGunnerUnit* C_RTSVehicleUnit::GetAAGunnerFigure(int i) const {
    // The index is a slot, not a seat. A bad index, an empty slot and a figure of another kind all
    // give null.
    return i >= 0 && i < 2 ? dynamic_cast<C_RTSAntiaircraftGunnerUnit*>(aaGunnerFigure[i].get()) : nullptr;
}

C_RTSTruckDriverUnit* C_RTSVehicleUnit::GetDriverFigure() const {
    return dynamic_cast<C_RTSTruckDriverUnit*>(driverFigure.get());
}

void C_RTSVehicleUnit::SeatFigures() {
    // The gunners go from manning to firing once the gun has fired.
    bool fired = false;
    // Bounded by both counts, since the baseline list is filled only at detail level 2 and may be
    // empty. This step does not refresh the list, so a shot still counts in the frames that
    // follow.
    for (int w = 0; w < m_mec.GetNumWeapons() && w < static_cast<int>(figureShotTimes.size()); ++w)
        fired = fired || m_mec.GetWeaponShotTime(w) != figureShotTimes[static_cast<std::size_t>(w)];
    for (int i = 0; i < 2; ++i)
        if (C_RTSAntiaircraftGunnerUnit* gunner = GetAAGunnerFigure(i)) {
            if (fired) gunner->SetCrewState(2);
            gunner->PlaceOnSeat();
        }
    if (C_RTSTruckDriverUnit* driver = GetDriverFigure()) driver->SitAtWheel();
}

void C_RTSVehicleUnit::ThrowOffFigures() {
    for (int i = 0; i < 2; ++i)
        if (C_RTSAntiaircraftGunnerUnit* gunner = GetAAGunnerFigure(i)) {
            // Set for a dead gunner too; only a living one is thrown.
            gunner->SetCrewState(3);
            if (!gunner->IsDestroyed()) gunner->ThrowOff();
        }
    if (driverFigure && !driverFigure->IsDestroyed()) {
        driverFigure->ChangeAnimation(83, 0, 25.0f);
        // Takes off as much life as NewFigure gave him. The commander has no part in this method:
        // Control hides him on a wreck.
        driverFigure->ModifyLife(-100.0f, this);
    }
}

void C_RTSVehicleUnit::FinishFigureImpacts() {
    if (C_RTSTruckDriverUnit* driver = GetDriverFigure()) driver->FinishImpact();
    for (int i = 0; i < 2; ++i)
        if (C_RTSAntiaircraftGunnerUnit* gunner = GetAAGunnerFigure(i)) gunner->FinishImpact();
}

void C_RTSVehicleUnit::DeleteDecorationUnits() {
    for (auto* figure : {&commanderFigure, &driverFigure, &aaGunnerFigure[0], &aaGunnerFigure[1]}) {
        // Released while the object still exists, then deleted. The emptied slot makes a second
        // call harmless and lets CreateDecorationUnits fill it again.
        if (*figure) (*figure)->Release();
        figure->reset();
    }
}

std::int32_t C_RTSVehicleUnit::HatchDelay(const char* least, float leastFallback, const char* spread,
                                          float spreadFallback) {
    const int low = static_cast<int>(ReadConstant(least, leastFallback));
    // A negative spread counts as 0, so the random draw never gets a reversed range. With a least
    // of 1000 and a spread of 5000 the delay lies between 1000 and about 6000.
    const int range = std::max(0, static_cast<int>(ReadConstant(spread, spreadFallback)));
    return low + GetRandomizer().GetRandomInt(0, range);
}

// Turns the hatches by one frame's step and tells whether they have arrived. A missing hatch does
// not hold up the answer, and a model with none is done at once.
bool C_RTSVehicleUnit::TurnHatches(bool open) {
    bool done = true;
    // The cast gives both list entries the type int; HATCH alone is an enum value and the braces
    // need a single type.
    for (int part : {static_cast<int>(HATCH), HATCH + 1}) {
        if (!GetPart(part)) continue;
        const float angle = GetPartAngles(part).x;
        // Angles above pi are read as negative: 6.2 becomes about -0.08, so a closing hatch turns
        // the short way up to 0 and not back through a whole circle.
        const float current = angle > 3.14159265f ? angle - 6.28318531f : angle;
        const float step = frameSeconds * (open ? kHatchOpenRate : kHatchCloseRate);
        const float target = open ? kHatchOpenAngle : 0.0f;
        // Limits the turn to one step and lets the last one land exactly on the target. A 40 ms
        // frame opens at most 0.06 rad.
        const float turn = std::clamp(target - current, -step, step);
        if (turn != 0.0f) RotateX(turn, part);
        done = done && std::fabs(target - (current + turn)) < 1e-4f;
    }
    return done;
}

bool C_RTSVehicleUnit::CommanderGivesOrders() {
    // The remainder runs from 0 to 10, so the fallback 5 lets 6 draws in 11 through. The draw
    // comes first and advances the random stream on every call, whatever the tests below find.
    if (static_cast<int>(GetRandomizer().Mix() % 11u) > static_cast<int>(ReadConstant("RAND_ANIM_GIVE_ORDERS_TC", 5.0f)))
        return false;
    const T_MpPto destination = GetDestinationCell();
    // Half a cell is added to aim at the middle of the destination cell: cell 10 gives 10.5.
    // Height is left out, so only the direction on the ground counts.
    const vector3<float> to{static_cast<float>(destination.x) + 0.5f - m_position.x, 0.0f,
                            static_cast<float>(destination.z) + 0.5f - m_position.z};
    const CDynamicObject* root = commanderFigure->GetModel();
    const float yaw = root ? commanderFigure->GetHeading() : GetHeading();
    // The figure's forward is +z turned by its heading.
    const vector3<float> forward{std::sin(yaw), 0.0f, std::cos(yaw)};
    // A negative dot product means the destination lies behind him, and he does not point
    // backwards. With heading 0, a destination 5 units towards -z gives -5 and ends here; one
    // exactly abeam gives 0 and passes.
    if (to.x * forward.x + to.z * forward.z < 0.0f) return false;
    const float group = ReadConstant("MAX_DIST_GROUP_TC", 50.0f);
    std::vector<CRTSBaseObject*> near;
    C_Mapa::GetInstancePtr()->GetUnitsInRadius(m_position.x, m_position.z, static_cast<int>(group), &near);
    int together = 0;
    for (CRTSBaseObject* object : near) {
        auto* unit = dynamic_cast<C_RTSTerrainUnit*>(object);
        // Dead units and anything that is not a ground unit do not count towards the group.
        if (!unit || unit->IsDead()) continue;
        const T_MpPto cell = unit->GetDestinationCell();
        const float dx = static_cast<float>(cell.x - destination.x), dz = static_cast<float>(cell.z - destination.z);
        // Compares squares, which saves the root, and excludes the limit itself: with a group
        // distance of 50, destinations 30 and 40 cells apart give 2500 and do not count.
        if (dx * dx + dz * dz < group * group) ++together;
    }
    // Strictly more than the minimum: the fallback 5 asks for six units.
    return together > static_cast<int>(ReadConstant("MIN_UNITS_GROUP_TC", 5.0f));
}

void C_RTSVehicleUnit::CommanderPlay(int animation) {
    commanderFigure->ChangeAnimation(animation, 250, 25.0f);
}

void C_RTSVehicleUnit::CommanderStartIdling() {
    commanderTime = static_cast<std::int32_t>(Now());
    commanderIdleDelay = HatchDelay("MIN_WAIT_TIME_LOOK_TC", 1000.0f, "MAX_RAND_WAIT_TIME_LOOK_TC", 5000.0f);
    commanderState = 2;
}

// Picks how he leaves the open hatch. Orders (state 4) and ducking (state 5) play their clip out
// before the closing clip starts; the other branch goes straight to closing (state 6).
void C_RTSVehicleUnit::CommanderGoDown() {
    if (CommanderGivesOrders()) {
        CommanderPlay(kHatchGiveOrders);
        commanderState = 4;
    } else if (GetRandomizer().Mix() % 2u == 0u) {
        CommanderPlay(kHatchClosing);
        commanderState = 6;
    } else {
        CommanderPlay(kHatchDuck);
        commanderState = 5;
    }
}

// States: 0 inside, 1 opening, 2 idle in the hatch, 3 looking around, 4 giving orders, 5 ducking,
// 6 closing. An unknown state goes back to 0.
void C_RTSVehicleUnit::CommanderStep() {
    if (!commanderFigure || !GetPart(HATCH) || !GetPart(COMMANDER_SEAT)) return;
    C_RTSInfantryUnit& figure = *commanderFigure;
    const std::int32_t now = static_cast<std::int32_t>(Now());
    const bool moving = IsMoving();
    const bool threatened = m_mec.GetNumEnemiesInRange() > 0;
    // Read before the switch, so it speaks of the clip that was already playing and not of one
    // started in this frame.
    const bool ended = figure.HasAnimationEnded();
    switch (commanderState) {
        case 0:
            if (moving) {
                // Movement restarts the wait and draws a new delay in every frame, so the hatch
                // opens only after the vehicle has stood for the whole delay. An enemy in range
                // merely holds the opening back; the time already waited still counts.
                commanderTime = now;
                commanderDelay = HatchDelay("MIN_WAIT_TIME_OPEN_TC", 1000.0f, "MAX_RAND_WAIT_TIME_OPEN_TC", 100000.0f);
            } else if (!threatened && now - commanderTime > commanderDelay) {
                CommanderPlay(kHatchOpening);
                figure.Show(true);
                commanderState = 1;
            }
            break;
        case 1:
            // TurnHatches comes first so that it runs in every frame. Behind the test of ended,
            // the hatch would not start to move until the clip was over.
            if (TurnHatches(true) && ended) {
                CommanderPlay(kHatchIdle);
                CommanderStartIdling();
            }
            break;
        case 2:
            // Once the idle clip has ended he may go in unprompted, one draw in three. No clip is
            // started, so state 4 goes on to closing as soon as it finds the clip ended. The delay
            // drawn here applies to the next opening.
            if (ended && GetRandomizer().Mix() % 3u == 0u) {
                commanderTime = now;
                commanderDelay = HatchDelay("MIN_WAIT_TIME_OPEN_TC", 1000.0f, "MAX_RAND_WAIT_TIME_OPEN_TC", 100000.0f);
                commanderState = 4;
            } else if (moving || threatened) {
                CommanderGoDown();
            } else if (now - commanderTime > commanderIdleDelay) {
                commanderTime = now;
                commanderIdleDelay = HatchDelay("MIN_WAIT_TIME_LOOK_TC", 1000.0f, "MAX_RAND_WAIT_TIME_LOOK_TC", 5000.0f);
                CommanderPlay(GetRandomizer().Mix() % 2u == 0u ? kHatchLook : kHatchBinoculars);
                commanderState = 3;
            }
            break;
        case 3: {
            CDynamicObject* binoculars = figure.GetExternalObject(kHatchObject);
            if (binoculars && figure.GetCurrentAnimation() == kHatchBinoculars && figure.GetFigure()) {
                // The binoculars are in his hands only between frames 14 and 329 of this clip.
                const bool shown = figure.GetFigure()->HasPassedFrame(14.0f) && !figure.GetFigure()->HasPassedFrame(329.0f);
                binoculars->SetVisible(shown);
            }
            if (moving || threatened) {
                // Hidden before the state changes, since no other state touches them and they
                // would stay in view during the next clip.
                if (binoculars) binoculars->SetVisible(false);
                CommanderGoDown();
            } else if (ended) {
                CommanderPlay(kHatchIdle);
                CommanderStartIdling();
            }
            break;
        }
        case 4:
        case 5:
            if (ended) {
                CommanderPlay(kHatchClosing);
                commanderState = 6;
            }
            break;
        case 6:
            // Unlike the opening, either end suffices: the hatch shut or the clip over.
            // TurnHatches again stands first so that the hatch moves in every frame.
            if (TurnHatches(false) || ended) {
                CommanderPlay(kHatchIdle);
                figure.Show(false);
                commanderTime = now;
                commanderState = 0;
            }
            break;
        default: commanderState = 0; break;
    }
    commanderStopPos = m_position;
    if (!figure.IsShown()) return;
    // In the hatch: on the seat with its turn, lifted along the seat's up axis.
    const T_Matrix44 seat = GetPart(COMMANDER_SEAT)->GetWorldMatrix();
    // The matrix gives only the up direction, its second row. The position comes from
    // PartWorldPosition, as the matrix may lag behind this frame's move. On an upright seat at
    // height 2 the figure ends up at 3.089.
    const vector3<float> up{seat.m21, seat.m22, seat.m23};
    figure.SetPosition(PartWorldPosition(COMMANDER_SEAT) + up * kHatchFigureLift, false);
}

// From the parts' own places and turns up to the root, then the hull's pose: the scene's world
// matrices may not have caught up with this frame's move yet.
vector3<float> C_RTSVehicleUnit::PartWorldPosition(int part) const {
    const CDynamicObject* object = GetPart(part);
    // An absent part is answered with the vehicle's own position, so callers that must tell the
    // two apart have to test GetPart first.
    if (!object || !m_model) return m_position;
    vector3<float> p{};
    // Each level turns the point and then adds its own offset. A barrel at (0,0,2) on a turret at
    // (0,1,0) turned a quarter to +x becomes (2,1,0). The walk stops short of the root, whose
    // place m_position and hullOrientation take below.
    for (; object && object != m_model.get(); object = object->GetParent()) {
        const T_AffineParts& local = object->GetAffineParts();
        p = RotateByQuaternion(local.q, p) + local.t;
    }
    return m_position + RotateByQuaternion(hullOrientation, p);
}

// Rotates by two cross products without building a matrix. The quaternion must have unit length,
// or the result is distorted. A quarter turn about y, (0, 0.707, 0, 0.707), takes (0,0,2) to
// (2,0,0).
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
    // A bad seat number or a missing part gives the world origin, not the vehicle's position, so
    // the part has to be checked before a figure is put there, as CreateDecorationUnits does.
    if (part < 0 || !GetPart(part)) return vector3<float>{};
    return PartWorldPosition(part);
}

T_Matrix44 C_RTSVehicleUnit::GetAAGunnerSeatTransform(int seat) {
    const int part = seat == 1 ? AA_GUNNER00_SEAT : seat == 0 ? AA_GUNNER01_SEAT : -1;
    CDynamicObject* object = part >= 0 ? GetPart(part) : nullptr;
    // Without the seat the model root stands in, and without a model the result is a default
    // matrix. This is the scene's matrix, which can be older than the position GetAAGunnerSeat
    // works out.
    if (!object) object = m_model.get();
    return object ? object->GetWorldMatrix() : T_Matrix44{};
}

T_Matrix44 C_RTSVehicleUnit::GetDriverSeatTransform() {
    CDynamicObject* object = GetPart(DRIVER_SEAT);
    if (!object) object = m_model.get();
    return object ? object->GetWorldMatrix() : T_Matrix44{};
}

vector3<float> C_RTSVehicleUnit::GetDriverSeatPosition() { return PartWorldPosition(DRIVER_SEAT); }

// Puts the figures at the vehicle's own position, not on their seats.
void C_RTSVehicleUnit::PlaceFiguresAtVehicle() {
    for (auto* figure : {&aaGunnerFigure[0], &aaGunnerFigure[1], &driverFigure, &commanderFigure}) {
        if (!*figure) continue;
        (*figure)->SetPosition(m_position);
        if (CDynamicObject* model = (*figure)->GetModel()) {
            // Invalidated first and then updated, so that the figure's model takes up the new
            // place within this call.
            model->InvalidateTransform();
            model->UpdateTransform();
        }
    }
}
