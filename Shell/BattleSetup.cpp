#include "Shell/BattleSetup.h"

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "Engine/Render/ResourceManager.h"
#include "Engine/Scene/Battle/BattleSceneManager.h"
#include "Engine/Scene/DynamicObject.h"
#include "Engine/Scene/EnvironmentSet.h"
#include "Engine/Scene/SceneManager.h"
#include "Engine/Terrain/Field.h"
#include "Rts/BattleTally.h"
#include "Rts/Mapa.h"
#include "Rts/MapPointsManager.h"
#include "Rts/ObjectManager.h"
#include "Rts/RTSWeather.h"
#include "Shell/UnitPackScope.h"
#include "Services/Log.h"

namespace {

// The generated models and where they stand, as offsets from the map's centre.
constexpr struct {
    const char* path;
    const char* textures;
    float dx, dz, yaw;
} kModels[] = {
    {"Data\\Models\\Units\\Tank.e3d", "Data\\Models\\Units\\", 0.0f, 0.0f, 0.0f},
    {"Data\\Models\\Units\\Tank.e3d", "Data\\Models\\Units\\", 9.0f, 6.0f, 0.6f},
    {"Data\\Models\\Buildings\\House.e3d", "Data\\Models\\Buildings\\", -18.0f, 14.0f, 0.0f},
    {"Data\\Models\\Buildings\\Bunker.e3d", "Data\\Models\\Buildings\\", 16.0f, -12.0f, 0.0f},
    {"RTS\\Models\\Units\\unit0000.e3d", "RTS\\Textures\\Units\\", -5.0f, -6.0f, 0.0f},
    {"RTS\\Models\\Units\\unit0000.e3d", "RTS\\Textures\\Units\\", -3.0f, -7.5f, 0.0f},
};
constexpr const char* kUnitModels = "RTS\\Models\\Units\\";
// The nation whose unit packs the sample soldiers are read through.
constexpr int kUnitNation = 0;

struct Placed {
    std::unique_ptr<CDynamicObject> object;
    T_PlacedModel where;
};
std::vector<Placed> g_placed;
// Between the map's load and the release of the battle.
bool g_active = false;

CSceneManager* BattleScene() { return dynamic_cast<CSceneManager*>(GetCurrentSceneManager()); }

}  // namespace

bool LoadBattleMap() {
    CSceneManager* scene = BattleScene();
    if (!scene) {
        ZR_LOG(LOG_LEVEL_ERROR, "LoadBattleMap", "No hay escena de batalla");
        return false;
    }
    C_Mapa* map = C_Mapa::GetInstancePtr();
    map->InitMapNumber();
    if (!map->LoadMap()) return false;
    // The seed of the game zone the passability fill starts from.
    CRTSMapSpecialPointsManager::GetInstancePtr()->Reset(CRTSMapSpecialPointsManager::kFileName, map->GetMapNumber());
    if (map->LoadMapObjects() < 0) return false;
    return PrepareBattleScene();
}

bool PrepareBattleScene() {
    CSceneManager* scene = BattleScene();
    if (!scene) {
        ZR_LOG(LOG_LEVEL_ERROR, "PrepareBattleScene", "No hay escena de batalla");
        return false;
    }
    const C_Mapa* map = C_Mapa::GetInstancePtr();
    g_active = true;
    // The summer sky over the map.
    if (scene->GetField()) scene->GetField()->LoadSky(0);
    // A map whose water lies above the ground gets the water surface.
    if (scene->GetField() && map->GetMapInfo().waterHeight % 256 > 0) scene->GetField()->SetWaterMode(0);
    // The map's climate chooses the weather and time of day; the scene's rain and snow follow it.
    CRTSWeather::StartBattleWeather(CEnvironmentSetsManager::GetInstancePtr()->GetCurrentSetId(), map->GetMapNumber());
    ZR_LOG(LOG_LEVEL_NORMAL, "LoadBattleMap", "Mapa %d cargado: %d x %d muestras, agua %.2f", map->GetMapNumber(),
           map->GetMapInfo().width, map->GetMapInfo().height, scene->GetField() ? scene->GetField()->GetWaterLevel() : 0.0f);
    return true;
}

int PlaceBattleModels() {
    CSceneManager* scene = BattleScene();
    CResourceManager* resources = GetResourceManager();
    if (!scene || !resources || !scene->GetField()) return 0;
    const T_MapInfo& info = C_Mapa::GetInstancePtr()->GetMapInfo();
    const float cx = static_cast<float>(info.width - 1) * C_Mapa::kXZScale * 0.5f;
    const float cz = static_cast<float>(info.height - 1) * C_Mapa::kXZScale * 0.5f;
    int placed = 0;
    for (const auto& model : kModels) {
        // The unit models lie in the unit packs, the sample battle's own models loose.
        std::optional<CUnitPackScope> packs;
        if (std::string_view(model.path).starts_with(kUnitModels)) packs.emplace(kUnitNation);
        IModelReader::ResultList* list = packs ? resources->LoadModel(model.path, model.textures)
                                               : resources->LoadModelFile(model.path, model.textures);
        if (!list || list->empty()) {
            ZR_LOG(LOG_LEVEL_WARNING, "PlaceBattleModels", "No se pudo cargar %s", model.path);
            continue;
        }
        // The reader hands its objects over: the first is placed, the rest are not needed.
        std::unique_ptr<CDynamicObject> object((*list)[0]);
        for (std::size_t i = 1; i < list->size(); ++i) delete (*list)[i];
        list->clear();
        const float x = cx + model.dx, z = cz + model.dz;
        const float y = scene->GetField()->GetHeight(vector2<float>{x, z});
        object->SetPosition(vector3<float>{x, y, z});
        _TQUATERNION turn;
        turn.FromAxisAngle(vector3<float>{0.0f, 1.0f, 0.0f}, model.yaw);
        object->SetRotation(turn);
        object->UpdateTransform();
        scene->AddObject(object.get(), battle::kKindEntry, 0);
        g_placed.push_back({std::move(object), T_PlacedModel{model.path, x, y, z}});
        ++placed;
    }
    ZR_LOG(LOG_LEVEL_NORMAL, "PlaceBattleModels", "%d modelos colocados", placed);
    return placed;
}

void ReleaseBattleModels() {
    CSceneManager* scene = BattleScene();
    if (!g_active) {
        // A fought battle's load places them without LoadBattleMap: they go with the battle too,
        // not at exit after the device that holds their meshes.
        for (Placed& p : g_placed)
            if (scene) scene->RemoveObject(p.object.get(), battle::kKindEntry);
        g_placed.clear();
        return;
    }
    g_active = false;
    CRTSWeather::EndBattleWeather();
    if (scene) scene->LogStatistics();
    // What the armies came to, before their units go.
    LogBattleTally();
    for (Placed& p : g_placed)
        if (scene) scene->RemoveObject(p.object.get(), battle::kKindEntry);
    g_placed.clear();
    // The battle's objects leave the scene with their models before the map goes.
    if (RTSObjectManager::IsCreated()) RTSObjectManager::ReleaseInstance();
    C_Mapa::GetInstancePtr()->Release();
    CRTSMapSpecialPointsManager::ReleaseInstance();
    // The field, its sky and its textures go with the battle, before any display-mode change
    // that reports what is still alive.
    if (scene) scene->DeleteField();
}

int GetPlacedBattleModelCount() { return static_cast<int>(g_placed.size()); }

const T_PlacedModel* GetPlacedBattleModel(int index) {
    return index >= 0 && index < static_cast<int>(g_placed.size()) ? &g_placed[static_cast<std::size_t>(index)].where
                                                                      : nullptr;
}
