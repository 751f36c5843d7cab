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

// ---- effects and projectiles

void CMANBattleScene::UpdateCombatEffects() {}

void CMANBattleScene::UpdateProjectiles() {}

