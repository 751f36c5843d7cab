/*
 * Builds the names of model files, reads those files and keeps the results as masters, one record
 * per model number. The New...Record methods make empty records for buildings, elements and
 * special objects, and the matching Load... methods fail until such a record exists; unit and tree
 * tables come into being when first asked for. A load reads the base file, sets up its shaders,
 * hangs the detail levels on it, sets their distances and then releases the finished object into
 * the record's raw pointer. A model pointer that is already set makes a later load return at once.
 * Because the records do not delete their models, the release methods, and the methods that
 * replace a record, do so by hand.
 */
#include "Rts/ModelMasters.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>

#include "Comun/DataFileManager.h"
#include "Comun/FixedDataManager.h"
#include "Config/Config.h"
#include "Engine/Render/ResourceManager.h"
#include "Engine/Scene/Battle/BattleSceneManager.h"
#include "Engine/Scene/DynamicObject.h"
#include "Engine/Scene/ModelShaders.h"
#include "Engine/Scene/ObjectFactory.h"
#include "Engine/Scene/SceneManager.h"
#include "Rts/BattleUnits.h"
#include "Engine/Scene/ModelPackScope.h"
#include "Rts/ObjectManager.h"
#include "Services/Log.h"

namespace modelmasters {

namespace {

// The number is padded to four digits and the letter, when there is one, comes last: model 5 with
// suffix "dest" and letter 'b' gives "building0005destb.e3d" behind the folder. The folder is
// joined on afterwards, so only the file name has to fit the 64 bytes; snprintf would cut a longer
// one.
std::string Numbered(const char* folder, const char* stem, int model, const char* suffix, char letter) {
    char name[64];
    if (letter)
        std::snprintf(name, sizeof name, "%s%04d%s%c.e3d", stem, model, suffix ? suffix : "", letter);
    else
        std::snprintf(name, sizeof name, "%s%04d%s.e3d", stem, model, suffix ? suffix : "");
    return std::string(folder) + name;
}

}  // namespace

std::string BuildingFile(int model, const char* suffix, char letter) {
    return Numbered(kBuildingModels, "building", model, suffix, letter);
}
std::string ElementFile(int model, char letter) { return Numbered(kElementModels, "scnelm", model, "", letter); }
std::string UnitFile(int model, const char* suffix, char letter) {
    return Numbered(kUnitModels, "unit", model, suffix, letter);
}
std::string SCOFile(int model) { return Numbered(kSCOModels, "sco", model, "", 0); }
std::string SCODetailFile(int model, char letter) { return Numbered(kSCOTextures, "sco", model, "", letter); }

std::unique_ptr<CDynamicObject> ReadModelFile(const std::string& path, const char* textures) {
    CResourceManager* resources = GetResourceManager();
    if (!resources) return nullptr;
    // The file may hold several objects, but only the first is handed out. The list keeps raw
    // pointers, so once the first is owned by the caller and the rest are deleted it is cleared,
    // or it would go on naming objects it no longer has.
    IModelReader::ResultList* list = resources->LoadModel(path.c_str(), textures);
    if (!list || list->empty()) return nullptr;
    std::unique_ptr<CDynamicObject> object((*list)[0]);
    for (std::size_t i = 1; i < list->size(); ++i) delete (*list)[i];
    list->clear();
    return object;
}

// Quality 2 gives 98, which is 'b', and 3 gives 'c'. Qualities 0 and 1 give no letter, which the
// callers read as the plain file. There is no upper limit here, so a caller with fewer files must
// cap the quality first.
char QualityLetter(int quality) { return quality < 2 ? 0 : static_cast<char>(quality + 96); }

std::unique_ptr<CDynamicObject> CloneModel(const CDynamicObject& master) {
    std::unique_ptr<CDynamicObject> object =
        GetGameObjectFactory()->CreateObject(static_cast<std::uint32_t>(master.GetObjectType()));
    // When the copy fails the half-made object is destroyed with the unique_ptr, so the caller
    // gets either a full copy or null.
    if (!object || !object->CopyFrom(master, nullptr)) return nullptr;
    return object;
}

bool GetModelBounds(CDynamicObject* model, float boxMax[3], float boxMin[3]) {
    if (!model) return false;
    vector3<float> hi, lo;
    model->GetBoundingBox(hi, lo);
    boxMax[0] = hi.x, boxMax[1] = hi.y, boxMax[2] = hi.z;
    boxMin[0] = lo.x, boxMin[1] = lo.y, boxMin[2] = lo.z;
    return true;
}

// The caller should keep the returned scene and pass it to RemoveFromScene, since another scene
// may be current by then.
korvex::ISceneManager* AddToScene(CDynamicObject* model) {
    korvex::ISceneManager* scene = GetCurrentSceneManager();
    if (!model || !scene) return nullptr;
    scene->AddObject(model, battle::kKindEntry, 0);
    return scene;
}

void RemoveFromScene(CDynamicObject* model, korvex::ISceneManager* scene) {
    if (!model || !scene) return;
    // The scene pointer may be older than the scene. It is only compared with the stack until it
    // is found there, and is not followed if the scene has gone.
    const auto& stack = GetSceneManagerStack();
    if (std::find(stack.begin(), stack.end(), scene) == stack.end()) return;
    scene->RemoveObject(model, battle::kKindEntry);
}

}  // namespace modelmasters

