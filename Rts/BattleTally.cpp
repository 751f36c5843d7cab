/*
 * Adds up what the units did in the battle and writes the sums as log lines. CountBattleTally
 * passes once over the object manager's units and credits each unit to the battle total, its kind,
 * its army and its type row; the text functions only format the finished struct. LogBattleTally
 * runs the whole chain and closes with the snapshot state hash. Counting reads live units, so it
 * has to run while the object manager still holds them.
 */
#include "Rts/BattleTally.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>

#include "Rts/AirUnit.h"
#include "Rts/BaseUnit.h"
#include "Rts/BattleSnapshot.h"
#include "Rts/BulletManager.h"
#include "Rts/ObjectManager.h"
#include "Rts/RTSArmy.h"
#include "Rts/VehicleUnit.h"
#include "Services/Log.h"

namespace {

constexpr const char* kTallyKindNames[TALLY_KIND_COUNT] = {"soldados", "vehiculos", "canones", "aviones", "barcos"};

// Indexed by the battle unit type (the unit records' idtipo).
constexpr const char* kUnitTypeWords[] = {
    "infantry_regular", "infantry_elite", "commando", "sniper", "paratrooper", "engineer", "medic", "gunner",
    "antiaircraft_gunner", "driver", "special", "general", "machinegunner", "antitank", "mortar", "truck_driver",
    "antiaircraft_static", "antiaircraft", "antitank_static", "antitank_propelled", "artillery",
    "artillery_propelled", "reconnaissance", "tank", "amphibious", "transport", "supply", "fighter",
    "bomber_tactical", "bomber_level", "reconnaissance_aircraft", "transport_aircraft", "battleship", "cruiser",
    "aircraft_carrier", "destroyer", "submarine", "troopship", "type_38", "type_39", "v1", "v2", "atomic_bomb"};

// The search is linear because there are few rows, one for each pair of army and type met. The
// returned reference points into the vector and dies with the next push_back, so a caller must
// finish with it before asking for another row.
T_TypeTally& TypeEntry(std::vector<T_TypeTally>& types, int army, int type) {
    for (T_TypeTally& entry : types)
        if (entry.army == army && entry.type == type) return entry;
    types.push_back(T_TypeTally{army, type, 0, 0, 0, 0});
    return types.back();
}

}  // namespace

// The index is checked before the table is read: 23 gives "tank" and 42, the last entry, gives
// "atomic_bomb", while -1 and 43 give "unknown".
const char* BattleUnitTypeWord(int unitType) {
    constexpr int count = static_cast<int>(sizeof kUnitTypeWords / sizeof kUnitTypeWords[0]);
    return unitType >= 0 && unitType < count ? kUnitTypeWords[unitType] : "unknown";
}

// A class without a case of its own counts as soldiers, so every unit lands in exactly one kind
// and the kinds add up to the battle's unit total.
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
    // The launches come from the bullet manager alone, so they are reported even when the object
    // manager is gone and the rest stays zero.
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
        // The bool adds 1 for a destroyed unit and 0 for a standing one. Lost units stay in the
        // unit count, so 10 units with 3 losses means 7 left.
        tally.losses += lost;
        tally.shots += shots;
        T_KindTally& kind = tally.kinds[static_cast<std::size_t>(TallyKindOf(unit->GetUnitClass(), unit->GetUnitType()))];
        ++kind.units;
        kind.losses += lost;
        kind.shots += shots;
        // IsAirUnit guards the static_cast, which checks nothing by itself.
        if (unit->IsAirUnit()) kind.bombs += static_cast<std::uint64_t>(static_cast<const C_RTSAirUnit*>(unit)->GetBombsReleased());
        // A unit whose army is not in the list matches no row here but is still in the totals,
        // kinds and types, so the army rows can add up to less than the battle total.
        for (T_ArmyTally& army : tally.armies)
            if (army.army == unit->GetArmyId()) {
                ++army.units;
                army.losses += lost;
                army.shots += shots;
                break;
            }
        T_TypeTally& type = TypeEntry(tally.types, unit->GetArmyId(), unit->GetUnitType());
        ++type.units;
        type.losses += lost;
        // Type rows take the fired count, not the shot count used for the totals, kinds and
        // armies, so their shots need not add up to the same number.
        type.shots += unit->GetTimeStamps().GetFiredCount();
        type.hits += unit->GetTimeStamps().GetScoreCount();
    }
    // Armies in the object manager's order (units of no listed army last), types ascending.
    auto armyRank = [&tally](int army) {
        for (std::size_t i = 0; i < tally.armies.size(); ++i)
            if (tally.armies[i].army == army) return static_cast<int>(i);
        // Ranks an unlisted army behind the listed ones: with two listed armies, ranked 0 and 1,
        // army -1 gets 2 and army 5 gets 8.
        return static_cast<int>(tally.armies.size()) + army + 1;
    };
    // The rank lambda reads only tally.armies, which stays untouched while tally.types is being
    // reordered.
    std::stable_sort(tally.types.begin(), tally.types.end(), [&armyRank](const T_TypeTally& a, const T_TypeTally& b) {
        const int ra = armyRank(a.army), rb = armyRank(b.army);
        return ra != rb ? ra < rb : a.type < b.type;
    });
    return tally;
}

std::string BattleTallyText(const T_BattleTally& tally) {
    // The buffer holds one piece at a time and snprintf cuts what does not fit; the full line
    // grows in the std::string, so its length does not depend on the number of armies.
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
    // The separator also records whether a kind was printed: it is " [" until the first one and ";
    // " afterwards. The closing bracket below depends on that, so a tally with no units gets
    // neither bracket.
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

std::string TypeTallyText(const T_TypeTally& type) {
    char text[192];
    std::snprintf(text, sizeof text,
                  "Balance de la batalla, ejercito %d, %s: %d unidades, %d bajas, %" PRIu64 " disparos, %" PRIu64
                  " impactos",
                  type.army, BattleUnitTypeWord(type.type), type.units, type.losses, type.shots, type.hits);
    return text;
}

// The tally is counted once and both kinds of line are formatted from that copy, so the summary
// and the type rows describe the same moment.
void LogBattleTally() {
    const T_BattleTally tally = CountBattleTally();
    ZR_LOG(LOG_LEVEL_NORMAL, "LogBattleTally", "%s", BattleTallyText(tally).c_str());
    for (const T_TypeTally& type : tally.types) ZR_LOG(LOG_LEVEL_NORMAL, "LogBattleTally", "%s", TypeTallyText(type).c_str());
    // Every value a snapshot carries, in one word: two runs that replay alike end with the same.
    if (RTSObjectManager::IsCreated())
        ZR_LOG(LOG_LEVEL_NORMAL, "LogBattleTally", "Battle state hash: %08x",
               battlesnapshot::StateHash(*RTSObjectManager::GetInstancePtr()));
}
