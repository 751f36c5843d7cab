// Campaign armies and their units. Least form until the factions-and-armies issue: plain fields
// that the territory code reads and the tests set, with the operations the territory calls.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Comun/Vector.h"

class C_MANTerritory;
class CMANFaction;
struct TF_RTSUnit;

// One unit of an army. Least form until the factions-and-armies issue.
class CMANBaseUnit {
public:
    static constexpr int kUnitClassNaval = 4;
    static constexpr int kUnitTypeAircraftCarrier = 34;
    static constexpr int kUnitTypeSubmarine = 36;
    static constexpr int kUnitTypeTroopship = 37;

    explicit CMANBaseUnit(int modelId = 0, float experience = 0.0f) : m_modelId(modelId), m_experience(experience) {}
    virtual ~CMANBaseUnit() = default;

    int GetModelId() const { return m_modelId; }
    float GetExperience() const { return m_experience; }
    void SetExperience(float experience) { m_experience = experience; }
    float GetMorale() const { return m_morale; }
    void AddMorale(float amount) { m_morale += amount; }
    float GetCondition() const { return m_condition; }
    void SetCondition(float condition) { m_condition = condition; }
    bool IsHero() const { return m_hero; }
    void SetHero(bool hero) { m_hero = hero; }
    // Combat value; the army's potential is the sum over its units.
    float GetPotencial() const { return m_potencial; }
    void SetPotencial(float value) { m_potencial = value; }

    // The unit's record in the battle unit table (unit class 4 naval; types 34 carrier,
    // 36 submarine, 37 troopship); null when the table has none for the model number.
    const TF_RTSUnit* GetBattleRecord() const;
    // Class and type of the battle record, -1 without one.
    int GetUnitClass() const;
    int GetUnitType() const;

    // 0 none, 1 under repair, 2 being upgraded.
    void SetWorkshopState(int state) { m_workshopState = state; }
    int GetWorkshopState() const { return m_workshopState; }
    void SetWorkshopTerritory(C_MANTerritory* territory) { m_workshopTerritory = territory; }
    C_MANTerritory* GetWorkshopTerritory() const { return m_workshopTerritory; }
    void SetUpgradeTarget(int modelId) { m_upgradeTarget = modelId; }
    int GetUpgradeTarget() const { return m_upgradeTarget; }
    // Full condition, workshop cleared.
    void Repair();

private:
    int m_modelId = 0;
    float m_experience = 0.0f;
    float m_morale = 0.0f;
    float m_condition = 100.0f;
    float m_potencial = 1.0f;
    bool m_hero = false;
    int m_workshopState = 0;
    C_MANTerritory* m_workshopTerritory = nullptr;
    int m_upgradeTarget = -1;
};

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

    // --- armymgr (MANArmyTerritory.cpp): unit objects moving between armies (merge, split)
    // The unit at index leaves the list without being destroyed; null outside the list.
    std::unique_ptr<CMANBaseUnit> TakeUnitAt(int index);
    // Takes the unit in at the end; hands it back when the army is full (null when taken).
    std::unique_ptr<CMANBaseUnit> AdoptUnit(std::unique_ptr<CMANBaseUnit> unit);
    // Puts the unit at index (clamped to the list).
    void InsertUnitAt(int index, std::unique_ptr<CMANBaseUnit> unit);
    // --- end armymgr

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
