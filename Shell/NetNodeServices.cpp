#include "Shell/NetNodeServices.h"

#include <algorithm>

#include "Config/Config.h"
#include "Manager/MANFaction.h"
#include "Manager/MANFactionManager.h"
#include "Manager/Turn.h"
#include "Net/NetClient.h"
#include "Net/NetControl.h"
#include "Net/NetNode.h"
#include "Net/NetTreaties.h"
#include "Rts/Interface/InterfaceHolder.h"
#include "Rts/RTSControl.h"
#include "Services/GameTimer.h"
#include "Shell/Control.h"

namespace {

// The shortest turn a network campaign allows.
constexpr int kNetMinTurnSeconds = 5;

class CShellNetNodeHooks final : public INetNodeHooks {
public:
    // The battle's player army in a battle, the campaign's player faction in a campaign, the
    // configured nation before either.
    int GetLocalNation() const override {
        const C_Control* control = C_Control::GetInstancePtr();
        if (control->GetMode() == APP_MODE_BATTLE) return control->GetPlayerArmy();
        if (CMANFactionManager::IsCreated() && CMANFactionManager::GetInstancePtr()->GetPlayerFaction())
            return CMANFactionManager::GetInstancePtr()->GetPlayerFactionIndex();
        return C_Config::GetInstancePtr()->BANDO;
    }
    // The campaign's player turn: the turn machine waits for the player's orders.
    bool IsTurnWaitingForOrders() const override {
        return C_Control::GetInstancePtr()->GetMode() == APP_MODE_CAMPAIGN && CMANTurn::IsCreated() &&
               CMANTurn::GetInstancePtr()->IsPlayerTurn();
    }
    // The countdown ran out: the open windows close and the turn ends as the end-turn button ends it.
    void EndLocalTurn() override {
        NetTreatyCampaign().CloseCampaignWindows(true);
        if (CMANFactionManager::IsCreated()) CMANFactionManager::GetInstancePtr()->GoToNextTurn();
    }
    bool IsLocalFactionEliminated() const override {
        const CMANFaction* faction =
            CMANFactionManager::IsCreated() ? CMANFactionManager::GetInstancePtr()->GetPlayerFaction() : nullptr;
        return faction && faction->IsDefeated();
    }
    // Relation state 0 is an alliance.
    bool AreAllies(int a, int b) const override {
        const CMANFaction* faction = CMANFactionManager::IsCreated() ? CMANFactionManager::GetInstancePtr()->GetFaction(a) : nullptr;
        return faction && faction->GetRelationState(b) == 0;
    }
    bool ArePanelsFolded() const override {
        return CRTSInterfaceHolder::IsCreated() && CRTSInterfaceHolder::GetInstancePtr()->IsPanelFolded();
    }
    void SetGameSpeed(float speed) override { ::SetGameSpeed(speed); }
    // A joiner counts down the host's limit (ID_LOAD_MAP); the host its configured one.
    int GetTurnTimeLimit() const override {
        const CNetNode* node = CNetControl::GetInstancePtr()->GetNetNode();
        if (const auto* client = dynamic_cast<const CNetClient*>(node); client && client->GetTurnTimeLimit() > 0)
            return std::max(kNetMinTurnSeconds, client->GetTurnTimeLimit());
        return std::max(kNetMinTurnSeconds, C_Config::GetInstancePtr()->campaignTurnTimeLimit);
    }
    // Only a battle that waits in its deployment starts; the control logs it.
    void StartBattle() override {
        if (C_Control::GetInstancePtr()->GetMode() != APP_MODE_BATTLE) return;
        if (GetTimeContext() == TIME_CONTEXT_PRESENTATION2) C_RTSControl::GetInstancePtr()->StartBattle();
    }
    // A direct battle seeds itself from the configuration's seed.
    void SetBattleSeed(std::uint32_t seed) override { C_Config::GetInstancePtr()->BATTLE_SEED = static_cast<std::int32_t>(seed); }
};

CShellNetNodeHooks g_netNodeHooks;

}  // namespace

void InstallNetNodeServices() { SetNetNodeHooks(&g_netNodeHooks); }