using namespace modelmasters;

namespace {

std::unique_ptr<CDynamicObject> ReadModel(const std::string& path, const char* textures) {
    return ReadModelFile(path, textures);
}

// The quality file when asked and present, else the plain one (with the warning).
std::unique_ptr<CDynamicObject> ReadWithQuality(const std::string& plain, const std::string& quality, char letter,
                                                const char* textures) {
    // A letter file that cannot be read is logged but is not a failure: control falls through to
    // the plain file, and null comes back only when that one fails too. Letter 0 goes straight to
    // the plain file without a warning.
    if (letter) {
        if (auto model = ReadModel(quality, textures)) return model;
        C_Log::GetInstancePtr()->LogNormal(LOG_OUT_FILE, "Warning : Error loading '%s' with model quality MEDIUM or LOW \n",
                                           quality.c_str());
    }
    return ReadModel(plain, textures);
}

// The bits say what to leave out: 1 when normal mapping is off, 2 when specular mapping is off.
// Both on gives 0, both off gives 3.
int TextureFlags() {
    const C_Config* config = C_Config::GetInstancePtr();
    return (config->ENABLE_NORMAL_MAPPING ? 0 : 1) | (config->SPECULAR_MAPPING ? 0 : 2);
}

void Prepare(CDynamicObject& model, int materialMode) {
    SetupModelShaders(&model, materialMode, TextureFlags(), nullptr);
    model.SetPosition(vector3<float>{0.0f, 0.0f, 0.0f});
}

// Copies three neighbouring entries of the manager's table, so a first of 9 uses entries 9, 10 and
// 11, however many levels the model really has.
void SetDistances(CDynamicObject& model, const RTSObjectManager& manager, int first) {
    for (int i = 0; i < 3; ++i) model.SetLODDistance(i, manager.GetLODDistance(first + i));
}

// Detail levels for the letters from..to; a missing file stops the walk or is skipped. Only
// levels of the base's kind are kept.
void AddLevels(CDynamicObject& model, char from, char to, bool stopAtMissing, bool sameKind, int materialMode,
               const std::function<std::string(char)>& file, const char* textures) {
    // The letters run upwards and include the last one. A start beyond the end, such as 'e' to
    // 'd', adds nothing.
    for (char letter = from; letter <= to; ++letter) {
        std::unique_ptr<CDynamicObject> level = ReadModel(file(letter), textures);
        if (!level) {
            if (stopAtMissing) return;
            continue;
        }
        // A level of another kind is dropped, and its unique_ptr deletes it; the walk goes on even
        // when a missing file would have stopped it.
        if (sameKind && level->GetObjectType() != model.GetObjectType()) continue;
        SetupModelShaders(level.get(), materialMode, TextureFlags(), nullptr);
        // The base model takes ownership here, so the shaders have to be set on the line before,
        // while the level is still held.
        model.AddLOD(std::move(level));
    }
}

// The order of the manager's distance table.
enum { kLODBuilding = 0, kLODBuildingDest = 3, kLODBuildingSDest = 6, kLODElement = 9, kLODVehicle = 15,
       // Each name is the first of three consecutive entries: 15 stands for 15 to 17, 18 for 18 to
       // 20. A new family needs three entries of its own.
       kLODVehicleDest = 18, kLODInfantry = 21 };

}  // namespace

