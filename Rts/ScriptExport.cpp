#include "Rts/ScriptExport.h"

#include <algorithm>
#include <iterator>

#include "Comun/MANRTSBattleData.h"
#include "Config/Config.h"
#include "Rts/ObjectManager.h"

namespace {
IBattleScriptGlobals* g_scriptGlobals = nullptr;
BattleCharacterReader g_characterReader = nullptr;
}  // namespace

void SetBattleScriptGlobals(IBattleScriptGlobals* globals) { g_scriptGlobals = globals; }
IBattleScriptGlobals* GetBattleScriptGlobals() { return g_scriptGlobals; }
void SetBattleCharacterReader(BattleCharacterReader reader) { g_characterReader = reader; }

bool ReadBattleCharacter(const TRTSCharacter* character, T_UnitCharacter* out) {
    return character && g_characterReader && g_characterReader(character, out);
}

float WrittenBackMorale(float morale, const T_UnitCharacter* character) {
    if (!HasHeroCharacter(character)) return morale;
    return std::clamp(morale * character->bonus[0], 0.0f, 100.0f);
}

// ---- The object manager's side

void RTSObjectManager::ExportBattleData() {
    IBattleScriptGlobals* globals = GetBattleScriptGlobals();
    if (!globals) return;
    globals->SetArmy(kScriptPlayerArmy, m_playerArmy);
    std::size_t named = 0;
    for (RTSArmy* army : m_armies) {
        if (!army) continue;
        if (named == std::size(kScriptArmyNames)) break;
        globals->SetArmy(kScriptArmyNames[named++], army);
    }
    for (; named < std::size(kScriptArmyNames); ++named) globals->SetArmy(kScriptArmyNames[named], nullptr);
    globals->SetInteger(kScriptGameMode, C_Config::GetInstancePtr()->gameMode);
}

void RTSObjectManager::ClearBattleScriptGlobals() {
    IBattleScriptGlobals* globals = GetBattleScriptGlobals();
    if (!globals) return;
    for (const char* name : kScriptArmyNames) globals->SetArmy(name, nullptr);
    globals->SetInteger(kScriptGameMode, -1);
    // The player army dies with the manager: the scripts must not reach it after the release.
    globals->SetArmy(kScriptPlayerArmy, nullptr);
}

void RTSObjectManager::WriteBackBattleUnits() {
    CMANRTSBattleData& record = *CMANRTSBattleData::GetInstancePtr();
    for (int nationId = 0; nationId <= CMANRTSBattleData::kGenericNation; ++nationId) {
        CMANRTSBattleData::CNationData* nation = record.GetNation(nationId);
        if (!nation) continue;
        for (CMANRTSBattleData::CUnitData& entry : nation->units) {
            if (entry.model == -1) continue;
            // The unit made from this entry (for a gun, the gun itself, not its crew).
            const C_RTSBaseUnit* unit = GetUnit(entry.battleUnitId);
            if (!unit) {
                // Never made, or gone from the battle: nothing of it comes back.
                entry.life = 0.0f;
                continue;
            }
            entry.experience = std::clamp(unit->GetExperience(), 0.0f, 500.0f);
            entry.life = std::clamp(unit->GetLife(), 0.0f, 100.0f);
            // The unit carries the war leader of its entry.
            T_UnitCharacter leader;
            const bool hasLeader = ReadBattleCharacter(entry.character, &leader);
            entry.morale = WrittenBackMorale(unit->GetMorale(), hasLeader ? &leader : nullptr);
        }
    }
}
