// One cell of the battle map: its flag word, the ground height stored when the grid was built,
// and the battle objects standing on it.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

class CRTSBaseObject;

namespace mapcell {
constexpr std::uint16_t kBlocked = 0x0001;
constexpr std::uint16_t kEmpty = 0x0002;
constexpr std::uint16_t kUnit = 0x0004;
constexpr std::uint16_t kScenario = 0x0008;  // a scenario object or a mine
constexpr std::uint16_t kBridge = 0x0010;
constexpr std::uint16_t kTrench = 0x0020;
constexpr std::uint16_t kMine = 0x0040;
constexpr std::uint16_t kUnderWater = 0x0080;
constexpr std::uint16_t kQueued = 0x0800;
constexpr std::uint16_t kSeed = 0x1000;
constexpr std::uint16_t kSearch = 0x2000;
constexpr std::uint16_t kSearchBits = kQueued | kSeed | kSearch;
constexpr std::uint16_t kRegionLow = 0x4000;
constexpr std::uint16_t kRegionHigh = 0x8000;
constexpr std::uint16_t kRegionBits = kRegionLow | kRegionHigh;
// A fresh cell: empty and not reached by any fill.
constexpr std::uint16_t kFresh = kEmpty | kRegionHigh;
}  // namespace mapcell

struct T_MapCell {
    std::uint16_t flags = mapcell::kFresh;
    // Ground height at the cell centre in units of the field's height scale (0.02). Unsigned:
    // the field's heights reach 1000 units, 50000 steps.
    std::uint16_t height = 0;
    std::vector<CRTSBaseObject*> objects;

    bool Has(std::uint16_t mask) const { return (flags & mask) != 0; }
    bool IsBlocked() const { return Has(mapcell::kBlocked); }

    // Enters the object once and sets the bits of its kind; never touches the blocked bit.
    void AddObject(CRTSBaseObject* object);
    // Takes the object out and clears the bits nothing else keeps; the last element, trench or
    // bridge of a cell without units unblocks it. Nothing for a null object or one not there.
    void RemoveObject(CRTSBaseObject* object);

    bool HasObject(const CRTSBaseObject* object) const;
    // The first terrain unit other than the given object, whatever the flags.
    CRTSBaseObject* FindOtherUnit(const CRTSBaseObject* object) const;
    // Append to out: the terrain units (bit 2), the scenario objects (bit 3), everything (not empty).
    void GetUnits(std::vector<CRTSBaseObject*>* out) const;
    void GetScenarioObjects(std::vector<CRTSBaseObject*>* out) const;
    void CollectObjects(std::vector<CRTSBaseObject*>* out) const;
    bool HasFireBlocker() const;
    CRTSBaseObject* GetOtherFireBlocker(const CRTSBaseObject* object) const;
    bool HasPassableElement() const;
    bool HasUnwalkableObject() const;
    bool HasJumpableElement() const;
    // An element, trench or bridge whose table entry says vehicles cannot pass.
    bool HasImpassableElement() const;
    CRTSBaseObject* GetBridge() const;
    CRTSBaseObject* GetMine() const;
    CRTSBaseObject* GetTree() const;
};

// What kind of battle object an object is, as the map sees it.
namespace mapobject {
bool IsUnit(const CRTSBaseObject* object);
// Infantry or vehicle: a unit of class 0 or 1.
bool IsTerrainUnit(const CRTSBaseObject* object);
bool IsScenario(const CRTSBaseObject* object);
bool IsMine(const CRTSBaseObject* object);
bool IsBuilding(const CRTSBaseObject* object);
bool IsTrench(const CRTSBaseObject* object);
bool IsBridge(const CRTSBaseObject* object);
// A scenario element, trench or bridge (types 1, 7, 9).
bool IsElement(const CRTSBaseObject* object);
// An element whose table entry says vehicles cannot pass.
bool IsImpassableElement(const CRTSBaseObject* object);
// The order the coarse cells keep: kind, type, then id, never the address.
std::uint64_t Key(const CRTSBaseObject* object);
}  // namespace mapobject

// A coarse cell of the battle map: the objects standing on its fine cells, terrain units,
// buildings and the rest apart, each once, in the order of their ids.
class CRTSHighLevelMapCell {
public:
    using Objects = std::map<std::uint64_t, CRTSBaseObject*>;

    // The stored value, or null for a null object.
    CRTSBaseObject** AddObject(CRTSBaseObject* object);
    // 0 or 1.
    std::size_t RemoveObject(const CRTSBaseObject* object);
    bool HasUnitOfArmy(int armyId) const;
    float GetArmyStrength(int armyId) const;
    // Leaves out as it was when the army has no unit here.
    void GetArmyPosition(int armyId, float out[3]) const;
    // The strongest; of equal strengths the first.
    CRTSBaseObject* GetMostPowerfulUnit(int armyId) const;
    void Clear();

    const Objects& GetTerrainUnits() const { return m_terrainUnits; }
    const Objects& GetBuildings() const { return m_buildings; }
    const Objects& GetOtherObjects() const { return m_others; }
    bool HasObject(const CRTSBaseObject* object) const;

private:
    Objects& MapOf(const CRTSBaseObject* object);

    Objects m_terrainUnits;
    Objects m_buildings;
    Objects m_others;
};
