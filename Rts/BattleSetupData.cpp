/*
 * Prepares the data a battle starts from: nation entries and sides, a table from nation and type
 * to model, and the plan for bought units. CUnitModelLookup must be built before Get returns
 * anything but 0. PlanBoughtUnits follows the same path as the units of a map file, with
 * CNavalPlacement seating ships and AppendUnitWithCrew adding crews, and keeps a parallel list of
 * factions.
 */
#include "Rts/BattleSetupData.h"

#include "Comun/MANRTSBattleData.h"
#include "Comun/Randomizer.h"
#include "Rts/BattleInfoFile.h"
#include "Services/Log.h"

using namespace battle_objects;

int EnterMenuPlayers(const RTSInfoToLoadManager::T_BattleInfo_Type& info, CMANRTSBattleData& battleData,
                     bool netConnect, int* playerFaction) {
    const int entered = RTSInfoToLoadManager::AddPlayersToBattleData(info, battleData);
    if (!netConnect && playerFaction != nullptr && !info.players.empty()) {
        const int first = info.players.front().faction;
        // A first faction outside the nation ids leaves playerFaction unchanged, although the
        // players have already been entered.
        if (first >= 0 && first <= CMANRTSBattleData::kGenericNation) *playerFaction = first;
    }
    return entered;
}

std::vector<int> ChooseDirectBattleSides(CMANRTSBattleData& battleData, CRandomizer& random) {
    std::vector<int> sides;
    bool allEarlierOne = true;
    for (int nation = 0; nation <= CMANRTSBattleData::kGenericNation; ++nation) {
        CMANRTSBattleData::CNationData* entry = battleData.GetNation(nation);
        if (entry == nullptr) continue;
        int side = 0;
        // With four nations, a first draw of 1 gives sides 1, 0, 2, 3 and a draw of 0 gives 0, 1,
        // 2, 3. With no entries nothing is drawn.
        if (sides.empty()) side = (random.Mix() & 1u) != 0 ? 1 : 0;
        else side = allEarlierOne ? 0 : static_cast<int>(sides.size());
        entry->fightingSide = side;
        if (side != 1) allEarlierOne = false;
        sides.push_back(side);
    }
    return sides;
}

void CUnitModelLookup::Build(const UnitModelLookup& units) {
    Clear();
    if (!units) return;
    for (int model = 0; model < kModels; ++model) {
        T_UnitModelInfo info;
        if (!units(model, &info)) continue;
        // Both ids form the array index, so a row outside the table is passed over instead of
        // overwriting another pair's slot.
        if (info.nation < 0 || info.nation >= kNations || info.unitType < 0 || info.unitType >= kTypes) continue;
        // Each nation takes 100 consecutive slots, so nation 2 with type 35 is slot 235. A later
        // model with the same pair replaces the earlier one.
        m_models[static_cast<std::size_t>(info.nation * kTypes + info.unitType)] = model;
    }
}

int CUnitModelLookup::Get(int nation, int unitType) const {
    if (nation < 0 || nation >= kNations || unitType < 0 || unitType >= kTypes) return 0;
    return m_models[static_cast<std::size_t>(nation * kTypes + unitType)];
}

T_BoughtUnitsPlan PlanBoughtUnits(const RTSInfoToLoadManager::T_BattleInfo_Type& info, const UnitModelLookup& units,
                                  const UnitsPerBoughtUnit& perUnit, CNavalPlacement& naval) {
    static constexpr const char* kSource = "RTSObjectManager::LoadRTSObjectsFromFile";
    T_BoughtUnitsPlan plan;
    int ships = 0;
    for (const RTSInfoToLoadManager::T_UnitsInfo_Type& bought : info.units) {
        T_UnitModelInfo record;
        // The lookup comes last because it fills the record used below. An empty lookup makes
        // every bought unit count as skipped.
        if (bought.faction < 0 || bought.faction > CMANRTSBattleData::kGenericNation || bought.unitRange < 0 ||
            bought.unitRange > 5 || !units || !units(bought.model, &record)) {
            ZR_LOG(LOG_LEVEL_WARNING, kSource, "Bought unit skipped: faction %d, model %d, unitRange %d", bought.faction,
                   bought.model, bought.unitRange);
            ++plan.skipped;
            continue;
        }
        int count = perUnit ? perUnit(record.unitType) : 1;
        // Counts are clamped rather than refused: 0 becomes 1 and 80 becomes 50, each with a
        // warning.
        if (count < 1 || count > kMaxUnitsPerBoughtUnit) {
            ZR_LOG(LOG_LEVEL_WARNING, kSource, "Model %d stands for %d battle units; %d made", bought.model, count,
                   count < 1 ? 1 : kMaxUnitsPerBoughtUnit);
            count = count < 1 ? 1 : kMaxUnitsPerBoughtUnit;
        }
        for (int i = 0; i < count; ++i) {
            T_PlannedUnit unit;
            unit.army = bought.faction;
            unit.model = bought.model;
            unit.x = unit.y = unit.z = 100.0f;
            unit.heading = 0.0f;
            unit.experience = static_cast<float>(bought.unitRange) * 100.0f;
            // Each battle unit of a ship uses up a number, so one bought ship standing for three
            // takes three places. Ships without a place are dropped but not added to skipped.
            if (IsShipModel(bought.model) && !naval.PlaceUnit(ships++, &unit)) continue;
            AppendUnitWithCrew(&plan.units, unit);
            // A gun adds two planned units, crew and gun. Resizing to the new length gives both
            // the buyer's faction and keeps the two lists aligned by index.
            plan.factions.resize(plan.units.size(), bought.faction);
        }
    }
    return plan;
}