// ---- Records

T_BuildingMaster* RTSObjectManager::NewBuildingMasterRecord(int model) {
    if (model < 0 || model >= kBuildingMasters) return nullptr;
    // The table gets its full size at once, with empty slots. A slot stays null until its record
    // is made, which is why the getter can return null for a number in range.
    if (m_buildingMasters.empty()) m_buildingMasters.resize(kBuildingMasters);
    auto& slot = m_buildingMasters[static_cast<std::size_t>(model)];
    // The record has no destructor for its models, so they are deleted before the slot is
    // replaced. Pointers to the old record or its models are dead after this call.
    if (slot) {
        delete slot->model;
        delete slot->sdestModel;
        delete slot->destModel;
    }
    slot = std::make_unique<T_BuildingMaster>();
    return slot.get();
}

T_ScenarioElementMaster* RTSObjectManager::NewScenarioElementMasterRecord(int model) {
    if (model < 0 || model >= kScenarioElementMasters) return nullptr;
    if (m_elementMasters.empty()) m_elementMasters.resize(kScenarioElementMasters);
    auto& slot = m_elementMasters[static_cast<std::size_t>(model)];
    // Replacing a record deletes its model first, as for buildings.
    if (slot) delete slot->model;
    slot = std::make_unique<T_ScenarioElementMaster>();
    return slot.get();
}

T_SCOMaster* RTSObjectManager::NewSCOMasterRecord(int model) {
    // Special objects are few: the list grows to the number, within the element range.
    if (model < 0 || model >= kScenarioElementMasters) return nullptr;
    // Number 7 on an empty list makes it 8 long, with slots 0 to 6 null. Growing moves only the
    // unique_ptrs; the records stay where they are, so pointers given out earlier remain good.
    if (static_cast<std::size_t>(model) >= m_scoMasters.size()) m_scoMasters.resize(static_cast<std::size_t>(model) + 1);
    auto& slot = m_scoMasters[static_cast<std::size_t>(model)];
    if (slot) delete slot->model;
    slot = std::make_unique<T_SCOMaster>();
    return slot.get();
}

// Null covers three cases: a number out of range, a table not yet made and a slot without a
// record.
T_BuildingMaster* RTSObjectManager::GetBuildingMaster(int model) const {
    return model >= 0 && static_cast<std::size_t>(model) < m_buildingMasters.size()
               ? m_buildingMasters[static_cast<std::size_t>(model)].get()
               : nullptr;
}

T_ScenarioElementMaster* RTSObjectManager::GetScenarioElementMaster(int model) const {
    return model >= 0 && static_cast<std::size_t>(model) < m_elementMasters.size()
               ? m_elementMasters[static_cast<std::size_t>(model)].get()
               : nullptr;
}

T_SCOMaster* RTSObjectManager::GetSCOMaster(int model) const {
    return model >= 0 && static_cast<std::size_t>(model) < m_scoMasters.size()
               ? m_scoMasters[static_cast<std::size_t>(model)].get()
               : nullptr;
}

// Entries are held by value in a table that gets its full size on first use, so their addresses
// hold until the table is cleared. A result that is not null says nothing about a loaded model;
// test its model pointer for that.
T_TreeMaster* RTSObjectManager::GetTreeMaster(int type) {
    if (type < 0 || type >= kTreeMasters) return nullptr;
    if (m_treeMasters.empty()) m_treeMasters.resize(kTreeMasters);
    return &m_treeMasters[static_cast<std::size_t>(type)];
}

// Works as for the trees: the entry exists for a number in range, loaded or not.
T_UnitMaster* RTSObjectManager::GetUnitMaster(int model) {
    if (model < 0 || model >= kUnitMasters) return nullptr;
    if (m_unitMasters.empty()) m_unitMasters.resize(kUnitMasters);
    return &m_unitMasters[static_cast<std::size_t>(model)];
}

// ---- Loads

