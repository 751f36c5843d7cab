// The owner of every battle object. Least body until the battle lands: the object lists the
// frame render walks.
#pragma once

#include <vector>

#include "Services/Singleton.h"
#include "Rts/BaseObject.h"

class RTSObjectManager : public ISingleton<RTSObjectManager> {
public:
    // Null entries are allowed in the lists.
    std::vector<CRTSBaseObject*>& GetUnits() { return m_units; }
    std::vector<CRTSBuilding*>& GetBuildings() { return m_buildings; }
    std::vector<C_RTSAirUnit*>& GetAircraft() { return m_aircraft; }
    // Makes the army the player's army of the battle objects.
    void SetPlayerArmy(int army) { m_playerArmy = army; }
    int GetPlayerArmy() const { return m_playerArmy; }

private:
    std::vector<CRTSBaseObject*> m_units;
    std::vector<CRTSBuilding*> m_buildings;
    std::vector<C_RTSAirUnit*> m_aircraft;
    int m_playerArmy = 0;
};
