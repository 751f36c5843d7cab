// One campaign battle as the scan finds it: which campaign units of which nations fight, on which
// side, from which entry point, whether it is a bombing run, the counts that strikes and raids
// lower, the statistics tables and the result taken over from the hand-over record. Also the free
// functions that build it and the small predicates, counts and filters they use.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "Comun/Quaternion.h"
#include "Comun/Vector.h"

class CMANArmy;
class CMANBaseUnit;
class CMANFactionManager;
class C_MANTerritory;

// ---- statistics tables (filled at preparation and at application)

// One category of a statistics table.
struct TBattleStatRecord {
    std::int32_t units = 0;  // campaign units added
    std::int32_t men = 0;    // soldiers or vehicles they stand for
    float life = 0.0f;       // sum of their life
    float potential = 0.0f;  // sum of their combat potential
};
// Indexed by category 0..19; 7 and 12 hold nothing (as queries: all aircraft, all ships).
using TBattleStatTable = std::array<TBattleStatRecord, 20>;

// Category 0..19 of a battle unit type.
int GetBattleStatCategory(int unitType);
// Men per unit of the type ("MAX_DIVISION_*"); 0 for a type without a constant, and a constant of
// -1 counts 0 too.
int GetMaxDivision(int unitType);
// Adds the unit (its category: one unit, ceil(men x life / 100), life, potential).
void AddToBattleTable(TBattleStatTable& table, const CMANBaseUnit& unit);

// ---- the battle

// Where a campaign unit's battle entries sit in the hand-over record, stored when it is written so
// that taking it out of the battle never has to split its life again.
struct TBattleEntryRange {
    std::int32_t side = 0;   // the record's nation (campaign nations above 7 share 7)
    std::int32_t first = 0;  // index of its first entry in that nation's units
    std::int32_t count = 0;  // number of entries written
};

class CMANBattle {
public:
    using ArmyRef = std::shared_ptr<CMANArmy>;

    CMANBattle();
    ~CMANBattle();
    CMANBattle(const CMANBattle&) = delete;
    CMANBattle& operator=(const CMANBattle&) = delete;

    // (nation, unit) in increasing nation id; one nation's pairs in insertion order.
    std::multimap<int, CMANBaseUnit*> units;
    // Lookups only (keyed by address): walk `units` for anything ordered.
    std::map<const CMANBaseUnit*, ArmyRef> unitArmies;  // a unit keeps its first army
    std::map<const CMANBaseUnit*, CMANBaseUnit*> carriers;  // paratrooper -> aerial transport
    std::vector<int> attackers;
    std::vector<int> defenders;
    std::map<int, int> entryPoints;  // nation -> entry point 0..3 (before adjustment 0 none, 1..4)
    bool bombingRun = false;
    std::int32_t specialWeapon = 0;  // 0 none, 1 V-1, 2 V-2, 3 atomic bomb
    std::int32_t lostLevelBombers = 0;
    std::int32_t lostTacticalBombers = 0;
    std::int32_t lostAirTransports = 0;
    std::int32_t lostFighters = 0;
    std::int32_t initialBuildings = 0;
    std::int32_t initialMen = 0;
    std::int32_t initialVehicles = 0;
    std::int32_t initialBombs = 0;
    std::int32_t buildings = 0;
    std::int32_t men = 0;
    std::int32_t vehicles = 0;
    std::int32_t bombs = 0;
    C_MANTerritory* territory = nullptr;  // not owned
    // Every army with at least one unit in the battle, under its nation, in the order they came in.
    std::multimap<int, ArmyRef> armiesByNation;
    // Per unit written into the record: index of its last entry in its nation's units.
    std::map<const CMANBaseUnit*, int> entryIndex;
    // Per unit written into the record: its side, first entry and entry count.
    std::map<const CMANBaseUnit*, TBattleEntryRange> entryRanges;
    std::map<int, TBattleStatTable> initialTables;
    std::map<int, TBattleStatTable> resultTables;
    std::int32_t victoryDegree = 3;
    std::int32_t fightingSideWinner = -1;
    std::int32_t heroicSide = -1;

    // Convenience queries over the members above.
    bool IsAttacker(int nation) const;
    bool IsDefender(int nation) const;
    bool IsOnASide(int nation) const { return IsAttacker(nation) || IsDefender(nation); }
    // The army the unit came in with, or null.
    CMANArmy* GetUnitArmy(const CMANBaseUnit* unit) const;
    // Null when the unit was not written into the record.
    const TBattleEntryRange* GetEntryRange(const CMANBaseUnit* unit) const;
};

// ---- building a territory's battle

using TNationGroup = std::vector<int>;
using TBattleUnitSink = std::function<void(CMANBaseUnit*, CMANArmy&, CMANBaseUnit*)>;

// The battle of the territory, or null when it holds none. r is the rotation 0..3 drawn by the
// manager for entry points of nations without a preferred side.
std::unique_ptr<CMANBattle> BuildTerritoryBattle(C_MANTerritory& territory, int rotation);
void CollectBattleArmies(CMANBattle& battle, const TBattleUnitSink& sink);
bool PutArmyIntoBattle(CMANBattle& battle, CMANArmy& army, const TBattleUnitSink& sink, CMANBaseUnit* carrier);
void AddUnitToBattle(CMANBattle& battle, CMANBaseUnit* unit, CMANArmy& army, CMANBaseUnit* carrier);
int FindBombingNation(C_MANTerritory& territory);
void AddToNationGroup(std::vector<TNationGroup>& groups, int nation);
bool SelectBattleSides(std::vector<TNationGroup>& groups, CMANBattle& battle);
std::map<int, int> CollectEntryPoints(const std::multimap<int, CMANBattle::ArmyRef>& armiesByNation);
void adjustEntryPointsToCurrentFight(std::map<int, int>& entryPoints, const std::vector<int>& defenders,
                                     const std::vector<int>& attackers, int rotation);

