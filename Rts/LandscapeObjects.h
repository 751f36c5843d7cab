// The buildings, scenario elements and trees a map's objects file puts outside the cell grid:
// they only dress the distant landscape. Made, kept and released here, apart from the battle's
// objects; none touches a cell of the grid nor takes part in the fight.
#pragma once

#include <vector>

#include "Comun/Vector.h"
#include "Services/Singleton.h"

class C_RTSBaseScenarioObject;
class C_RTSBuilding;
class C_RTSScenarioElement;
class C_RTSTree;

class CRTSLandscapeObjectManager : public ISingleton<CRTSLandscapeObjectManager> {
public:
    // Object kinds the loader passes.
    enum : int { KIND_BUILDING = 0, KIND_SCENARIO_ELEMENT = 1, KIND_TREE = 2 };

    CRTSLandscapeObjectManager() = default;
    ~CRTSLandscapeObjectManager();
    CRTSLandscapeObjectManager(const CRTSLandscapeObjectManager&) = delete;
    CRTSLandscapeObjectManager& operator=(const CRTSLandscapeObjectManager&) = delete;

    // One object made and initialised, not filed; null without its master or when it fails.
    C_RTSBaseScenarioObject* NewScenarioObjectPtr(int model, int kind, const vector3<float>& position, float rotation,
                                                  float scale);
    // Made and filed: its id is its place in the list that holds it; -1 when skipped.
    int NewScenarioObject(int model, int kind, const vector3<float>& position, float rotation, float scale);
    void Reserve(int buildings, int elements, int trees);
    // Animated buildings, buildings, elements, trees.
    void SetObjectsVisible(bool visible);
    // Releases and deletes every object: the lists end empty.
    void ReleaseObjects();
    // Empties the lists without touching the objects.
    void FreeLists();

    const std::vector<C_RTSBuilding*>& GetBuildings() const { return m_buildings; }
    const std::vector<C_RTSBuilding*>& GetAnimatedBuildings() const { return m_animatedBuildings; }
    const std::vector<C_RTSScenarioElement*>& GetScenarioElements() const { return m_elements; }
    const std::vector<C_RTSTree*>& GetTrees() const { return m_trees; }
    std::size_t GetObjectCount() const {
        return m_buildings.size() + m_animatedBuildings.size() + m_elements.size() + m_trees.size();
    }
    // A model with turning blades ("Aspas00" ...).
    static bool HasAnimatedBlades(const C_RTSBaseScenarioObject& object);

private:
    std::vector<C_RTSBuilding*> m_buildings;
    std::vector<C_RTSBuilding*> m_animatedBuildings;
    std::vector<C_RTSScenarioElement*> m_elements;
    std::vector<C_RTSTree*> m_trees;
};
