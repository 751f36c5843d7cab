// The negotiation in progress between two factions, as the diplomacy window keeps it: the two
// sides and which of them is the local player, the pacing of the counterpart leader's video, the
// relation queries between the sides, the network negotiation handler, and the transfers of
// credits and petroleum that apply agreed exchanges.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Comun/Randomizer.h"
#include "Manager/TreatyExecution.h"
#include "Services/Singleton.h"

class CMANFaction;

// One item of a proposal: its kind (0..23), the id it names (raw material, technology or
// territory; -1 for none), its amount, a credit's interest in percent and its turns (-1: none).
struct TreatyClause {
    std::int32_t kind = 0;
    std::int32_t id = -1;
    float amount = 0.0f;
    float interest = 0.0f;
    std::int32_t turns = -1;
};

// What a transfer object moves: an amount and the direction (0: from the first faction to the
// second; otherwise the reverse).
struct TreatyTransfer {
    float amount = 0.0f;
    std::uint8_t direction = 0;
};

namespace uInterface {
class Window3D;
class VideoItem;
}  // namespace uInterface

// The negotiation in progress and the controller of the "diplomacia" window. The window, its
// video element and the offer lists are reached through CampaignServices::Diplomacy(); here
// they are only held.
class CMANTreatyNegotiation : public ISingleton<CMANTreatyNegotiation> {
public:
    static constexpr std::uint32_t kIdleGestureMs = 5000;
    static constexpr std::uint64_t kStatesmanLoopMs = kIdleGestureMs;
    // Leader video phases.
    static constexpr int kPhaseLoop = 0;
    static constexpr int kPhaseGesture = 1;
    static constexpr int kPhaseAccept = 2;
    static constexpr int kPhaseReject = 3;
    static constexpr int kReactionWorse = 4;
    static constexpr int kReactionBetter = 5;
    // Decisions of a network treaty message.
    static constexpr int kDecisionProposal = 0;
    static constexpr int kDecisionAccepted = 1;
    static constexpr int kDecisionRejected = 2;
    static constexpr int kLastDecisionType = 3;
    static constexpr int kClauseKinds = 24;
    static constexpr int kOpeningPhraseText = 10208;
    static constexpr int kNoAllowanceText = 20588;
    static constexpr int kNotPermittedText = 20590;
    // An acceptance in the network turn's last seconds would cross the turn's end: refused.
    static constexpr int kLateAcceptText = 20586;
    static constexpr int kLastAcceptSeconds = 10;

    // No sides, no window, the clock mark and the opened-here flag cleared.
    CMANTreatyNegotiation();
    static CMANTreatyNegotiation& GetInstance() { return *GetInstancePtr(); }
    // Forgets the negotiation (sides, proposal, offers); the window stays bound.
    void Reset();

    // When the campaign interface starts: the executors, the window and its "Video" element,
    // and the editing orientation.
    void Init();
    // When the campaign interface lets its windows go: no window, video or sides remain.
    void ReleaseWindow();
    // When the window alone goes (a reload): the offers stay, on the record's own lists.
    void ForgetWindow();

    // ---- The record
    CMANFaction* GetSide0() const { return m_side0; }
    CMANFaction* GetSide1() const { return m_side1; }
    bool IsPlayerSide0() const { return m_playerIsSide0; }
    // The counterpart is side 1 while the player edits, side 0 while the player answers.
    CMANFaction* GetCounterpart() const { return m_playerIsSide0 ? m_side1 : m_side0; }
    // The local player's faction (the faction manager's, else the side that is not the counterpart).
    CMANFaction* GetPlayer() const;
    uInterface::Window3D* GetWindow() const { return m_window; }
    uInterface::VideoItem* GetVideo() const { return m_video; }
    std::uint32_t GetLoopStart() const { return m_loopStart; }
    bool IsLoopPlaying() const { return m_loopPlaying; }
    int GetReaction() const { return m_reaction; }
    int GetQueuedReaction() const { return m_queuedReaction; }
    bool IsOpenedHere() const { return m_openedHere; }
    void SetOpenedHere(bool here) { m_openedHere = here; }

