// Campaign armies and their units. Least form until the factions-and-armies issue: plain fields
// that the territory code reads and the tests set, with the operations the territory calls.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Comun/Vector.h"
#include "Manager/MANUnit.h"

class C_MANTerritory;
class CMANFaction;

// What an army is; decides its class at creation.
enum class EMANArmyKind : std::uint8_t { Land, Naval, Air, Bomb, Spy, Vorodan };

// A campaign army: up to 16 units of one nation standing in a territory. Least form until the
// factions-and-armies issue.
class CMANArmy : public std::enable_shared_from_this<CMANArmy> {
public:
    static constexpr int kMaxUnits = 16;

    CMANArmy(int id, int nation, EMANArmyKind kind);
    virtual ~CMANArmy();
    CMANArmy(const CMANArmy&) = delete;
    CMANArmy& operator=(const CMANArmy&) = delete;

    int GetIdArmy() const { return m_id; }
    int GetNation() const { return m_nation; }
    EMANArmyKind GetKind() const { return m_kind; }
    // The faction object of the army's nation, null when it does not exist.
    CMANFaction* GetFaction() const;

    virtual bool IsSpy() const { return m_kind == EMANArmyKind::Spy; }
    virtual bool IsVorodan() const { return m_kind == EMANArmyKind::Vorodan; }
    virtual bool IsAirArmy() const { return false; }
    virtual bool IsBombArmy() const { return false; }
    virtual bool IsNavalArmy() const { return m_kind == EMANArmyKind::Naval; }

    // Sum of the units' combat values; the argument is kept for the callers' shape.
    virtual float GetPotencial(int mode = 0) const;

    int GetNumUnits() const { return static_cast<int>(m_units.size()); }
    bool HasRoomForUnit() const { return GetNumUnits() < kMaxUnits; }
    const std::vector<std::unique_ptr<CMANBaseUnit>>& GetUnits() const { return m_units; }
    // Null outside the unit list.
    CMANBaseUnit* GetUnit(int index) const;
    // Adds one new unit of the model; false (nothing added) when the army is full.
    bool AddUnit(int modelId, float experience = 0.0f);
    // Mean over the units of the whole hundreds of their experience; 0 without units.
    int GetAverageLevel() const;
    void AddMorale(float amount);

    bool IsPlaced() const { return m_placed; }
    void SetPlaced(bool placed) { m_placed = placed; }
    bool GetNoLandingFlag() const { return m_noLanding != 0; }
    void SetNoLandingFlag(bool set) { m_noLanding = set ? 1 : 0; }

    // Kinds 0 (none), 1, 2, 3 (upgrading), 6 (repairing) and 14 (a spy's counter-espionage) are
    // taken; any other kind is ignored.
    void SetOrder(int kind, int territoryId);
    int GetOrder() const { return m_order; }
    int GetOrderTerritory() const { return m_orderTerritId; }
    // A spy's mission target, not owned.
    void SetSpyTarget(CMANBaseUnit* unit) { m_spyTarget = unit; }
    CMANBaseUnit* GetSpyTarget() const { return m_spyTarget; }

    int GetTerritId() const { return m_territId; }
    void SetTerritId(int id) { m_territId = id; }
    int GetOldTerritId() const { return m_oldTerritId; }
    void SetOldTerritId(int id) { m_oldTerritId = id; }
    int GetTransTerritId() const { return m_transTerritId; }
    void SetTransTerritId(int id) { m_transTerritId = id; }
    void SetOrderTerritory(int id) { m_orderTerritId = id; }
    void SetOldOrderTerritory(int id) { m_oldOrderTerritId = id; }
    int GetOldOrderTerritory() const { return m_oldOrderTerritId; }
    void SetBeforeTerritId(int id) { m_beforeTerritId = id; }
    int GetBeforeTerritId() const { return m_beforeTerritId; }

    // The owner of the territory is the army's nation, lists it in relation state 0 or is bound to
    // it by a treaty; a spy is friendly everywhere.
    bool IsFriendlyInTerritory(const C_MANTerritory* territory) const;
    bool IsFriendlyWithOwner(int owner) const;

    // Movement range and the length of the planned path; the remaining range is their difference.
    void SetRange(float range) { m_range = range; }
    void SetPathLength(float length) { m_pathLength = length; }
    float GetRemainingRange() const { return m_range - m_pathLength; }

    const vector3<float>& GetModelPosition() const { return m_modelPosition; }
    void SetModelPosition(const vector3<float>& position) { m_modelPosition = position; }

private:
    int m_id;
    int m_nation;
    EMANArmyKind m_kind;
    std::vector<std::unique_ptr<CMANBaseUnit>> m_units;
    bool m_placed = true;
    std::uint8_t m_noLanding = 0;
    int m_order = 0;
    CMANBaseUnit* m_spyTarget = nullptr;
    int m_territId = -1;
    int m_oldTerritId = -1;
    int m_transTerritId = -1;
    int m_orderTerritId = -1;
    int m_oldOrderTerritId = -1;
    int m_beforeTerritId = -1;
    float m_range = 0.0f;
    float m_pathLength = 0.0f;
    vector3<float> m_modelPosition{};
};

// An army of aircraft (bombers included). Least form until the factions-and-armies issue.
class CMANAirArmy : public CMANArmy {
public:
    CMANAirArmy(int id, int nation, bool bombers)
        : CMANArmy(id, nation, bombers ? EMANArmyKind::Bomb : EMANArmyKind::Air) {}
    bool IsAirArmy() const override { return true; }
    bool IsBombArmy() const override { return GetKind() == EMANArmyKind::Bomb; }
};
