#include "Shell/ConstantsReloadKey.h"

#include "Net/MultiplayerConstants.h"
#include "Rts/FixedDataTables.h"
#include "Shell/BattleAITables.h"
#include "Shell/DebugKeys.h"

void ReloadConstantTables() {
    LoadBattleAIConstants();
    {
        CMultiplayerConstantsLoader multiplayer;
        multiplayer.Load();
    }
    {
        // The values are process-wide: the running battle sees them at once.
        CRTSConstantsLoader battle;
        battle.Load();
    }
}

void InstallConstantsReloadKey() {
    SetDebugKeyAction('A', [](int) { ReloadConstantTables(); });
}
