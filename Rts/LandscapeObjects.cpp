/*
 * Builds the scenery objects of the distant landscape and owns them until they are released.
 * Creation runs in two stages: one method makes and initialises an object from its shared master,
 * the other files it in the list for its type and numbers it by its position there. Buildings are
 * split over two lists, depending on whether their model has blades. The lists hold raw owning
 * pointers, so an object must sit in one list at most and the lists must be emptied once their
 * objects are deleted.
 */
#include "Rts/LandscapeObjects.h"

#include <cmath>
#include <cstdio>
#include <memory>

#include "Config/Config.h"
#include "Engine/Scene/DynamicObject.h"
#include "Rts/Building.h"
#include "Rts/ModelMasters.h"
#include "Rts/ObjectManager.h"
#include "Rts/ScenarioElements.h"
#include "Services/Log.h"

namespace {

constexpr const char* kNewPtrSource = "CRTSLandscapeObjectManager::NewScenarioObjectPtr";

}  // namespace

// Whatever is still filed is deleted here; after an earlier release or FreeLists the lists are
// empty and this does nothing.
CRTSLandscapeObjectManager::~CRTSLandscapeObjectManager() { ReleaseObjects(); }

// Looks for a child named "Aspas00", "Aspas01" and so on up to "Aspas99", stopping at the first
// hit, so the numbering may start anywhere or have gaps. A model without blades costs all 100
// lookups. An object without a model counts as having none.
bool CRTSLandscapeObjectManager::HasAnimatedBlades(const C_RTSBaseScenarioObject& object) {
    CDynamicObject* model = object.GetModel();
    if (!model) return false;
    char name[16];
    for (int i = 0; i < 100; ++i) {
        std::snprintf(name, sizeof name, "Aspas%02d", i);
        if (model->FindChild(name)) return true;
    }
    return false;
}

// The object stays in a unique_ptr until the end, so each early return after its creation also
// deletes it. On success the caller takes ownership of the raw pointer. An unknown kind gives null
// without a log line.
C_RTSBaseScenarioObject* CRTSLandscapeObjectManager::NewScenarioObjectPtr(int model, int kind,
                                                                          const vector3<float>& position,
                                                                          float rotation, float scale) {
    RTSObjectManager* objects = RTSObjectManager::GetInstancePtr();
    std::unique_ptr<C_RTSBaseScenarioObject> object;
    switch (kind) {
        case KIND_BUILDING: {
            // The master has to be loaded before it is fetched: the pointer fetched below is
            // dereferenced without a further test.
            if (!objects->LoadBuildingMaster(model)) {
                ZR_LOG(LOG_LEVEL_ERROR, kNewPtrSource, "Failed to get master for landscape building [%d]", model);
                return nullptr;
            }
            const T_BuildingMaster* master = objects->GetBuildingMaster(model);
            auto building = std::make_unique<C_RTSBuilding>();
            building->SetMaster(objects->GetBuildingMaster(model));
            if (!building->InitLandscapeObject(model, position, rotation, master->model)) return nullptr;
            object = std::move(building);
            break;
        }
        case KIND_SCENARIO_ELEMENT: {
            if (!objects->LoadScenarioElementMaster(model)) {
                ZR_LOG(LOG_LEVEL_ERROR, kNewPtrSource, "Failed to get master for landscape scenario element [%d]", model);
                return nullptr;
            }
            const T_ScenarioElementMaster* master = objects->GetScenarioElementMaster(model);
            auto element = std::make_unique<C_RTSScenarioElement>();
            element->SetMaster(objects->GetScenarioElementMaster(model));
            if (!element->InitLandscapeObject(model, position, rotation, master->model)) return nullptr;
            object = std::move(element);
            break;
        }
        case KIND_TREE: {
            // Trees take their scale through the master requested here, not through the object.
            // The order of the two tests matters: the master's model is looked at once the request
            // has succeeded.
            if (!objects->SolicitarEscalaTreeMaster(model, scale) || !objects->GetTreeMaster(model)->model) {
                ZR_LOG(LOG_LEVEL_ERROR, kNewPtrSource, "Failed to get scaled master for landscape tree [%d]", model);
                return nullptr;
            }
            auto tree = std::make_unique<C_RTSTree>();
            if (!tree->CreateLandscapeTree(model, position, rotation)) return nullptr;
            object = std::move(tree);
            break;
        }
        default: return nullptr;
    }
    // A tree's master is already scaled.
    if (scale != 1.0f && kind != KIND_TREE) object->SetScale(scale);
    return object.release();
}

