#include "Rts/Mines.h"

#include <cmath>

#include "Rts/Mapa.h"

namespace {

bool MineFinitePoint(const vector3<float>& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

}  // namespace

// ---- CRTSMine

CRTSMine::~CRTSMine() { ReleaseFromWorld(); }

bool CRTSMine::Init(int index, const vector3<float>& position, const T_MineData& data) {
    if (!MineFinitePoint(position) || position.x < 0.0f || position.z < 0.0f) return false;
    C_Mapa* map = C_Mapa::GetInstancePtr();
    const T_MapCell* cell = map->GetCell(static_cast<int>(position.x), static_cast<int>(position.z));
    // One scenario object or mine a cell.
    if (!cell || cell->Has(mapcell::kScenario)) return false;
    SetId(index);
    m_position = position;
    m_data = data;
    map->AddMineToCell(static_cast<int>(position.x), static_cast<int>(position.z), this);
    m_onMap = true;
    return true;
}

void CRTSMine::ReleaseFromWorld() {
    if (!m_onMap) return;
    C_Mapa::GetInstancePtr()->RemoveMineFromCell(static_cast<int>(m_position.x), static_cast<int>(m_position.z), this);
    m_onMap = false;
}

void CRTSMine::SetId(std::int32_t id) {
    const bool onMap = m_onMap;
    if (onMap) ReleaseFromWorld();
    CRTSBaseObject::SetId(id);
    if (onMap) {
        C_Mapa::GetInstancePtr()->AddMineToCell(static_cast<int>(m_position.x), static_cast<int>(m_position.z), this);
        m_onMap = true;
    }
}

bool CRTSMine::SetOff(std::uint32_t now) {
    if (m_setOff) return false;
    m_setOff = true;
    m_setOffTime = now;
    return true;
}

void CRTSMine::GetPosition(float* x, float* y, float* z) const {
    *x = m_position.x;
    *y = m_position.y;
    *z = m_position.z;
}

