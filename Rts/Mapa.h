// The battle map. Least body until the battle map lands: the climate name and the flare pass the
// frame render uses.
#pragma once

#include <string>

class C_Mapa {
public:
    static C_Mapa* GetInstancePtr();

    // "Desert", "Snowy", "Humid", "Jungle" or empty; set when a battle map loads.
    const char* GetClimateName() const { return m_climate.c_str(); }
    void SetClimateName(const char* name) { m_climate = name ? name : ""; }
    // The lens flare of the map, when it has one enabled.
    void DrawFlare();

private:
    std::string m_climate;
};
