/*
 * Places trees either as battle objects or as far scenery, and keeps the map's blocked bits in
 * step with the trees that stand in the way. Create sets up a battle tree and asks SetFootprint to
 * claim its cells; ReleaseFromWorld, destruction and, outside a battle, ReleaseModel give them
 * back through the same method. BlocksCells decides whether a tree claims cells at all. m_onMap
 * and the two cell lists remember what was claimed, so the undoing needs no second look at the
 * type or position.
 */
#include "Rts/Trees.h"

#include <algorithm>
#include <cmath>

#include "Rts/Mapa.h"
#include "Rts/ModelMasters.h"
#include "Rts/ObjectManager.h"
#include "Services/Log.h"

namespace {

// Types that block on the maps 50 to 99 whatever their record says.
constexpr int kAlwaysBlockingTypes[] = {116, 117, 118, 119, 120, 121, 124, 125, 127, 131};

bool TreeFinite(const vector3<float>& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

}  // namespace

// Does nothing when the cells were given back earlier, since m_onMap is then false; otherwise the
// map would keep a pointer to a destroyed tree.
C_RTSTree::~C_RTSTree() { SetFootprint(false); }

bool C_RTSTree::IsAlwaysBlockingType(int type, int mapNumber) {
    // The integer division picks the range: 50 / 50 and 99 / 50 give 1, while 49 / 50 gives 0 and
    // 100 / 50 gives 2.
    return mapNumber / 50 == 1 && std::find(std::begin(kAlwaysBlockingTypes), std::end(kAlwaysBlockingTypes), type) !=
                                      std::end(kAlwaysBlockingTypes);
}

bool C_RTSTree::BlocksCells() const {
    if (m_landscape) return false;
    // No master counts as blocking, which also covers a tree whose m_master was cleared by
    // ReleaseModel.
    if (!m_master || !m_master->walkable) return true;
    return IsAlwaysBlockingType(GetModelNumber(), C_Mapa::GetInstancePtr()->GetMapNumber());
}

bool C_RTSTree::Create(int id, int type, const T_ScenarioInitValues& values) {
    RTSObjectManager* manager = RTSObjectManager::GetInstancePtr();
    T_TreeMaster* master = manager->GetTreeMaster(type);
    if (!master || !master->model) return false;
    if (!TreeFinite(values.position)) {
        ZR_LOG(LOG_LEVEL_NORMAL, "C_RTSTree::Create", "Position not finite for tree type %d", type);
        return false;
    }
    // A heading that is not finite costs the tree just its turn, whereas such a position refuses
    // it altogether.
    const float yaw = std::isfinite(values.heading) ? values.heading : 0.0f;
    if (!Init(id, type, values.position, yaw, values.life)) return false;
    m_master = master;
    m_landscape = false;
    SetSnapToCell(values.snapToCell);
    SetYaw(yaw);
    SetKeepHeight(values.fixedHeight);
    SetPos(values.position, !values.fixedHeight);
    // Stands after SetPos and the master's assignment because the footprint depends on the tree's
    // final cell and on the walkable flag.
    if (manager->IsBattle()) SetFootprint(true);
    // Off the grid nothing of it is drawn by the battle.
    if (GetCellX() < 0) SetOpaque(false);
    return true;
}

bool C_RTSTree::CreateLandscapeTree(int type, const vector3<float>& position, float yaw) {
    T_TreeMaster* master = RTSObjectManager::GetInstancePtr()->GetTreeMaster(type);
    if (!master || !master->model || !TreeFinite(position)) return false;
    if (!Init(-1, type, position, yaw, 100.0f)) return false;
    m_master = master;
    m_landscape = true;
    SetNationId(-1);
    SetSnapToCell(false);
    SetKeepHeight(false);
    m_position = position;
    // With no cell, SetFootprint claims nothing; m_landscape rules it out a second time through
    // BlocksCells.
    m_cellX = m_cellZ = -1;
    m_firstPlacement = false;
    SetOpaque(false);
    SetYaw(std::isfinite(yaw) ? yaw : 0.0f);
    return true;
}

void C_RTSTree::SetFootprint(bool add) {
    C_Mapa* map = C_Mapa::GetInstancePtr();
    if (!add) {
        if (!m_onMap) return;
        for (const auto& [x, z] : m_cells) map->RemoveScenarioObjectFromCell(x, z, this);
        // A bit this tree set goes once no other blocking tree stands on the cell.
        for (const auto& [x, z] : m_blockedByTree) {
            T_MapCell* cell = map->GetCell(x, z);
            if (!cell) continue;
            bool other = false;
            for (CRTSBaseObject* o : cell->objects)
                if (o != this && o->GetObjectKind() == 1 && o->GetScenarioType() == SCO_TYPE_TREE &&
                    static_cast<const C_RTSTree*>(o)->BlocksCells())
                    other = true;
            if (!other) cell->flags &= static_cast<std::uint16_t>(~mapcell::kBlocked);
        }
        m_blockedByTree.clear();
        m_cells.clear();
        m_onMap = false;
        return;
    }
    // The m_onMap test keeps a repeated call from entering the tree in its cells twice.
    if (m_onMap || !BlocksCells() || m_cellX < 0 || m_cellZ < 0) return;
    for (int x = m_cellX - 1; x <= m_cellX + 1; ++x)
        for (int z = m_cellZ - 1; z <= m_cellZ + 1; ++z) {
            T_MapCell* cell = map->GetCell(x, z);
            if (!cell) continue;
            map->AddScenarioObjectToCell(x, z, this);
            m_cells.emplace_back(x, z);
            // Just the cells found free are recorded, so removal leaves alone a bit that was there
            // before the tree.
            if (!cell->IsBlocked()) {
                cell->flags |= mapcell::kBlocked;
                m_blockedByTree.emplace_back(x, z);
            }
        }
    m_onMap = true;
}

void C_RTSTree::ReleaseFromWorld() {
    SetFootprint(false);
    C_RTSBaseScenarioObject::ReleaseFromWorld();
}

bool C_RTSTree::ReleaseModel() {
    // In a battle the cells stay taken although the model goes; giving them back later needs the
    // lists, not the master.
    if (!RTSObjectManager::GetInstancePtr()->IsBattle()) SetFootprint(false);
    C_RTSBaseScenarioObject::ReleaseModel();
    m_master = nullptr;
    return true;
}
