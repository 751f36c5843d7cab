// The campaign's hooks of the battle presentation: the factory the shell fills, and the defaults
// of the turn and session services that follow the battle manager's step.
#include "Manager/BattlePresentation.h"

#include "Manager/BattleManager.h"
#include "Manager/CampaignServices.h"

namespace {

CampaignServices::BattlePresentationFactory g_presentationFactory = nullptr;

bool PresentationRuns() {
    return CMANBattleManager::IsCreated() && CMANBattleManager::GetInstancePtr()->GetStep() == CMANBattleManager::kStepScene;
}

}  // namespace

std::unique_ptr<IBattlePresentation> CampaignServices::CreateBattlePresentation() {
    return g_presentationFactory != nullptr ? g_presentationFactory() : nullptr;
}

void CampaignServices::SetBattlePresentationFactory(BattlePresentationFactory factory) {
    g_presentationFactory = factory;
}

bool ICampaignTurnServices::IsBattlePresentation() const { return PresentationRuns(); }

void ICampaignTurnServices::RenderBattleScene() {
    if (PresentationRuns()) CMANBattleManager::GetInstancePtr()->RenderBattleScene();
}

bool ICampaignSession::IsPresentingBattle() const { return PresentationRuns(); }

void ICampaignSession::SkipBattlePresentation() {
    if (PresentationRuns()) CMANBattleManager::GetInstancePtr()->SkipBattleScene();
}