bool RTSObjectManager::LoadBuildingMaster(int model) {
    T_BuildingMaster* master = GetBuildingMaster(model);
    if (!master) return false;
    // Only the intact model decides whether the work is done. A destroyed variant that was missing
    // on the first load is not tried again.
    if (master->model) return true;
    // Buildings have the plain and the 'b' files only.
    const int q = std::min(C_Config::GetInstancePtr()->MODEL_QUALITY, 2);
    // With the quality capped at 2 the letter is either 0 or 'b', so quality 3 also reads the 'b'
    // file.
    const char letter = QualityLetter(q);
    std::unique_ptr<CDynamicObject> intact =
        ReadWithQuality(BuildingFile(model, "", 0), BuildingFile(model, "", letter), letter, kBuildingTextures);
    if (!intact) return false;
    Prepare(*intact, 1);
    intact->UpdateBounds();
    // The factor depends on isBunker, so the record's table data must be filled in before the
    // first load.
    master->sizeFactor = master->isBunker ? 10.0f : 1.0f;
    // The levels start one letter after the base file: quality 1 reads the plain file and starts
    // at 'b', quality 2 reads 'b' and starts at 'c'. Missing letters are skipped for buildings.
    const char first = static_cast<char>(std::max(q, 0) + 97);
    AddLevels(*intact, first, 'd', false, false, 1, [model](char l) { return BuildingFile(model, "", l); },
              kBuildingTextures);
    SetDistances(*intact, *this, kLODBuilding);
    // From here the record owns the intact model, and nothing that happens to the destroyed
    // variants turns the load into a failure.
    master->model = intact.release();
    if (!C_Config::GetInstancePtr()->LOAD_DEST_BUILDINGS) return true;
    const struct {
        const char* suffix;
        CDynamicObject** slot;
        int distances;
    } variants[] = {{"sdest", &master->sdestModel, kLODBuildingSDest}, {"dest", &master->destModel, kLODBuildingDest}};
    // Each variant goes through the same steps as the intact model, with its own suffix, slot and
    // distances. A missing file leaves its slot as it was.
    for (const auto& v : variants) {
        std::unique_ptr<CDynamicObject> variant = ReadWithQuality(BuildingFile(model, v.suffix, 0),
                                                                  BuildingFile(model, v.suffix, letter), letter,
                                                                  kBuildingTextures);
        if (!variant) continue;
        Prepare(*variant, 1);
        const char* suffix = v.suffix;
        AddLevels(*variant, first, 'd', false, false, 1,
                  [model, suffix](char l) { return BuildingFile(model, suffix, l); }, kBuildingTextures);
        SetDistances(*variant, *this, v.distances);
        delete *v.slot;
        *v.slot = variant.release();
    }
    return true;
}

bool RTSObjectManager::LoadScenarioElementMaster(int model) {
    T_ScenarioElementMaster* master = GetScenarioElementMaster(model);
    if (!master) return false;
    if (master->model) return true;
    // Elements do not cap the quality as buildings do: 3 reads the 'c' file and leaves only 'd' as
    // a level, and 4 reads 'd' and leaves none.
    const int q = C_Config::GetInstancePtr()->MODEL_QUALITY;
    const char letter = QualityLetter(q);
    std::unique_ptr<CDynamicObject> loaded =
        ReadWithQuality(ElementFile(model, 0), ElementFile(model, letter), letter, kElementTextures);
    if (!loaded) return false;
    Prepare(*loaded, 1);
    // Only plain meshes get levels from files, and the levels must be meshes as well.
    if (loaded->GetObjectType() == OBJ_MESH)
        AddLevels(*loaded, static_cast<char>(std::max(q, 0) + 97), 'd', false, true, 1,
                  [model](char l) { return ElementFile(model, l); }, kElementTextures);
    SetDistances(*loaded, *this, kLODElement);
    master->model = loaded.release();
    return true;
}