// ---- writing a battle into the hand-over record (the manager's preparation calls these)

class CMANRTSBattleData;
// One nation entry per attacking, then defending nation: start point from the entry point
// (0, 1, 2, 3 give 0, 2, 1, 3; none 0), room for its units + 20, side 1 for attackers.
void AddBattleNationEntries(const CMANBattle& battle, CMANRTSBattleData& record);
// The unit's life x its battle-unit count as entries of at most 100 (see SplitBattleLife), with
// its carrier's last entry index when transported; records where its entries sit and adds it to
// the nation's initial statistics table.
void PutBattleUnitIntoRecord(CMANBattle& battle, CMANRTSBattleData& record, int nation, CMANBaseUnit* unit,
                             bool transported, CMANBaseUnit* carrier);
// The nation entries, then every pair of a nation on a side, in order.
void WriteBattleUnitsInto(CMANBattle& battle, CMANRTSBattleData& record);

// Battle-entry split of a campaign unit: factor x life cut into entries of at most 100; the first
// always, further ones while more than 50 remains.
std::vector<float> SplitBattleLife(int factor, float life);

// ---- unit counts and filters

// Battle units one campaign unit of the type stands for ("RTS_UNITS_DIVISION_*" scaled by the
// configured unit count; the general unscaled); at least 1 for a type with a constant, 0 without.
int GetRTSUnitsDivision(int unitType);
// The same with an explicit unit-count factor (0.5, 1, 2 or 3).
int GetRTSUnitsDivision(int unitType, float unitsFactor);
using TBattlePair = std::pair<const int, CMANBaseUnit*>;
bool IsUnitCountedForSide(const TBattlePair& pair, int nation);
bool IsSpecialBombUnit(const TBattlePair& pair);
bool IsOwnNonBombUnit(const TBattlePair& pair, int nation);
// Type-level forms of the filters.
bool IsUnitTypeCountedForSide(int pairNation, int unitType, int nation);
bool IsSpecialBombType(int unitType);
// A free place (-1) of four around the map starting from a; with all four taken, a & 3.
int FindFreeNeighbourSlot(const int values[4], int a);
// Battle unit type of a campaign unit (-1 without a record).
int GetBattleUnitType(const CMANBaseUnit& unit);

// ---- formation predicates

bool ArmyIdGreater(const CMANBattle::ArmyRef& a, const CMANBattle::ArmyRef& b);
float SumArmyExperience(float sum, const CMANBattle::ArmyRef& army);
float MeanNationExperience(const std::multimap<int, CMANBattle::ArmyRef>& armiesByNation, int nation);
float SumGroupExperience(const TNationGroup& group, const std::multimap<int, CMANBattle::ArmyRef>& armiesByNation);
bool IsNationAirOrNaval(const std::multimap<int, CMANBaseUnit*>& units, int nation);
using TRelationTest = bool (CMANFactionManager::*)(int, int) const;
int CountRelatedMembers(TRelationTest test, const TNationGroup& group, int nation);
int CountRelatedNationIds(TRelationTest test, const TNationGroup& group, const TNationGroup& other);
bool AnyAlliedNation(const TNationGroup& group, int nation);
// A relation test bound to a group: with a nation, some member relates to it; with a group, some
// nation of it relates to some member.
class AllianceAllianceRelationShip {
public:
    AllianceAllianceRelationShip(TRelationTest test, TNationGroup group) : m_test(test), m_group(std::move(group)) {}
    bool operator()(int nation) const { return CountRelatedMembers(m_test, m_group, nation) > 0; }
    bool operator()(const TNationGroup& other) const { return CountRelatedNationIds(m_test, m_group, other) > 0; }

private:
    TRelationTest m_test;
    TNationGroup m_group;
};
// Compares the groups' summed mean experience in the battle being built.
class GroupExperienceBelow {
public:
    explicit GroupExperienceBelow(const std::multimap<int, CMANBattle::ArmyRef>& armiesByNation)
        : m_armies(&armiesByNation) {}
    bool operator()(const TNationGroup& a, const TNationGroup& b) const {
        return SumGroupExperience(a, *m_armies) < SumGroupExperience(b, *m_armies);
    }

private:
    const std::multimap<int, CMANBattle::ArmyRef>* m_armies;
};
// The first group holding the nation, or end.
std::vector<TNationGroup>::const_iterator FindSideWithNation(const std::vector<TNationGroup>& groups, int nation);
// 0 when none moved, else the most frequent move class 1..4 of the armies (lowest wins a tie).
int GetMainMoveDirection(const std::vector<CMANBattle::ArmyRef>& armies);

// ---- orientation and territory utilities

// (angle x, pitch, angle z) in radians.
vector3<float>& QuaternionToEuler(vector3<float>& angles, const _TQUATERNION& q);
// 0 when the army has not moved, else the compass class 1..4 of its last move.
int GetArmyMoveDirection(const CMANArmy& army);
// The same from the two geographic locations (longitude, latitude).
int GetMoveDirectionClass(float lonFrom, float latFrom, float lonTo, float latTo);
