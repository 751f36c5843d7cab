// The negotiation in progress between two factions, as the diplomacy window keeps it: the two
// sides and which of them asks, the pacing of the counterpart statesman's video, the relation
// queries between the sides, the network negotiation handler, and the transfers of credits and
// petroleum that apply agreed exchanges.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Manager/TreatyExecution.h"
#include "Services/Singleton.h"

class CMANFaction;

// One item of a proposal: its kind (0..23), the id it names (raw material, technology or
// territory; -1 for none) and its amount.
struct TreatyClause {
    std::int32_t kind = 0;
    std::int32_t id = -1;
    float amount = 0.0f;
};

// What a transfer object moves: an amount and the direction (0: from the first faction to the
// second; otherwise the reverse).
struct TreatyTransfer {
    float amount = 0.0f;
    std::uint8_t direction = 0;
};

class CMANTreatyNegotiation : public ISingleton<CMANTreatyNegotiation> {
public:
    static constexpr std::uint64_t kStatesmanLoopMs = 5000;
    static constexpr int kReactionWorse = 4;
    static constexpr int kReactionBetter = 5;
    static constexpr int kLastDecisionType = 3;

    // The reset: no sides, no window, the clock mark and the opened-here flag cleared.
    CMANTreatyNegotiation();
    static CMANTreatyNegotiation& GetInstance() { return *GetInstancePtr(); }
    void Reset();

    void SetFactions(CMANFaction* first, CMANFaction* second, std::uint8_t direction);
    CMANFaction* GetFactionA() const { return m_factionA; }
    CMANFaction* GetFactionB() const { return m_factionB; }
    std::uint8_t GetDirection() const { return m_direction; }
    // The window widget (not owned); null while no diplomacy window is open.
    void SetWindow(void* window) { m_window = window; }
    bool IsWindowOpen() const { return m_window != nullptr; }
    void SetVideoActive(bool active) { m_videoActive = active ? 1 : 0; }
    std::uint64_t GetVideoStart() const { return m_videoStart; }
    int GetVideoState() const { return m_videoState; }
    int GetNextVideoState() const { return m_nextVideoState; }
    bool IsOpenedHere() const { return m_openedHere; }
    void SetOpenedHere(bool here) { m_openedHere = here; }
    // The reaction a relation change asked for (4 worse, 5 better); 0 while none.
    int GetLastReaction() const { return m_lastReaction; }

    // Each frame while the window is open: the statesman video starts again after more than
    // 5000 ms of the campaign clock.
    void UpdateStatesmanVideo();
    void SetStatesmanVideoState(int state);
    // A relation change of a faction: refreshes the open window; nothing while none is open.
    void RequestReaction(int code);
    int GetCounterpartRelationState() const;
    int GetCounterpartRelationValue() const;
    int GetCounterpartAttitude() const;
    void FillOfferLists();
    void SetStatesmanPhrase(const std::string& text);

    // The clause lists of the negotiation in progress.
    const std::vector<TreatyClause>& GetOffers() const { return m_offers; }
    const std::vector<TreatyClause>& GetDemands() const { return m_demands; }

    // ID_MAN_TREATY_NEGOTIATION from a peer: the peer must play the petitioner, both nations
    // must hold factions, the decision and every clause id must be in range. False (with a log
    // line) refuses the message and changes nothing.
    bool OnNetTreatyNegotiation(std::uint32_t peer, int petitioner, int demanded, int decisionType,
                                const std::vector<TreatyClause>& offers, const std::vector<TreatyClause>& demands);
    // Whether a clause names ids in range for its kind.
    static bool IsClauseValid(const TreatyClause& clause);