bool RTSObjectManager::LoadSCOMaster(int model) {
    T_SCOMaster* master = GetSCOMaster(model);
    if (!master) return false;
    if (master->model) return true;
    // Special objects ignore the quality setting: the plain file is the base, and the walk from
    // 'b' ends at the first missing letter.
    std::unique_ptr<CDynamicObject> loaded = ReadModel(SCOFile(model), kSCOTextures);
    if (!loaded) return false;
    Prepare(*loaded, 1);
    // The base may already carry levels of its own, so the count is compared before and after.
    // Without a new level from a file, the distances are left as they were read.
    const int before = loaded->GetLODCount();
    AddLevels(*loaded, 'b', 'd', true, true, 1, [model](char l) { return SCODetailFile(model, l); }, kSCOTextures);
    if (loaded->GetLODCount() > before) SetDistances(*loaded, *this, kLODElement);
    master->model = loaded.release();
    return true;
}

bool RTSObjectManager::LoadUnitMaster(int model) {
    TF_RTSUnit* record = CFixedDataManager::GetInstancePtr()->GetUnitData(model);
    // Unlike the other kinds, a unit needs no record made beforehand, only its row in the fixed
    // data.
    T_UnitMaster* master = GetUnitMaster(model);
    if (!record || !master) return false;
    if (master->model) return true;
    // A unit's models and pictures live in its nation's packs, which nothing else holds open.
    CModelPackScope packs(CDataFileManager::GetNationTexturePackIndex(record->idnacion),
                          CDataFileManager::GetUnitAuxPackIndex(record->idnacion));
    const int q = C_Config::GetInstancePtr()->MODEL_QUALITY;
    const char letter = QualityLetter(q);
    std::unique_ptr<CDynamicObject> loaded =
        ReadWithQuality(UnitFile(model, "", 0), UnitFile(model, "", letter), letter, kUnitTextures);
    if (!loaded) return false;
    Prepare(*loaded, 3);
    loaded->SetRotation(_TQUATERNION{});
    // The object's kind picks both the material mode of the levels and the distances: a skeleton
    // takes mode 3 and the infantry entries, anything else mode 1 and the vehicle entries.
    const bool skinned = loaded->GetObjectType() == OBJ_SKELETON;
    const char first = static_cast<char>(std::max(q, 0) + 97);
    AddLevels(*loaded, first, 'e', true, true, skinned ? 3 : 1, [model](char l) { return UnitFile(model, "", l); },
              kUnitTextures);
    SetDistances(*loaded, *this, skinned ? kLODInfantry : kLODVehicle);
    // Cleared whatever the settings say, so a unit that gets no destroyed model below ends with
    // null and not with an old pointer.
    delete master->destModel;
    master->destModel = nullptr;
    if (C_Config::GetInstancePtr()->LOAD_DEST_VEHICLES && record->idclase == UNIT_CLASS_VEHICLE) {
        std::unique_ptr<CDynamicObject> dest =
            ReadWithQuality(UnitFile(model, "dest", 0), UnitFile(model, "dest", letter), letter, kUnitTextures);
        if (dest) {
            Prepare(*dest, 0);
            // Levels are added only to a mesh, but the distances are set for the other kinds too.
            if (dest->GetObjectType() == OBJ_MESH)
                AddLevels(*dest, first, 'e', true, true, 1, [model](char l) { return UnitFile(model, "dest", l); },
                          kUnitTextures);
            SetDistances(*dest, *this, kLODVehicleDest);
            master->destModel = dest.release();
        }
    }
    // A kind that is already set is kept. Otherwise the first match wins: the "IniCadIzq" child
    // gives 3 with steerable wheels and 2 without, either anchor gives 4, and two or more wheels
    // give 1. A vehicle with one wheel and none of these children stays at 0.
    if (record->idclase == UNIT_CLASS_VEHICLE && master->placementKind == 0) {
        if (loaded->FindChild("IniCadIzq")) {
            master->placementKind = record->swRuedasdir ? 3 : 2;
        } else if (loaded->FindChild("AnclaIzq") || loaded->FindChild("AnclaDch")) {
            master->placementKind = 4;
            // One anchor is enough for kind 4, so code that uses the anchors must expect one of
            // the pair to be absent; here that is only logged.
            if (!loaded->FindChild("AnclaIzq") || !loaded->FindChild("AnclaDch"))
                ZR_LOG(LOG_LEVEL_NORMAL, "RTSObjectManager::LoadUnitMaster",
                       "Static placement points not available. Check model %d", model);
        } else if (record->nruedas >= 2) {
            master->placementKind = 1;
        }
    }
    // The entry now holds a model of its own, which ReleaseUnitModels must delete. This and the
    // children's lookups come before the release, after which the local pointer is null.
    master->shared = false;
    master->model = loaded.release();
    return true;
}

