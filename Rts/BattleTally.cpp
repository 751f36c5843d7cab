#include "Rts/BattleTally.h"

#include <cinttypes>
#include <cstdio>

#include "Rts/AirUnit.h"
#include "Rts/BaseUnit.h"
#include "Rts/BulletManager.h"
#include "Rts/ObjectManager.h"
#include "Rts/RTSArmy.h"
#include "Rts/VehicleUnit.h"
#include "Services/Log.h"

namespace {

constexpr const char* kTallyKindNames[TALLY_KIND_COUNT] = {"soldados", "vehiculos", "canones", "aviones", "barcos"};

}  // namespace

E_TallyKind TallyKindOf(int unitClass, int unitType) {
    switch (unitClass) {
        case UNIT_CLASS_VEHICLE: return C_RTSVehicleUnit::IsStaticGunType(unitType) ? TALLY_GUNS : TALLY_VEHICLES;
        case UNIT_CLASS_AIR: return TALLY_AIRCRAFT;
        case UNIT_CLASS_NAVAL: return TALLY_SHIPS;
        default: return TALLY_SOLDIERS;
    }
}

T_BattleTally CountBattleTally() {
    T_BattleTally tally;
    if (CRTSBulletManager::IsCreated()) tally.projectiles = CRTSBulletManager::GetInstance()->GetLaunchCount();
    if (!RTSObjectManager::IsCreated()) return tally;
    RTSObjectManager* objects = RTSObjectManager::GetInstancePtr();
    for (const RTSArmy* army : objects->GetArmies())
        if (army) tally.armies.push_back(T_ArmyTally{army->GetId(), 0, 0, 0});
    for (const C_RTSBaseUnit* unit : objects->GetUnits()) {
        if (!unit) continue;
        const bool lost = unit->IsDestroyed();
        const std::uint64_t shots = unit->GetTimeStamps().GetShotCount();
        ++tally.units;
        tally.losses += lost;
        tally.shots += shots;
        T_KindTally& kind = tally.kinds[static_cast<std::size_t>(TallyKindOf(unit->GetUnitClass(), unit->GetUnitType()))];
        ++kind.units;
        kind.losses += lost;
        kind.shots += shots;
        if (unit->IsAirUnit()) kind.bombs += static_cast<std::uint64_t>(static_cast<const C_RTSAirUnit*>(unit)->GetBombsReleased());
        for (T_ArmyTally& army : tally.armies)
            if (army.army == unit->GetArmyId()) {
                ++army.units;
                army.losses += lost;
                army.shots += shots;
                break;
            }
    }
    return tally;
}

std::string BattleTallyText(const T_BattleTally& tally) {
    char text[192];
    std::snprintf(text, sizeof text,
                  "Balance de la batalla: %d unidades, %d bajas, %" PRIu64 " disparos, %" PRIu64 " proyectiles lanzados",
                  tally.units, tally.losses, tally.shots, tally.projectiles);
    std::string line = text;
    for (std::size_t i = 0; i < tally.armies.size(); ++i) {
        const T_ArmyTally& army = tally.armies[i];
        std::snprintf(text, sizeof text, "%sejercito %d: %d unidades, %d bajas, %" PRIu64 " disparos",
                      i == 0 ? " (" : "; ", army.army, army.units, army.losses, army.shots);
        line += text;
    }
    if (!tally.armies.empty()) line += ")";
    const char* separator = " [";
    for (int k = 0; k < TALLY_KIND_COUNT; ++k) {
        const T_KindTally& kind = tally.kinds[static_cast<std::size_t>(k)];
        if (kind.units == 0) continue;
        std::snprintf(text, sizeof text, "%s%s: %d unidades, %d bajas, %" PRIu64 " disparos", separator,
                      kTallyKindNames[k], kind.units, kind.losses, kind.shots);
        line += text;
        if (k == TALLY_AIRCRAFT) {
            std::snprintf(text, sizeof text, ", %" PRIu64 " bombas", kind.bombs);
            line += text;
        }
        separator = "; ";
    }
    if (std::string(separator) == "; ") line += "]";
    return line;
}

void LogBattleTally() {
    ZR_LOG(LOG_LEVEL_NORMAL, "LogBattleTally", "%s", BattleTallyText(CountBattleTally()).c_str());
}
