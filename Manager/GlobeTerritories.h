// The campaign's table of 600 territories (ids 1..600). Least body until the campaign world
// lands: the table is built when a campaign starts and deleted with its territories.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Shell/Services/Singleton.h"

class C_MANTerritory {
public:
    explicit C_MANTerritory(std::int32_t id) : m_id(id) {}
    std::int32_t GetId() const { return m_id; }

private:
    std::int32_t m_id;
};

class CMANGlobeTerritories : public ISingleton<CMANGlobeTerritories> {
public:
    static constexpr int kTerritoryCount = 600;

    // Builds the 600 territory objects.
    void Build();
    // Null outside 1..600 or before Build.
    C_MANTerritory* GetTerritory(std::int32_t id) const;
    int GetCount() const { return static_cast<int>(m_territories.size()); }

private:
    std::vector<std::unique_ptr<C_MANTerritory>> m_territories;
};