bool RTSObjectManager::LoadTreeMaster(int type, float scale) {
    T_TreeMaster* master = GetTreeMaster(type);
    if (!master) return false;
    // An existing master keeps its scale, even if another is asked for here; changes go through
    // SolicitarEscalaTreeMaster.
    if (master->model) return true;
    // The forest of the map draws the trees; the master keeps the scale and the walkable byte.
    master->model = new CDynamicObject();
    // Zero, negative, infinite and NaN scales all become 1.
    master->scale = std::isfinite(scale) && scale > 0.0f ? scale : 1.0f;
    // The walkable byte comes from the scenario element of the same number, so the element records
    // should be filled before the trees load. Without one it is 0.
    const T_ScenarioElementMaster* element = GetScenarioElementMaster(type);
    master->walkable = element ? element->transitable : 0;
    return true;
}

bool RTSObjectManager::SolicitarEscalaTreeMaster(int type, float scale) {
    T_TreeMaster* master = GetTreeMaster(type);
    if (!master) return false;
    if (!master->model) return LoadTreeMaster(type, scale);
    // The comparison is exact, so a scale that differs only by rounding counts as a change.
    if (master->scale == scale) return true;
    // A tree in use ties the master to its scale. The request is then logged and dropped but still
    // answers true, so true means that a master is there, not that it has the new scale.
    for (const C_RTSTree* tree : m_trees)
        if (tree && tree->GetMaster() == master) {
            ZR_LOG(LOG_LEVEL_NORMAL, "RTSObjectManager::SolicitarEscalaTreeMaster",
                   "Warning: Trying to change tree scale with a locked master");
            return true;
        }
    // The pointer must be null before the call below, or LoadTreeMaster would take the master as
    // loaded and keep the old scale.
    delete master->model;
    master->model = nullptr;
    // The hex escape ends at the 'r', which is no hexadecimal digit, so the accented letter is one
    // byte whatever the encoding of the source.
    ZR_LOG(LOG_LEVEL_NORMAL, "RTSObjectManager::SolicitarEscalaTreeMaster", "Cargando master \xe1rbol escalado: %f",
           static_cast<double>(scale));
    return LoadTreeMaster(type, scale);
}

// ---- Whole families for the viewers

void RTSObjectManager::ReloadUnitMasters(bool allUnits, bool infantryOnly) {
    CFixedDataManager* table = CFixedDataManager::GetInstancePtr();
    for (int model = 0; model < kUnitMasters; ++model) {
        TF_RTSUnit* record = table->GetUnitData(model);
        // With allUnits each number that has a record is reloaded, with infantryOnly alone just
        // the infantry, and with neither flag nothing happens.
        if (!record || !(allUnits || (infantryOnly && record->idclase == UNIT_CLASS_INFANTRY))) continue;
        T_UnitMaster* master = GetUnitMaster(model);
        // The forgotten models stay with whoever holds them.
        master->model = nullptr;
        // The reload reads the plain file and levels from 'b' up whatever MODEL_QUALITY says, so
        // the viewers get the full detail. If the file is missing, the model stays null.
        std::unique_ptr<CDynamicObject> loaded = ReadModel(UnitFile(model, "", 0), kUnitTextures);
        if (loaded) {
            Prepare(*loaded, 1);
            const bool skinned = loaded->GetObjectType() == OBJ_SKELETON;
            AddLevels(*loaded, 'b', 'e', true, true, 1, [model](char l) { return UnitFile(model, "", l); },
                      kUnitTextures);
            SetDistances(*loaded, *this, skinned ? kLODInfantry : kLODVehicle);
            master->model = loaded.release();
        }
        master->destModel = nullptr;
        // Tried for each chosen unit, without the class and LOAD_DEST_VEHICLES tests that
        // LoadUnitMaster makes.
        std::unique_ptr<CDynamicObject> dest = ReadModel(UnitFile(model, "dest", 0), kUnitTextures);
        if (dest) {
            Prepare(*dest, 0);
            AddLevels(*dest, 'b', 'e', true, true, 1, [model](char l) { return UnitFile(model, "dest", l); },
                      kUnitTextures);
            SetDistances(*dest, *this, kLODVehicleDest);
            master->destModel = dest.release();
        }
    }
}