    // The older names of the record: faction A is side 0, B side 1; direction 0 while the player
    // is side 0.
    void SetFactions(CMANFaction* first, CMANFaction* second, std::uint8_t direction);
    CMANFaction* GetFactionA() const { return m_side0; }
    CMANFaction* GetFactionB() const { return m_side1; }
    std::uint8_t GetDirection() const { return m_playerIsSide0 ? 0 : 1; }

    // The counterpart's relation level towards the player, the player's FactionStatus and
    // attitude towards the counterpart; kNoRelation (attitude 0) without both sides.
    int GetCounterpartLevel() const;
    int GetPlayerStatus() const;
    int GetPlayerAttitude() const;

    // ---- The window
    // A negotiation the local player starts (the player's faction first). False when refused (a
    // network game without allowance or permission) or for missing or equal sides.
    bool OpenNegotiation(CMANFaction* side0, CMANFaction* side1);
    // Empties the offers and opens again with whichever of a and b is the player's first.
    bool RestartNegotiation(CMANFaction* a, CMANFaction* b);
    void SwapSides();
    void RefreshWindow();
    void UpdateStatus(uInterface::Window3D* window, bool enableButtons);
    // Binds the offers to the two list widgets (or to the record's own lists without them) and
    // empties them; the tree nodes are recomputed when updateNodes.
    void ResetOffers(bool updateNodes);
    // The offer editing's node rules, carried out by the window side.
    void UpdateTreeEnables(uInterface::Window3D* window);
    void ApplyClauseRules();
    void HideUnilateralNodes();

    // ---- The leader video
    // Each frame while "diplomacia" is the active window.
    void UpdateLeaderVideo();
    void PlayNextLeaderVideo();
    void PlayLeaderVideo(int nation, int level, int phase, int variant, bool loop);
    // The clip name of a nation's video: "07000.bik" for a nation that is not playable.
    static std::string LeaderVideoName(int nation, int level, int phase, int variant);
    // The better-mood variant of a new level (4 for 3, 5 for 2, 6 for 1, 7 otherwise).
    static int BetterMoodVariant(int level);
    void CheckIdleGesture();
    // A relation change (4 worse, 5 better) or an answer: the loop ends and the phase comes next,
    // or after the reaction already waiting.
    void RequestReaction(int phase);
    void SetStatesmanPhrase(const std::string& text);

