// Stand-in bodies of the scene's functions whose own files have not landed yet. Each file that
// brings the real ones deletes them here.
#include "Engine/Scene/DynamicObject.h"
#include "Manager/BattleScene/BattleScene.h"
#include "Manager/BattleScene/BattleSceneServices.h"

// ---- models and motion

int CMANBattleScene::LoadSceneUnitModel(int model, int nation) {
    const int opened = Services().BeginUnitModelLoad(nation);
    char name[64];
    std::snprintf(name, sizeof name, "RTS\\Models\\Units\\unit%04d.e3d", model);
    const int instance = Services().LoadObject(name, "RTS\\Textures\\Units\\", 2);
    Services().EndUnitModelLoad(opened);
    return instance;
}

void CMANBattleScene::SpinPropellers(TBattleSceneActor& /*actor*/) {}

void CMANBattleScene::CollectActorDummies(TBattleSceneActor& /*actor*/, int /*flag*/) {}

std::string CMANBattleScene::ToText(int number) { return std::to_string(number); }

void CMANBattleScene::BuildActorPath(TBattleSceneActor& /*actor*/, bool /*fromStart*/) {}

void CMANBattleScene::MoveActor(TBattleSceneActor& /*actor*/, bool /*aimed*/, const vector3<float>& /*aim*/,
                                bool /*mayFlipRoll*/) {}

// ---- camera

void CMANBattleScene::CreateCamera() {}

void CMANBattleScene::UpdateCamera() {}

void CMANBattleScene::SetInitialCameraPitch() {}

void CMANBattleScene::PitchCamera(float /*degrees*/) {}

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
