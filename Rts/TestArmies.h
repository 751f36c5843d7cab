// The test-army mode (URG_ENABLE, RTSObjectManager::GenerateTestArmies): a US and a German army
// drawn at random from the unit table, drawn up in rows at two start points facing each other,
// then saved beside the map as "RandomObjects.fld" and "RandomRTSInitialNations.xml" so that a
// map's objects and nation files can be made from them.
#pragma once

#include <array>
#include <cstdint>
#include <string>

class CRandomizer;
class CFixedDataManager;

// A pool of unit models: first + output mod count, less the excluded models.
struct T_TestArmyPool {
    int first = 0;
    int count = 1;
    std::array<int, 4> excluded{-1, -1, -1, -1};

    int Draw(CRandomizer& random) const;
    bool IsExcluded(int model) const;
};

enum ETestArmyPool { TEST_POOL_AIR = 0, TEST_POOL_VEHICLES = 1, TEST_POOL_INFANTRY = 2 };
// The pools of the US army (nation 3) and the German army (nation 0). Infantry excludes the
// nation's gunner and driver models, which the caller fills from the model lookup.
T_TestArmyPool GetTestArmyPool(bool us, ETestArmyPool pool, int gunnerModel, int driverModel);

// The rows a ground army is drawn up in: from its base towards the map centre, a step of (u, v)
// with |u|, |v| in {1, 3}; a row restarts every 7 units and when the walk leaves the map.
class CTestArmyWalk {
public:
    // base: the army's own base, other: the enemy's; sizes in cells.
    CTestArmyWalk(const float base[3], const float other[3], int sizeX, int sizeZ);

    // Moves by factor x (u, v); keeps the point when created is no multiple of 7 and the point is
    // inside the map, else starts a new row.
    void Advance(int factor, int created);
    // Back to the base on the row axis, one row further.
    void NewRow();
    float GetX() const { return m_x; }
    float GetZ() const { return m_z; }
    int GetU() const { return m_u; }
    int GetV() const { return m_v; }

private:
    float m_baseX, m_baseZ;
    float m_x, m_z;
    int m_u, m_v;
    int m_sizeX, m_sizeZ;
};

// The default bases before the map's start points are read, and the fixed nations.
constexpr float kTestArmyDefaultBases[2][3] = {{160.0f, 20.0f, 120.0f}, {400.0f, 20.0f, 250.0f}};
constexpr int kTestArmyUsNation = 3;
constexpr int kTestArmyGermanNation = 0;
// Draws allowed per unit asked for (plus a fixed allowance) before a count is given up.
constexpr int kTestArmyDrawsPerUnit = 256;
constexpr int kTestArmyDrawAllowance = 4096;

// "RTS\Maps\map_007\RandomObjects.fld" and the nation file beside it; false for a map number
// outside 0..299.
bool GetTestArmyFilePaths(int map, std::string* objectsPath, std::string* nationsPath);
