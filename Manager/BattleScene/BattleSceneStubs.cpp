// Stand-in bodies of the scene's functions whose own files have not landed yet. Each file that
// brings the real ones deletes them here.
#include "Engine/Scene/DynamicObject.h"
#include "Manager/BattleScene/BattleScene.h"
#include "Manager/BattleScene/BattleSceneServices.h"

// ---- effects and projectiles

void CMANBattleScene::UpdateCombatEffects() {}

void CMANBattleScene::UpdateProjectiles() {}

// ---- frame and teardown

CMANBattleScene::~CMANBattleScene() {
    Close();
    services->ReleaseEffectManagers();
}

void CMANBattleScene::Update(bool fromStart) {
    firstUpdate = false;
    if (!fromStart) progress = static_cast<float>(Now() - startTime) * invDuration;
}

void CMANBattleScene::UpdateLosses() {}

float CMANBattleScene::GetGroupSpacing(int group) const {
    static constexpr int kMaps[] = {kAttTacticalBombers, kAttLevelBombers, kAttAirTransports};
    if (group < 0 || group > 2) return 0.0f;
    const std::size_t n = attackerMaps[kMaps[group]].size();
    if (n <= 3) return 0.0f;
    if (n <= 6) return 0.25f;
    if (n <= 10) return 0.5f;
    if (n <= 15) return 0.75f;
    if (n <= 17) return 1.0f;
    return 0.0f;
}

void CMANBattleScene::ClearModelGroup(TActorMap& map) {
    for (auto& [id, actor] : map) {
        if (actor->modelInstance != -1) Services().DeleteObject(actor->modelInstance);
        delete actor;
    }
    map.clear();
}
