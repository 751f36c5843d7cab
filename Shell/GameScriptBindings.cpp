#include "Shell/GameScriptBindings.h"

#include "Shell/AIManagerServices.h"
#include "Shell/BattleScriptBindings.h"
#include "Shell/BattleScriptServices.h"
#include "Shell/BuildingScriptBindings.h"
#include "Shell/CampaignAIScriptBindings.h"
#include "Shell/FactionScriptBindings.h"
#include "Shell/FormationScriptBindings.h"
#include "Shell/HLAIDebuggerServices.h"
#include "Shell/TerritoryScriptBindings.h"

void InstallGameScriptBindings() {
    InstallBattleScriptServices();
    InstallBuildingScriptBindings();
    InstallTerritoryScriptBindings();
    InstallFactionScriptBindings();
    InstallBattleScriptBindings();
    InstallFormationScriptBindings();
    InstallHLAIDebugger();
    InstallPlannerParameterScriptBindings();
    InstallAIManager();
    InstallCampaignAIScriptBindings();
}
