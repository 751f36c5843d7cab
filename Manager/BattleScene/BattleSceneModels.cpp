// The presentation's unit models: which file a model number reads, the propellers that turn every
// frame and the named points (muzzles, exhausts, cannons) the effects start from.
#include <cmath>
#include <cstdio>
#include <iomanip>
#include <sstream>
#include <string>

#include "Comun/Quaternion.h"
#include "Engine/Scene/DynamicObject.h"
#include "Manager/BattleScene/BattleScene.h"
#include "Manager/BattleScene/BattleSceneRotation.h"
#include "Manager/BattleScene/BattleSceneServices.h"
#include "Services/Log.h"

namespace {

constexpr const char* kUnitTextures = "RTS\\Textures\\Units\\";
constexpr const char* kUnitTexturesLow = "RTS\\Textures\\Units_Low\\";
constexpr int kUnitModelLoadMode = 2;
// Half of the 3 radians a propeller turns per update.
constexpr float kPropellerHalfTurn = 1.5f;
constexpr int kPropellers = 4;
constexpr int kGunDummies = 14;
constexpr int kCannonDummies = 29;
constexpr const char* kChassis = "Chasis";

std::string UnitModelFile(int model, const char* letter) {
    char name[64];
    std::snprintf(name, sizeof(name), "RTS\\Models\\Units\\unit%04d%s.e3d", model, letter);
    return name;
}

// A start dummy counts when its end partner exists and it hangs directly under the chassis.
bool AddPairUnderChassis(CDynamicObject& model, const std::string& start, const std::string& end,
                         std::vector<vector3<float>>& points) {
    CDynamicObject* first = model.FindChild(start.c_str());
    if (first == nullptr || model.FindChild(end.c_str()) == nullptr) return false;
    const CDynamicObject* parent = first->GetParent();
    if (parent == nullptr || parent->GetName() != kChassis) return false;
    points.push_back(first->GetPosition());
    return true;
}

}  // namespace

int CMANBattleScene::LoadSceneUnitModel(int model, int nation) {
    if (model < 0 || model > 9999) {
        ZR_LOG(LOG_LEVEL_ERROR, "CMANBattleScene::LoadSceneUnitModel", "Modelo de unidad no valido: %d", model);
        return -1;
    }
    const int opened = services->BeginUnitModelLoad(nation);
    // The test mode prefers the "d" and "c" variants; every mode then tries "b", then the bare name.
    std::string file;
    static const char* const kLetters[] = {"d", "c", "b"};
    const int first = services->IsTestMode() ? 0 : 2;
    for (int i = first; i < 3; ++i) {
        const std::string candidate = UnitModelFile(model, kLetters[i]);
        if (services->ModelFileExists(candidate)) {
            file = candidate;
            break;
        }
    }
    if (file.empty()) file = UnitModelFile(model, "");
    const char* textures = services->IsLowQualityUnitTextures() ? kUnitTexturesLow : kUnitTextures;
    const int instance = services->LoadObject(file, textures, kUnitModelLoadMode);
    services->EndUnitModelLoad(opened);
    return instance;
}

void CMANBattleScene::SpinPropellers(TBattleSceneActor& actor) {
    CDynamicObject* model = services->GetObject(actor.modelInstance);
    if (model == nullptr) return;
    // Without a heading there is no axis to turn about.
    const vector3<float> axis = battlescene::UnitOrZero(actor.direction);
    if (axis == vector3<float>{}) return;
    const float s = std::sin(kPropellerHalfTurn);
    const _TQUATERNION turn{axis.x * s, axis.y * s, axis.z * s, std::cos(kPropellerHalfTurn)};
    char name[16];
    for (int i = 0; i < kPropellers; ++i) {
        std::snprintf(name, sizeof(name), "Helice%d", i);
        if (CDynamicObject* propeller = model->FindChild(name)) propeller->Rotate(turn);
    }
}

void CMANBattleScene::CollectActorDummies(TBattleSceneActor& actor, int /*flag*/) {
    actor.gunPoints.clear();
    actor.cannonPoints.clear();
    actor.motorPoints.clear();
    CDynamicObject* model = services->GetObject(actor.modelInstance);
    if (model == nullptr) return;
    for (int i = 0; i < kGunDummies; ++i)
        AddPairUnderChassis(*model, "IniDspMet" + ToText(i), "FinDspMet" + ToText(i), actor.gunPoints);
    for (int i = 0; i < kGunDummies; ++i)
        AddPairUnderChassis(*model, "IniDspKan" + ToText(i), "FinDspKan" + ToText(i), actor.gunPoints);
    AddPairUnderChassis(*model, "IniMotorIzq0", "FinMotorIzq0", actor.motorPoints);
    AddPairUnderChassis(*model, "IniMotorDch0", "FinMotorDch0", actor.motorPoints);
    for (int i = 0; i < kCannonDummies; ++i) {
        const std::string name = "DspCanon" + ToText(i);
        if (CDynamicObject* cannon = model->FindChild(name.c_str())) actor.cannonPoints.push_back(cannon->GetPosition());
    }
}

std::string CMANBattleScene::ToText(int number) {
    std::ostringstream text;
    text << std::setw(2) << std::setfill('0') << number;
    return text.str();
}
