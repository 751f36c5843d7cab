// The battle object manager's set-up load: the tables, the players of a battle set up in the menus,
// one army per nation of the hand-over record, the unit model lookup and the empty object lists.
#include "Rts/SetupLoad.h"

#include <cstdint>

#include "Comun/MANRTSBattleData.h"
#include "Comun/Randomizer.h"
#include "Config/Config.h"
#include "Platform/Win32/Win32.h"
#include "Rts/BattleConstants.h"
#include "Rts/BattleInfoFile.h"
#include "Rts/BattleSetupData.h"
#include "Rts/InfantryUnit.h"
#include "Rts/ObjectManager.h"
#include "Rts/RTSControl.h"
#include "Services/Log.h"

bool IsMenuBattle(const C_Config& config) { return config.battleSetupSource == 1; }

bool RTSObjectManager::LoadUnitMasters(int playerFaction, bool viewer, bool viewerUnits, bool viewerInfantry,
                                       bool viewerBuildings, bool viewerElements, bool battle) {
    static constexpr const char* kSource = "RTSObjectManager::LoadUnitMasters";
    const std::uint32_t start = static_cast<std::uint32_t>(timeGetTime());
    const C_Config& config = *C_Config::GetInstancePtr();
    CMANRTSBattleData& record = *CMANRTSBattleData::GetInstancePtr();
    const bool menuBattle = IsMenuBattle(config);

    SetBattle(battle);
    // A missing table leaves its records absent; objects of those models then fail to be made.
    LoadTables(battle);

    // A battle started outside the campaign takes its nations from the map (or the test armies).
    if (!viewer && config.INTERFACE_MODE == 1) GetNationLoader().Load();

    if (menuBattle) {
        const RTSInfoToLoadManager::CRTSInfoToLoadManager info(RTSInfoToLoadManager::kBattleInfoFile);
        if (!info.IsValid()) {
            // Without its players and units there is no battle to fight.
            ZR_LOG(LOG_LEVEL_ERROR, kSource, "Cannot read %s (%d): the battle is refused",
                   RTSInfoToLoadManager::kBattleInfoFile, info.GetReadResult());
            return false;
        }
        EnterMenuPlayers(info.GetInfo(), record, config.NETCONNECT, &playerFaction);
    }

    ReserveLists();

    if (battle) {
        const bool directStart = config.INTERFACE_MODE == 1 && !m_restoring && !config.NETCONNECT && !menuBattle;
        if (directStart) ChooseDirectBattleSides(record, GetGlobalRandomizer());
        for (int nationId = 0; nationId <= CMANRTSBattleData::kGenericNation; ++nationId) {
            const CMANRTSBattleData::CNationData* nation = record.GetNation(nationId);
            if (!nation) continue;
            // The army takes the walked id, so that a generic nation's entry (any id above 7)
            // and the units made for it as nation 7 meet in one army.
            NewArmy(nationId, nationId == playerFaction, nation->fightingSide);
        }
        CUnitModelLookup lookup;
        lookup.Build(FixedDataUnitLookup());
        for (int nation = 0; nation < kLookupNations; ++nation)
            for (int type = 0; type < kLookupTypes; ++type) SetUnitModel(nation, type, lookup.Get(nation, type));
    }

    ReleaseUnits();
    ReleaseScenarioObjects();
    ReloadUnitMasters(viewerUnits, viewerInfantry);
    ReloadBuildingMasters(viewerBuildings);
    ReloadScenarioElementMasters(viewerElements);
    if (!viewer || viewerInfantry) {
        PrintLoadTime(start, "   LvL2 -> Tiempo total de carga de las animaciones: ");
        // The carried objects of the last battle go; soldiers read theirs as they are made.
        C_RTSInfantryUnit::ReleaseExternalMasters();
        if (viewerInfantry && IsDetailEnabled(1)) C_RTSInfantryUnit::LoadAllExternalMasters();
    }
    return true;
}

bool LoadBattleUnitMasters() {
    const C_Config& config = *C_Config::GetInstancePtr();
    const int viewer = config.VISOR;
    const bool loaded = RTSObjectManager::GetInstancePtr()->LoadUnitMasters(config.BANDO, viewer != 0, viewer == 1,
                                                                           viewer == 2, viewer == 3, viewer == 4, true);
    // The battle's end pace from the constants just read; a table without them keeps the control's.
    C_RTSControl* control = C_RTSControl::GetInstancePtr();
    if (RTSConstants::BATTLE_EVALUATION_INTERVAL > 0)
        control->SetEvaluationInterval(static_cast<std::uint32_t>(RTSConstants::BATTLE_EVALUATION_INTERVAL));
    if (RTSConstants::BATTLE_OVER_MESSAGE_TIME > 0)
        control->SetEndMessageTime(static_cast<std::uint32_t>(RTSConstants::BATTLE_OVER_MESSAGE_TIME));
    return loaded;
}
