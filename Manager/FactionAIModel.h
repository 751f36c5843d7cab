// The built-in campaign AI, which plays a faction when its planner library is missing: every
// faction registers with the AI world state and gets a model whose tasks are the automatic work
// a faction leaves to its AI each turn. Each territory's tax rate is kept where its people stay
// loyal, lower while their affinity is low. Units are ordered where the faction may build them,
// within the turn's units budget and while the taxes can keep them; a research centre is ordered
// when the buildings' share pays for one, and the rest of that share puts up the works each
// territory lacks (which open the later unit groups); the research rate is what the research share
// pays for; free land armies go into a neighbouring territory of a nation at war, a capital first,
// then one no enemy army holds, then the weakest held one they outweigh.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Manager/CampaignServices.h"

class CMANFaction;
class C_MANTerritory;

class CMANFactionTaskModel final : public IFactionTurnModel {
public:
    // What the last update did, for the AI debugger and the tests.
    struct Counters {
        int unitOrders = 0;
        int researchOrders = 0;
        int armyMoves = 0;
        int taxChanges = 0;
        int buildingOrders = 0;
    };

    explicit CMANFactionTaskModel(int nation) : m_nation(nation) {}

    void Update(int turn) override;

    // The tasks on their own; each answers how many orders it gave.
    static int OrderUnits(CMANFaction& faction, int turn);
    static int OrderResearch(CMANFaction& faction);
    // The works each idle territory would put up next, while the buildings' share of the budget
    // left after `spent` pays for them.
    static int OrderBuildings(CMANFaction& faction, float spent);
    static int OrderAttacks(CMANFaction& faction);
    // The planner's attack services: the neighbouring territories of nations at war that one of
    // the faction's free land armies outweighs (capitals first, then empty ones, then the weakest;
    // ties by id), and the moves of the free land armies next to a target that outweigh what the
    // enemy holds there (answers the moves ordered).
    static std::vector<C_MANTerritory*> AttackTargets(CMANFaction& faction);
    static int AttackTerritory(CMANFaction& faction, C_MANTerritory& target);
    // The strength the faction's enemies hold in the territory; whether its owner is at war with it.
    static float EnemyStrength(const CMANFaction& faction, const C_MANTerritory& territory);
    static bool IsEnemyTerritory(const CMANFaction& faction, const C_MANTerritory& territory);
    // What the taxes of the faction's territories allow for the upkeep of units, what its armies and
    // unit queues already cost each turn, and the turn upkeep of one unit of the model.
    static float UnitUpkeepLimit(const CMANFaction& faction);
    static float CommittedUnitUpkeep(const CMANFaction& faction);
    static float UnitUpkeep(int model);
    // Sets the tax rate of every territory left to automatic taxes; answers how many rates changed.
    static int ControlTaxes(CMANFaction& faction);
    // The tax rate that keeps the territory's affinity from falling, lowered while it is low.
    static float AutomaticTaxRate(const C_MANTerritory& territory);

    int GetNation() const { return m_nation; }
    const Counters& GetLastCounters() const { return m_last; }
    const Counters& GetTotals() const { return m_totals; }

private:
    int m_nation;
    Counters m_last;
    Counters m_totals;
};

class CMANCampaignAI final : public ICampaignAI {
public:
    void RegisterFaction(int nation) override;
    std::unique_ptr<IFactionAIModel> LoadFactionModel(int nation, const std::string& file) override;
};