    // The negotiation screen or one of its trading dialogs is up, or a proposal waits for the
    // local player's answer: the end of the turn and the treaty AI wait.
    static bool IsNegotiationWindowActive();
    // A computer faction's proposal to the local player: the sides become the proposer (A) and the
    // player (B), the lists what each gives, and the window shows it. False (nothing kept) for a
    // missing side, a proposal already waiting, an invalid clause, or when no window can show it.
    bool ShowProposal(CMANFaction* proposer, CMANFaction* player, const std::vector<TreatyClause>& proposerGives,
                      const std::vector<TreatyClause>& playerGives);
    bool IsProposalShown() const { return m_proposalShown; }
    // The player's answer to the proposal shown ("trading_accept", "trading_reject"; closing the
    // window rejects): accepted carries both lists out; either way the proposer's treaty AI learns
    // the answer and the window closes. False when no proposal waits.
    bool Accept();
    bool Reject();
    // A proposal ("trading_propose") of a player's faction to a faction the computer plays: that
    // faction's treaty AI values it; carried out when accepted. False (nothing moves) when refused,
    // for a missing or equal side, or for an invalid clause.
    bool Propose(CMANFaction* proposer, CMANFaction* receiver, const std::vector<TreatyClause>& proposerGives,
                 const std::vector<TreatyClause>& receiverGives);

    // ---- Answers and execution (Manager/TreatyExecution.cpp). Side 0 is GetFactionA, side 1
    // GetFactionB; each offer holds what its side gives.
    using Executor = void (CMANTreatyNegotiation::*)(const ExecutedClause& clause, int* moneyTotal);
    // The counterpart answers side 0's proposal: decided false lets side 1's treaty AI weigh it.
    // Accepted offers are executed; either way the answer's phrase and reaction go to the window.
    bool AnswerProposal(const std::vector<AI::TreatyClause>& side1Offer, const std::vector<AI::TreatyClause>& side0Offer,
                        bool decided, bool accepted);
    void ExecuteAccepted();
    // Side 0 gives its offer without asking side 1.
    void GiveOffer(const std::vector<AI::TreatyClause>& offer);
    void NotifyRejected();
    // Every clause of the offer in order, each checked before its executor; the window variants
    // then empty that side's list. The side-1 variants first total both offers' money.
    void ExecuteSide1Offer(const std::vector<AI::TreatyClause>& offer);
    void ExecuteSide0Offer(const std::vector<AI::TreatyClause>& offer);
    void ExecuteSide1OfferQuiet(const std::vector<AI::TreatyClause>& offer);
    void ExecuteSide0OfferQuiet(const std::vector<AI::TreatyClause>& offer);
    // A proposal to a faction the computer plays, decided by its treaty AI and executed when
    // accepted. False for a missing or equal side or a clause that fails its check.
    bool ProposeBetweenFactions(CMANFaction* proposer, CMANFaction* receiver, const std::vector<AI::TreatyClause>& proposerGives,
                                const std::vector<AI::TreatyClause>& receiverGives);
    // A treaty decided elsewhere (a unilateral act, or one agreed between factions not played
    // here). False when a clause fails its check; nothing is executed then.
    bool ExecuteAgreedTreaty(CMANFaction* a, CMANFaction* b, const std::vector<AI::TreatyClause>& aGives,
                             const std::vector<AI::TreatyClause>& bGives, bool restoreSides);
    float ValueOfClauses(CMANFaction* giver, CMANFaction* receiver, const std::vector<AI::TreatyClause>& offer) const;
    // The checked dispatch: the executor of a kind 0..23; false (nothing done) for any other kind
    // or a clause that fails its check.
    bool ExecuteClause(const ExecutedClause& clause, int* moneyTotal);
    static Executor GetExecutor(int kind);
    int GetSide0Money() const { return m_side0Money; }
    int GetSide1Money() const { return m_side1Money; }
    // The text id of the last answer's phrase; 0 before any.
    int GetAnswerPhrase() const { return m_answerPhrase; }