// Ids are unique within one list, not across them: the first plain building, the first animated
// building and the first tree all get id 0. An id therefore needs its list to identify an object,
// and removing an entry from the middle of a list would break the match between ids and positions.
int CRTSLandscapeObjectManager::NewScenarioObject(int model, int kind, const vector3<float>& position, float rotation,
                                                  float scale) {
    C_RTSBaseScenarioObject* object = NewScenarioObjectPtr(model, kind, position, rotation, scale);
    if (!object) {
        ZR_LOG(LOG_LEVEL_NORMAL, "CRTSLandscapeObjectManager::NewScenarioObject",
               "Skipped landscape scenario object (or failed to create) [Model: %d]", model);
        return -1;
    }
    int id = -1;
    switch (object->GetScenarioType()) {
        case SCO_TYPE_BUILDING: {
            auto* building = static_cast<C_RTSBuilding*>(object);
            // With MODEL_QUALITY at 0 the blade search is skipped and every building goes to the
            // plain list.
            auto& list = C_Config::GetInstancePtr()->MODEL_QUALITY != 0 && HasAnimatedBlades(*building)
                             ? m_animatedBuildings
                             : m_buildings;
            // The size is taken before the push, which makes it the index of the new entry.
            id = static_cast<int>(list.size());
            list.push_back(building);
            break;
        }
        case SCO_TYPE_SCENARIO_ELEMENT:
            id = static_cast<int>(m_elements.size());
            m_elements.push_back(static_cast<C_RTSScenarioElement*>(object));
            break;
        case SCO_TYPE_TREE:
            id = static_cast<int>(m_trees.size());
            m_trees.push_back(static_cast<C_RTSTree*>(object));
            break;
        default:
            // Nothing keeps it: it goes at once.
            delete object;
            return -1;
    }
    object->SetId(id);
    return id;
}

// The building count is reserved in both building lists, since the split is not known until each
// model is examined. Zero and negative counts are skipped; a negative one cast to size_t would ask
// for an enormous block.
void CRTSLandscapeObjectManager::Reserve(int buildings, int elements, int trees) {
    if (buildings > 0) {
        m_buildings.reserve(static_cast<std::size_t>(buildings));
        m_animatedBuildings.reserve(static_cast<std::size_t>(buildings));
    }
    if (elements > 0) m_elements.reserve(static_cast<std::size_t>(elements));
    if (trees > 0) m_trees.reserve(static_cast<std::size_t>(trees));
}

void CRTSLandscapeObjectManager::SetObjectsVisible(bool visible) {
    for (C_RTSBuilding* o : m_animatedBuildings)
        if (o) o->SetVisible(visible);
    for (C_RTSBuilding* o : m_buildings)
        if (o) o->SetVisible(visible);
    for (C_RTSScenarioElement* o : m_elements)
        if (o) o->SetVisible(visible);
    for (C_RTSTree* o : m_trees)
        if (o) o->SetVisible(visible);
}

void CRTSLandscapeObjectManager::ReleaseObjects() {
    auto release = [](auto& list) {
        for (auto* object : list) {
            if (!object) continue;
            // The model is released while the object still exists, just before its deletion.
            object->ReleaseModel();
            delete object;
        }
        // Clearing drops the dangling pointers, so a second call or the destructor does not delete
        // them again.
        list.clear();
    };
    release(m_animatedBuildings);
    release(m_buildings);
    release(m_elements);
    release(m_trees);
}

// Ownership is given up here: nothing is deleted, and the destructor will no longer find these
// objects.
void CRTSLandscapeObjectManager::FreeLists() {
    m_buildings.clear();
    m_animatedBuildings.clear();
    m_elements.clear();
    m_trees.clear();
}
