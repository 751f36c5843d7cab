// The negotiation in progress between two factions, as the diplomacy window keeps it: the two
// sides and which of them is the local player, the pacing of the counterpart leader's video, the
// relation queries between the sides, the network negotiation handler, and the transfers of
// credits and petroleum that apply agreed exchanges.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Comun/Randomizer.h"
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

// A clause as an execution carries it out: given by side 1 when givenBySide1, else by side 0.
struct ExecutedClause : TreatyClause {
    bool givenBySide1 = false;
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
    static constexpr int kLastDecisionType = 3;
    static constexpr int kClauseKinds = 24;
    static constexpr int kOpeningPhraseText = 10208;
    static constexpr int kNoAllowanceText = 20588;
    static constexpr int kNotPermittedText = 20590;
    using ClauseExecutor = void (CMANTreatyNegotiation::*)(const ExecutedClause& clause, int* moneyTotal);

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
    ClauseExecutor GetExecutor(int kind) const;
    void SetExecutor(int kind, ClauseExecutor executor);
    int GetSide0Money() const { return m_side0Money; }
    int GetSide1Money() const { return m_side1Money; }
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

private:
    void BindWindow();
    std::uint32_t Now() const;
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
    ClauseExecutor m_executors[kClauseKinds] = {};
    // The clauses each side gives: the list widgets' vectors, or the record's own lists.
    std::vector<TreatyClause>* m_side1Offer = nullptr;
    std::vector<TreatyClause>* m_side0Offer = nullptr;
    int m_side1Money = 0;
    int m_side0Money = 0;
    bool m_openedHere = false;
    bool m_proposalShown = false;
    std::vector<TreatyClause> m_ownSide0Offer;
    std::vector<TreatyClause> m_ownSide1Offer;
    CRandomizer m_gestures{0x5eed0001u, 0x5eed0002u, 0x5eed0003u};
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