    void ExecuteMoney(const ExecutedClause& clause, int* moneyTotal);
    void ExecuteLoan(const ExecutedClause& clause, int* moneyTotal);
    void ExecuteCredit(const ExecutedClause& clause, int* moneyTotal);
    void ExecutePetroleum(const ExecutedClause& clause, int* moneyTotal);
    void ExecuteRawMaterial(const ExecutedClause& clause, int* moneyTotal);
    void ExecuteTechnology(const ExecutedClause& clause, int* moneyTotal);
    void ExecuteNothing(const ExecutedClause& clause, int* moneyTotal);
    void ExecuteWar(const ExecutedClause& clause, int* moneyTotal);
    void ExecutePeace(const ExecutedClause& clause, int* moneyTotal);
    void ExecuteAnnexation(const ExecutedClause& clause, int* moneyTotal);
    void ExecuteGrantTerritory(const ExecutedClause& clause, int* moneyTotal);
    void ExecuteTruce(const ExecutedClause& clause, int* moneyTotal);
    void ExecuteRightOfPassage(const ExecutedClause& clause, int* moneyTotal);
    void ExecuteNonAggression(const ExecutedClause& clause, int* moneyTotal);
    void ExecuteMutual(const ExecutedClause& clause, int* moneyTotal);
    void ExecuteProtection(const ExecutedClause& clause, int* moneyTotal);
    void ExecuteAlliance(const ExecutedClause& clause, int* moneyTotal);
    void ExecuteNoAtomic(const ExecutedClause& clause, int* moneyTotal);
    void ExecuteGlobalAlliance(const ExecutedClause& clause, int* moneyTotal);
    void ExecuteGlobalAllianceCancelation(const ExecutedClause& clause, int* moneyTotal);
    void ExecuteRightOfPassageCancelation(const ExecutedClause& clause, int* moneyTotal);
    void ExecuteProtectionCancelation(const ExecutedClause& clause, int* moneyTotal);
    void ExecuteMutualCancelation(const ExecutedClause& clause, int* moneyTotal);

private:
    CMANFaction* m_factionA = nullptr;
    CMANFaction* m_factionB = nullptr;
    std::uint8_t m_direction = 0;
    void* m_window = nullptr;  // the window widget, not owned
    void* m_statesmanVideo = nullptr;  // the video widget, not owned
    std::uint64_t m_videoStart = 0;
    std::uint8_t m_videoActive = 0;
    int m_videoState = 0;
    int m_nextVideoState = 0;
    bool m_openedHere = false;
    bool m_proposalShown = false;
    int m_lastReaction = 0;
    std::vector<TreatyClause> m_offers;
    std::vector<TreatyClause> m_demands;
    // The execution in progress (Manager/TreatyExecution.cpp).
    void ExecuteOffer(const std::vector<AI::TreatyClause>& offer, bool bySide1);
    // Side 0 := a, side 1 := b; both offers executed and noted by both treaty AIs.
    void ExecuteBetween(CMANFaction* a, CMANFaction* b, const std::vector<AI::TreatyClause>& aGives,
                        const std::vector<AI::TreatyClause>& bGives, bool restoreSides);
    CMANFaction* GiverOf(const ExecutedClause& clause) const;
    CMANFaction* ReceiverOf(const ExecutedClause& clause) const;
    std::vector<AI::TreatyClause> m_side0Offer;
    std::vector<AI::TreatyClause> m_side1Offer;
    int m_side1Money = 0;
    int m_side0Money = 0;
    int m_answerPhrase = 0;
};

// The credits of an agreed exchange: the payer's credits drop, the payee's rise; the trading
// cost and incomes of the turn grow by the whole credits. False (nothing moves) when a side is
// missing, the amount is negative or not a number, or the payer's credits do not cover it.
class CreditTransfer {
public:
    static bool Apply(CMANFaction* first, CMANFaction* second, const TreatyTransfer& transfer);
};

// The petroleum of an agreed exchange, in whole units; false (nothing moves) when a side is
// missing, the amount is negative or the payer's stock does not cover it.
class PetroleumTransfer {
public:
    static bool Apply(CMANFaction* first, CMANFaction* second, const TreatyTransfer& transfer);
};