void RTSObjectManager::ReloadBuildingMasters(bool load) {
    if (!load) return;
    for (int model = 0; model < static_cast<int>(m_buildingMasters.size()); ++model) {
        T_BuildingMaster* master = GetBuildingMaster(model);
        if (!master) continue;
        // The old models are dropped without a delete, so pointers taken earlier still work. Null
        // is also what remains for a variant whose file is missing.
        master->model = master->sdestModel = master->destModel = nullptr;
        master->sizeFactor = 1.0f;
        const struct {
            const char* suffix;
            CDynamicObject** slot;
            int distances;
        } variants[] = {{"", &master->model, kLODBuilding},
                        {"sdest", &master->sdestModel, kLODBuildingSDest},
                        {"dest", &master->destModel, kLODBuildingDest}};
        // The intact model and both destroyed ones share one path here, and LOAD_DEST_BUILDINGS is
        // not asked.
        for (const auto& v : variants) {
            std::unique_ptr<CDynamicObject> loaded = ReadModel(BuildingFile(model, v.suffix, 0), kBuildingTextures);
            if (!loaded) continue;
            Prepare(*loaded, 1);
            loaded->UpdateBounds();
            const char* suffix = v.suffix;
            AddLevels(*loaded, 'b', 'd', false, false, 1,
                      [model, suffix](char l) { return BuildingFile(model, suffix, l); }, kBuildingTextures);
            SetDistances(*loaded, *this, v.distances);
            *v.slot = loaded.release();
        }
    }
}

void RTSObjectManager::ReloadScenarioElementMasters(bool load) {
    if (!load) return;
    for (int model = 0; model < static_cast<int>(m_elementMasters.size()); ++model) {
        T_ScenarioElementMaster* master = GetScenarioElementMaster(model);
        if (!master) continue;
        master->model = nullptr;
        std::unique_ptr<CDynamicObject> loaded = ReadModel(ElementFile(model, 0), kElementTextures);
        // The record and its table data stay; only its model is null.
        if (!loaded) continue;
        Prepare(*loaded, 1);
        if (loaded->GetObjectType() == OBJ_MESH)
            AddLevels(*loaded, 'b', 'd', false, true, 1, [model](char l) { return ElementFile(model, l); },
                      kElementTextures);
        SetDistances(*loaded, *this, kLODElement);
        master->model = loaded.release();
    }
}

// ---- Release

void RTSObjectManager::ReleaseMasters() {
    // The models go before the records, because clearing the table would lose the only pointers
    // this class keeps to them. Unit masters are not touched here; ReleaseUnitModels handles
    // those.
    for (auto& slot : m_buildingMasters)
        if (slot) {
            delete slot->model;
            delete slot->sdestModel;
            delete slot->destModel;
        }
    m_buildingMasters.clear();
    for (auto& slot : m_elementMasters)
        if (slot) delete slot->model;
    m_elementMasters.clear();
    // Trees are held by value, so there is no slot to test, and deleting a null model does
    // nothing.
    for (T_TreeMaster& tree : m_treeMasters) delete tree.model;
    m_treeMasters.clear();
    for (auto& slot : m_scoMasters)
        if (slot) delete slot->model;
    m_scoMasters.clear();
}

void RTSObjectManager::ReleaseUnitModels() {
    // Borrowed pointers are cleared in a pass of their own before anything is deleted. If entry 20
    // borrows the model of entry 10, only entry 10 still points to it in the second pass, and it
    // is deleted once.
    for (T_UnitMaster& master : m_unitMasters) {
        // Special infantry shares another entry's model.
        if (master.shared) master.model = nullptr;
        master.shared = false;
    }
    for (T_UnitMaster& master : m_unitMasters) {
        delete master.model;
        // The shared flag covers only the main model; the destroyed one is deleted through its own
        // entry.
        delete master.destModel;
        // The entry returns to its defaults, so the next load works out the placement kind again.
        // The table keeps its size, and pointers from GetUnitMaster stay usable.
        master = T_UnitMaster{};
    }
}