    // The clause lists of the negotiation in progress: what side 0 and side 1 give.
    const std::vector<TreatyClause>& GetOffers() const { return *m_side0Offer; }
    const std::vector<TreatyClause>& GetDemands() const { return *m_side1Offer; }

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
    // A computer faction's proposal to the local player: the sides become the proposer (side 0)
    // and the player (side 1), the lists what each gives, and the window shows it. False (nothing
    // kept) for a missing side, a proposal already waiting, an invalid clause, or when no window
    // can show it.
    bool ShowProposal(CMANFaction* proposer, CMANFaction* player, const std::vector<TreatyClause>& proposerGives,
                      const std::vector<TreatyClause>& playerGives);
    bool IsProposalShown() const { return m_proposalShown; }
    // The player's proposal went out over the network and its answer has not come back: the
    // window offers neither propose nor clear meanwhile.
    bool IsAwaitingAnswer() const { return m_awaitingAnswer; }
    // The player's answer to the proposal shown ("trading_accept", "trading_reject"; closing the
    // window rejects): accepted carries both lists out; either way the proposer's treaty AI learns
    // the answer and the window closes. False when no proposal waits. In a network game an
    // acceptance while the turn countdown stands at 0..10 s is refused with an alert; the proposal
    // stays on show.
    bool Accept();
    bool Reject();
    // A proposal ("trading_propose") of a player's faction to a faction the computer plays: that
    // faction's treaty AI values it; carried out when accepted. False (nothing moves) when refused,
    // for a missing or equal side, or for an invalid clause.
    bool Propose(CMANFaction* proposer, CMANFaction* receiver, const std::vector<TreatyClause>& proposerGives,
                 const std::vector<TreatyClause>& receiverGives);
    // The window's propose button: the player (side 0) proposes the two lists to side 1. Alone
    // the counterpart answers at once (Propose); in a network game the proposal is sent, propose
    // and clear hide, and the answer comes back as a message (false then). False, with nothing
    // sent, for a missing side or an invalid clause.
    bool ProposeOffers();
    // "trading_give": the player, editing as side 0, hands its offer over at once without asking
    // anything back. Refused (false, nothing moves) in a network game, while a proposal waits,
    // when the offer is empty, when the counterpart's list holds a clause or a clause fails its check.
    bool Give();
    // "trading_new_propose": after an answer the window closes and opens again between the same
    // two nations, the player's side first, with empty offers. False without two sides.
    bool NewProposal();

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
    void BindWindow();
    // In a network game only: the treaty message, the petitioner's gives first.
    static void SendTreaty(int decision, const CMANFaction* petitioner, const CMANFaction* demanded,
                           const std::vector<TreatyClause>& petitionerGives, const std::vector<TreatyClause>& demandedGives,
                           bool inNegotiation);
    std::uint32_t Now() const;
    // The answer to the player's proposal over the network: the proposal as it was sent is carried
    // out (accepted) or left in the lists (rejected), and the buttons follow the lists again.
    void AnswerSentProposal(bool accepted);
    void ForgetSentProposal();
    // The offers back on the record's own lists, both empty.
    void OwnOffers();

    CMANFaction* m_side0 = nullptr;
    CMANFaction* m_side1 = nullptr;
    bool m_playerIsSide0 = true;
    uInterface::Window3D* m_window = nullptr;  // not owned
    uInterface::VideoItem* m_video = nullptr;  // not owned
    std::uint32_t m_loopStart = 0;
    bool m_loopPlaying = false;
    int m_reaction = 0;
    int m_queuedReaction = 0;
    // The clauses each side gives: the list widgets' vectors, or the record's own lists.
    std::vector<TreatyClause>* m_side1Offer = nullptr;
    std::vector<TreatyClause>* m_side0Offer = nullptr;
    int m_side1Money = 0;
    int m_side0Money = 0;
    bool m_openedHere = false;
    bool m_proposalShown = false;
    // The proposal sent over the network while its answer is awaited.
    bool m_awaitingAnswer = false;
    CMANFaction* m_sentBy = nullptr;
    CMANFaction* m_sentTo = nullptr;
    std::vector<TreatyClause> m_sentGives;
    std::vector<TreatyClause> m_sentTakes;
    std::vector<TreatyClause> m_ownSide0Offer;
    std::vector<TreatyClause> m_ownSide1Offer;
    CRandomizer m_gestures{0x5eed0001u, 0x5eed0002u, 0x5eed0003u};
    // The execution in progress (Manager/TreatyExecution.cpp).
    void ExecuteOffer(const std::vector<AI::TreatyClause>& offer, bool bySide1);
    // Side 0 := a, side 1 := b; both offers executed and noted by both treaty AIs.
    void ExecuteBetween(CMANFaction* a, CMANFaction* b, const std::vector<AI::TreatyClause>& aGives,
                        const std::vector<AI::TreatyClause>& bGives, bool restoreSides);
    CMANFaction* GiverOf(const ExecutedClause& clause) const;
    CMANFaction* ReceiverOf(const ExecutedClause& clause) const;
    // The clauses being carried out, as the treaty AI writes them.
    std::vector<AI::TreatyClause> m_executingSide0;
    std::vector<AI::TreatyClause> m_executingSide1;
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
