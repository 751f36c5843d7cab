// The campaign AI the game runs until the planner plays the scripted high-level model: every
// faction registers with the AI world state and gets a model whose tasks are the automatic work
// a faction leaves to its AI each turn. Units are ordered where the faction may build them, within
// the turn's units budget; a research centre is ordered when the buildings' share pays for one and
// the research rate is what the research share pays for; free land armies go into a neighbouring territory of a nation at war,
// a capital first, then one no enemy army holds, then the weakest held one they outweigh.
#pragma once

#include <memory>
#include <string>

#include "Manager/CampaignServices.h"

class CMANFaction;

class CMANFactionTaskModel final : public IFactionTurnModel {
public:
    // What the last update did, for the AI debugger and the tests.
    struct Counters {
        int unitOrders = 0;
        int researchOrders = 0;
        int armyMoves = 0;
    };

    explicit CMANFactionTaskModel(int nation) : m_nation(nation) {}

    void Update(int turn) override;

    // The two tasks on their own; each answers how many orders it gave.
    static int OrderUnits(CMANFaction& faction, int turn);
    static int OrderResearch(CMANFaction& faction);
    static int OrderAttacks(CMANFaction& faction);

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
