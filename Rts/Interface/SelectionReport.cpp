// The line that tells what the player's orders did: the selected units' postures, how many move,
// stand in buildings, ride, tow or dig in, their stance and centre, the player's aircraft in the
// air, his army's riders and its shots. Written when a count changes or the centre moves, at most every tenth
// frame, so a script can wait for an order's effect without the log filling while units walk.
#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "Rts/AirUnit.h"
#include "Rts/BaseUnit.h"
#include "Rts/BattleUnits.h"
#include "Rts/InfantryUnit.h"
#include "Rts/Interface/InterfaceHolder.h"
#include "Rts/ObjectManager.h"
#include "Rts/RTSArmy.h"
#include "Rts/UnitAIModel.h"
#include "Rts/VehicleUnit.h"
#include "Services/Log.h"

namespace {

constexpr int kReportEveryFrames = 10;
// The selection's centre moving this far also makes a line.
constexpr float kMovedMetres = 2.0f;

struct T_FieldCounts {
    int units = 0, standing = 0, kneeling = 0, lying = 0, moving = 0, inBuildings = 0, aboard = 0, towing = 0,
        entrenched = 0, offensive = 0, flying = 0, riders = 0;
    bool fired = false, selectionFired = false;
    bool operator==(const T_FieldCounts&) const = default;
};

struct T_FieldReport {
    T_FieldCounts logged;
    float x = 0.0f, z = 0.0f;
    bool any = false;
    int framesSince = 0;
};

T_FieldReport& Report() {
    static T_FieldReport report;
    return report;
}

}  // namespace

void CRTSInputHandler::ReportPlayerField() {
    if (!RTSObjectManager::IsCreated()) return;
    RTSObjectManager* manager = RTSObjectManager::GetInstancePtr();
    T_FieldCounts counts;
    float sumX = 0.0f, sumZ = 0.0f;
    std::uint64_t selectionShots = 0;
    for (int id : manager->GetSelection()) {
        const C_RTSBaseUnit* unit = manager->GetUnit(id);
        if (!unit || unit->IsDestroyed()) continue;
        ++counts.units;
        float x = 0.0f, y = 0.0f, z = 0.0f;
        unit->GetPosition(&x, &y, &z);
        sumX += x;
        sumZ += z;
        if (unit->GetUnitClass() == UNIT_CLASS_INFANTRY) {
            const int posture = unit->GetPosture();
            counts.standing += posture == INFANTRY_PS_STANDING;
            counts.kneeling += posture == INFANTRY_PS_KNEE_ON_GROUND;
            counts.lying += posture == INFANTRY_PS_BODY_ON_GROUND;
            counts.inBuildings += unit->IsInBuilding();
        }
        if (unit->GetUnitClass() == UNIT_CLASS_VEHICLE) {
            const auto* vehicle = static_cast<const C_RTSVehicleUnit*>(unit);
            counts.towing += vehicle->IsTowingGun();
            counts.entrenched += vehicle->IsEntrenched();
        }
        selectionShots += unit->GetTimeStamps().GetFiredCount();
        counts.moving += unit->GetCurrentSpeed() != 0.0f;
        counts.aboard += unit->GetTransportId() >= 0;
        if (const AI::UnitAIModel* model = unit->GetAIModel()) counts.offensive += model->GetStance() == 1;
    }
    std::uint64_t shots = 0;
    if (RTSArmy* army = manager->GetPlayerArmy())
        for (int id : army->GetUnits()) {
            const C_RTSBaseUnit* unit = manager->GetUnit(id);
            if (!unit) continue;
            shots += unit->GetTimeStamps().GetFiredCount();
            // Riders may leave the selection as they climb aboard; the army still counts them.
            counts.riders += !unit->IsDestroyed() && !unit->IsAirUnit() && unit->GetTransportId() >= 0;
            if (unit->IsAirUnit() && !unit->IsDestroyed() && static_cast<const C_RTSAirUnit*>(unit)->IsAirborne())
                ++counts.flying;
        }
    counts.fired = shots > 0;
    counts.selectionFired = selectionShots > 0;

    const float n = counts.units > 0 ? static_cast<float>(counts.units) : 1.0f;
    const float x = sumX / n, z = sumZ / n;
    T_FieldReport& report = Report();
    ++report.framesSince;
    const bool moved = std::fabs(x - report.x) > kMovedMetres || std::fabs(z - report.z) > kMovedMetres;
    if (report.any && counts == report.logged && !moved) return;
    if (report.any && report.framesSince < kReportEveryFrames) return;
    ZR_LOG(LOG_LEVEL_NORMAL, "CRTSInputHandler::ReportPlayerField",
           "The selection: %d units, %d standing, %d kneeling, %d lying, %d moving, %d in buildings, %d aboard, "
           "%d towing, %d dug in, %d offensive, at (%.1f, %.1f); %d aircraft flying, %d riders, %" PRIu64
           " shots (%" PRIu64 " by the selection)",
           counts.units, counts.standing, counts.kneeling, counts.lying, counts.moving, counts.inBuildings,
           counts.aboard, counts.towing, counts.entrenched, counts.offensive, x, z, counts.flying, counts.riders, shots,
           selectionShots);
    report.logged = counts;
    report.x = x;
    report.z = z;
    report.any = true;
    report.framesSince = 0;
}
