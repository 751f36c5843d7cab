#include "Rts/BattleTally.h"

#include <cinttypes>
#include <cstdio>

#include "Rts/BaseUnit.h"
#include "Rts/BulletManager.h"
#include "Rts/ObjectManager.h"
#include "Rts/RTSArmy.h"
#include "Services/Log.h"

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
    return line;
}

void LogBattleTally() {
    ZR_LOG(LOG_LEVEL_NORMAL, "LogBattleTally", "%s", BattleTallyText(CountBattleTally()).c_str());
}
