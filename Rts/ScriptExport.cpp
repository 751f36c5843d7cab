#include "Rts/ScriptExport.h"

#include <algorithm>

namespace {
IBattleScriptGlobals* g_scriptGlobals = nullptr;
}  // namespace

void SetBattleScriptGlobals(IBattleScriptGlobals* globals) { g_scriptGlobals = globals; }
IBattleScriptGlobals* GetBattleScriptGlobals() { return g_scriptGlobals; }

float WrittenBackMorale(float morale, const T_UnitCharacter* character) {
    if (!HasHeroCharacter(character)) return morale;
    return std::clamp(morale * character->bonus[0], 0.0f, 100.0f);
}
