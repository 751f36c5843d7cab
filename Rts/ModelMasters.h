// The master records of the battle's models: one per model number of each object kind, created
// empty by the table loaders and given their models on first use, and the file names the masters
// load (model quality letters and detail levels).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Rts/VehicleParts.h"

class CDynamicObject;
namespace korvex {
class ISceneManager;
}

struct T_BuildingMaster {
    std::uint8_t isBunker = 0;      // "isbunker"
    std::string ambience;           // "ambientacion"
    std::int32_t theatre = 0;       // its number: 0 Europe .. 6 common
    std::string peGroup;            // "idPEGroup": the debris group
    std::int32_t debrisGroup = 8;   // its number, 0..81
    CDynamicObject* model = nullptr;
    CDynamicObject* sdestModel = nullptr;
    CDynamicObject* destModel = nullptr;
    float sizeFactor = 1.0f;
};

struct T_ScenarioElementMaster {
    CDynamicObject* model = nullptr;
    std::string ambience;
    std::int32_t theatre = 0;           // its number: 0 Europe .. 6 common
    std::string peGroup;                // "physicElementGroupId"
    std::int32_t debrisGroup = 40;      // its number, 0..81
    std::int32_t physicElement = -1;    // "physicElementId"
    std::uint8_t isBridge = 0;          // "swIsBridge"
    std::int32_t disappearDistance = 0; // "distanciaDesaparicion"
    std::uint8_t oclusivoVisibilidad = 0;
    std::uint8_t oclusivoDisparo = 0;
    std::uint8_t transitable = 1;
    std::uint8_t destruible = 1;
    std::uint8_t saltableInfanteria = 0;
    std::uint8_t derribableVehiculos = 0;
    std::uint8_t pisable = 1;
    std::uint8_t mueveOndaExpansiva = 0;
};

struct T_SCOMaster {
    std::int32_t textId = -1;       // "idtxtname": the name's text, -1 none
    CDynamicObject* model = nullptr;
    std::uint8_t oclusivo = 0;
    std::int32_t kind = 0;          // "tipoSCO"
    float changeFlagTime = 30.0f;
    float supplyRange = 30.0f;
    float supplyPerSecond = 1.0f;
};

struct T_TreeMaster {
    CDynamicObject* model = nullptr;
    float scale = 1.0f;
    std::uint8_t walkable = 0;
};

// What the masters know of a unit model beyond its table record.
struct T_UnitMaster {
    CDynamicObject* model = nullptr;
    CDynamicObject* destModel = nullptr;
    // 0 none, 1 wheels, 2 tracks, 3 tracks and steerable wheels, 4 static with anchor points.
    std::int32_t placementKind = 0;
    // The model is another entry's (special infantry): never deleted through this entry.
    bool shared = false;
    // What the first vehicle of the model counted and measured (crew, wheels).
    T_VehicleTypeData vehicle;
};

namespace modelmasters {
constexpr int kBuildingMasters = 300;
constexpr int kScenarioElementMasters = 1000;
constexpr int kTreeMasters = 150;
constexpr int kUnitMasters = 1000;

constexpr const char* kBuildingModels = "RTS\\Models\\Buildings\\";
constexpr const char* kBuildingTextures = "RTS\\Textures\\Buildings\\";
constexpr const char* kElementModels = "RTS\\Models\\Scenario Elements\\";
constexpr const char* kElementTextures = "RTS\\Textures\\Scenario Elements\\";
constexpr const char* kUnitModels = "RTS\\Models\\Units\\";
constexpr const char* kUnitTextures = "RTS\\Textures\\Units\\";
constexpr const char* kSCOModels = "RTS\\Models\\Special Control Objects\\";
constexpr const char* kSCOTextures = "RTS\\Textures\\Special Control Objects\\";

// "RTS\Models\Buildings\building0005" + suffix + (letter when not 0) + ".e3d".
std::string BuildingFile(int model, const char* suffix, char letter);
std::string ElementFile(int model, char letter);
std::string UnitFile(int model, const char* suffix, char letter);
std::string SCOFile(int model);
// Detail levels of a special object lie in its textures folder.
std::string SCODetailFile(int model, char letter);
// The first object of a model file (the reader's others are dropped); null when none.
std::unique_ptr<CDynamicObject> ReadModelFile(const std::string& path, const char* textures);
// A new instance of the master's class made a copy of it; null when that fails.
std::unique_ptr<CDynamicObject> CloneModel(const CDynamicObject& master);
// The world box of a model (maximum, minimum); false without one.
bool GetModelBounds(CDynamicObject* model, float boxMax[3], float boxMin[3]);
// Shows an instance in the current scene; the scene it went to (null without one).
korvex::ISceneManager* AddToScene(CDynamicObject* model);
// Takes it out again while that scene still exists.
void RemoveFromScene(CDynamicObject* model, korvex::ISceneManager* scene);
// The quality letter of MODEL_QUALITY q: 0 below 2, else q + 96 ('b', 'c', 'd', ...).
char QualityLetter(int quality);
}  // namespace modelmasters
