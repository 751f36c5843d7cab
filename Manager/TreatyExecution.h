// The execution of agreed treaties: the clause each executor receives, the checks a clause must
// pass before it acts, and the valuation of an offer as its receiver sees it.
#pragma once

#include <vector>

#include "Manager/AIWorldState.h"

class CMANFaction;

// A clause on its way to its executor: the clause and whether side 1 gives it (side 0 otherwise).
struct ExecutedClause {
    AI::TreatyClause clause;
    bool givenBySide1 = false;
};

namespace TreatyExecution {

constexpr int kExecutorCount = 24;
constexpr int kTerritoryFirst = 1;
constexpr int kTerritoryLast = 600;
constexpr int kMaxInterest = 100;

// Texts of the counterpart's answer: accepted, rejected, accepted while the offer is hostile.
constexpr int kPhraseAccepted = 10580;
constexpr int kPhraseRejected = 10590;
constexpr int kPhraseAcceptedHostile = 20515;
constexpr int kAnswerSound = 210;

// Whether the clause may act now between giver and receiver: a kind 0..23, an index in range for
// its kind (raw material 0..14 but petroleum, technology 0..40 held by the giver, territory 1..600
// owned by the giver), a finite amount of 0 or more the giver can cover, an interest of 0..100,
// and no second loan or credit of the giver still running. False comes with a log line naming
// source.
bool CheckClause(const AI::TreatyClause& clause, const CMANFaction* giver, const CMANFaction* receiver, const char* source);
// Every clause of both offers (aGives given by a, bGives by b).
bool CheckOffers(const std::vector<AI::TreatyClause>& aGives, const std::vector<AI::TreatyClause>& bGives,
                 const CMANFaction* a, const CMANFaction* b, const char* source);
// A treaty from the network, checked again by the clause rules of the factions
// (CMANFactionManager::CheckTreatyClause) for each clause and its giver.
bool CheckNetworkOffers(const std::vector<AI::TreatyClause>& aGives, const std::vector<AI::TreatyClause>& bGives,
                        const CMANFaction* a, const CMANFaction* b);
// A treaty that needs no answer: it holds a war declaration or the cancelation of a right of
// passage or of a global alliance.
bool IsUnilateralProposal(const std::vector<AI::TreatyClause>& clauses);
// The money clauses' truncated amounts, summed.
int MoneyTotal(const std::vector<AI::TreatyClause>& clauses);
// What the offer is worth to its receiver.
float ValueOfClauses(const CMANFaction* giver, const CMANFaction* receiver, const std::vector<AI::TreatyClause>& offer);

}  // namespace TreatyExecution
