#include "Rts/TestArmies.h"

#include <cmath>
#include <cstdio>

#include "Comun/Randomizer.h"

int T_TestArmyPool::Draw(CRandomizer& random) const {
    return first + static_cast<int>(random.Mix() % static_cast<std::uint32_t>(count > 0 ? count : 1));
}

bool T_TestArmyPool::IsExcluded(int model) const {
    for (int excludedModel : excluded)
        if (excludedModel >= 0 && excludedModel == model) return true;
    return false;
}

T_TestArmyPool GetTestArmyPool(bool us, ETestArmyPool pool, int gunnerModel, int driverModel) {
    switch (pool) {
        case TEST_POOL_AIR:
            return us ? T_TestArmyPool{371, 22, {392, -1, -1, -1}} : T_TestArmyPool{70, 23, {92, -1, -1, -1}};
        case TEST_POOL_VEHICLES:
            return us ? T_TestArmyPool{313, 55, {340, -1, -1, -1}} : T_TestArmyPool{13, 55, {13, 16, 17, 47}};
        case TEST_POOL_INFANTRY:
        default:
            return T_TestArmyPool{us ? 300 : 0, 13, {gunnerModel, driverModel, -1, -1}};
    }
}

CTestArmyWalk::CTestArmyWalk(const float base[3], const float other[3], int sizeX, int sizeZ)
    : m_baseX(base[0]), m_baseZ(base[2]), m_x(base[0]), m_z(base[2]), m_sizeX(sizeX), m_sizeZ(sizeZ) {
    const bool alongX = std::fabs(base[0] - other[0]) > std::fabs(base[2] - other[2]);
    m_u = alongX ? 3 : 1;
    m_v = alongX ? 1 : 3;
    // The rows run towards the map centre.
    if (base[0] > static_cast<float>(sizeX) * 0.5f) m_u = -m_u;
    if (base[2] > static_cast<float>(sizeZ) * 0.5f) m_v = -m_v;
}

void CTestArmyWalk::Advance(int factor, int created) {
    m_x += static_cast<float>(factor * m_u);
    m_z += static_cast<float>(factor * m_v);
    const bool inside = m_x >= 0.0f && m_z >= 0.0f && m_x < static_cast<float>(m_sizeX) &&
                        m_z < static_cast<float>(m_sizeZ);
    if (created % 7 != 0 && inside) return;
    NewRow();
}

void CTestArmyWalk::NewRow() {
    if (m_u == 3 || m_u == -3)
        m_x = m_baseX + static_cast<float>(3 * m_u);
    else
        m_z = m_baseZ + static_cast<float>(3 * m_v);
}

bool GetTestArmyFilePaths(int map, std::string* objectsPath, std::string* nationsPath) {
    if (map < 0 || map > 299) return false;
    char folder[32];
    std::snprintf(folder, sizeof folder, "RTS\\Maps\\map_%03d\\", map);
    *objectsPath = std::string(folder) + "RandomObjects.fld";
    *nationsPath = std::string(folder) + "RandomRTSInitialNations.xml";
    return true;
}
