// The narrow doors through which the campaign rules reach presentation, interface, sound, network,
// news and the campaign AI. Each is one small interface with a null default that does nothing and
// answers neutrally, so the rules run headless; the shell (or a test's recording fake) sets the
// real one. The services never own what they are given: the setter's caller keeps it alive and
// sets null (back to the default) before it goes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Comun/Primitives.h"
#include "Comun/Vector.h"

class IBattlePresentation;

class C_MANTerritory;

// The globe, camera and cursor of the campaign scene.
class ICampaignPresentation {
public:
    virtual ~ICampaignPresentation() = default;
    virtual void StoreCamera() {}
    virtual void SetWaitCursor() {}
    // The campaign camera's 2D target.
    virtual void SetCameraTarget(const C_MANTerritory* /*territory*/) {}
    virtual bool IsInformationFilterActive() const { return false; }
    virtual void SetInformationFilterActive(bool /*active*/) {}
    // The campaign time context's clock, in milliseconds.
    virtual std::uint64_t GetClockMs() const { return 0; }
};

// The campaign interface: turn-change panel, reports, tool-tip, advisor.
class ICampaignInterface {
public:
    virtual ~ICampaignInterface() = default;
    // Entry 0..7 of the turn-change panel; -1 clears the highlight.
    virtual void HighlightTurnPanel(int /*entry*/) {}
    virtual void ClearTurnReports() {}
    virtual void HideToolTip() {}
    // A report line built from a text id and a nation's name text id.
    virtual void AddReportMessage(int /*textId*/, int /*nameTextId*/) {}
    virtual void CloseAdvisorMessage() {}
};

// Music and 2D sound effects.
class ICampaignSound {
public:
    virtual ~ICampaignSound() = default;
    virtual void PlayMusic(const std::string& /*track*/) {}
    virtual void Play2DSound(int /*effect*/, float /*volume*/) {}
};

// The network game, when one runs.
class ICampaignNetwork {
public:
    virtual ~ICampaignNetwork() = default;
    virtual bool IsActive() const { return false; }
    // Whether a player of the network game controls the nation.
    virtual bool IsNationControlledByPlayer(int /*nation*/) const { return false; }
    // The nation the peer plays; -1 when the peer is unknown or plays none.
    virtual int GetPeerNation(std::uint32_t /*peer*/) const { return -1; }
    // A line of the countdown log; nothing when the log is not open.
    virtual void WriteCountdownLog(const std::string& /*line*/) {}
};

// The campaign AI: the world state a faction registers with and the faction's high-level model.
class IFactionAIModel {
public:
    virtual ~IFactionAIModel() = default;
};

class ICampaignAI {
public:
    virtual ~ICampaignAI() = default;
    virtual void RegisterFaction(int /*nation*/) {}
    // The model read from the file; null when there is no AI (headless rules).
    virtual std::unique_ptr<IFactionAIModel> LoadFactionModel(int /*nation*/, const std::string& /*file*/) {
        return nullptr;
    }
};

// --- economy: what the economy and bookkeeping tell the player
class ICampaignReports {
public:
    virtual ~ICampaignReports() = default;
    // A turn report line: territory, text id and, when not -1, the name text appended.
    virtual void AddTurnReportEntry(int /*territoryId*/, int /*textId*/, int /*nameTextId*/) {}
    virtual void QueueNews(int /*event*/, int /*keyA*/, int /*keyB*/) {}
    // To advisor 0 with the message's own level, repeat mode and mood (Manager/AdvisorPosting.cpp).
    virtual void QueueAdvisorMessage(int messageId);
};
// --- end economy
// --- terrside: what the territory rules tell the advisor, the news and the report windows
class ICampaignTerritoryEvents {
public:
    virtual ~ICampaignTerritoryEvents() = default;
    // An advisor message with its three arguments; nameTextId -1 when it has no parameter text.
    // By default to advisor 0: a, b, c are the level, repeat mode and mood (Manager/AdvisorPosting.cpp).
    virtual void AddAdvisorMessage(int messageId, int a, int b, int c, int nameTextId);
    virtual void AddNews(int /*event*/, int /*a*/, int /*b*/) {}
    // A report-window line about a territory: textId filled with the name, then suffixTextId
    // (-1 none) after two spaces.
    virtual void AddTerritoryReport(int /*territoryId*/, int /*textId*/, int /*nameTextId*/, int /*suffixTextId*/) {}
    virtual void ReportFinishedBuilding(int /*territoryId*/, int /*kind*/) {}
    virtual void ReportFinishedUnit(int /*unitId*/, int /*territoryId*/) {}
    // An alert whose text is formatted with the territory's name.
    virtual void RaiseAlert(int /*textId*/, int /*nameTextId*/) {}
};
// --- end terrside

// --- armymgr (MANArmyManager.cpp): what the army manager tells the campaign's other parts
// What the army manager tells presentation, the AI world state, the advisor and the interface.
// Each call is a notice; the null default does nothing. Tests record them.
class IMANArmyManagerServices {
public:
    virtual ~IMANArmyManagerServices() = default;
    // Globe markers: the army's marker record is rebuilt (an army with units was created).
    virtual void RebuildArmyMarker(int /*armyId*/) {}
    // Globe markers: the order mode and the two order armies (-1 for none).
    virtual void SetMarkerOrderMode(bool /*mode*/, int /*firstId*/, int /*secondId*/) {}
    // The AI world state forgets the army.
    virtual void ForgetArmy(int /*armyId*/) {}
    // The merge window opens with both armies.
    virtual void ShowMergeWindow(int /*sourceId*/, int /*targetId*/) {}
    // The advisor queues a message text (by default advisor 0, Manager/AdvisorPosting.cpp).
    virtual void QueueAdvisorMessage(int textId);
    // Whether the key of a key-binding action is down.
    virtual bool IsActionKeyDown(int /*action*/) const { return false; }
    // Whether a network game runs (the network service's answer by default).
    virtual bool IsNetworkGame() const;
    // The turn waits for the player (the army input pass runs).
    virtual bool IsWaitingForPlayer() const { return false; }
    // Fog of war on.
    virtual bool IsFogOfWar() const { return false; }
    // The army input pass of the frame (selection, drag and drop).
    virtual void HandleInput() {}
};
// --- end armymgr

// The process-wide service table. Getters never return null.
// --- research
// What research and the state tracker tell the player, the Science window and the other peers.
// The null default does nothing; tests record the calls.
class ICampaignResearch {
public:
    virtual ~ICampaignResearch() = default;
    // A discovered technology joins the campaign report window's list of discoveries.
    virtual void AddDiscovery(int /*technology*/) {}
    virtual void QueueNews(int /*kind*/, int /*nation*/, int /*key*/) {}
    // An advisor text shown at once, and a queued advisor message with its priority level.
    virtual void PostAdvisorText(int /*textId*/) {}
    virtual void AddAdvisorMessage(int textId, int priority);
    // A line of the high-level AI debugger.
    virtual void AIDebugPrint(const std::string& /*line*/) {}
    // The Science window of the local player: icon state per technology 0..40 (0 none, 1 queued,
    // 2 being researched, 3 owned), the queue head first, and the automatic research check box.
    virtual void RefreshScienceWindow(const std::int32_t* /*iconStates*/, int /*count*/, const std::int32_t* /*queue*/,
                                      int /*queueLength*/, bool /*autoResearch*/) {}
    // The economy window's research slider ("science_cf") shows the value.
    virtual void SetResearchRateControl(int /*value*/) {}
    // An alert record queued for the campaign report windows.
    virtual void QueueAlert(const std::string& /*text*/) {}
    // Network senders; they do nothing outside a network game.
    virtual void SendResearchLevelRate(int /*nation*/, float /*rate*/) {}
    virtual void SendResearchTech(int /*nation*/, int /*technology*/, bool /*deleteTech*/) {}
};
// --- end research
// --- diplomacy
// What the treaty rules and the negotiation record tell the campaign's other parts: the date text
// of new records, report-window lines, the army visibility refresh, the diplomacy window's widgets
// and the continuation of a network negotiation. The null default does nothing.
struct TreatyClause;
class CMANTreatyNegotiation;
namespace uInterface {
class Window3D;
class VideoItem;
}  // namespace uInterface

class ICampaignDiplomacy {
public:
    virtual ~ICampaignDiplomacy() = default;
    // The campaign date text of the current turn.
    virtual std::string GetDateText() const { return {}; }
    // A report-window line: text id with two name text ids (-1: none).
    virtual void AddReportLine(int /*textId*/, int /*firstNameTextId*/, int /*secondNameTextId*/) {}
    // The army visibility on the globe after a change of relations.
    virtual void RefreshArmyVisibility() {}
    // The text of the window's "frase_zr" widget; false when the window has none.
    virtual bool SetStatesmanPhrase(const std::string& /*text*/) { return false; }
    // A checked network negotiation continues in the diplomacy window.
    virtual void ContinueNegotiation(int /*petitioner*/, int /*demanded*/, int /*decisionType*/) {}
    // The window shows another faction's proposal to the local player; false when no window can.
    virtual bool ShowProposal(int /*proposerNation*/, int /*playerNation*/) { return false; }
    // The proposal's answer is in: the window closes.
    virtual void CloseProposal() {}
    // The active campaign window is the negotiation screen or one of its trading dialogs.
    virtual bool IsNegotiationWindowActive() const { return false; }
    // --- negotiation window (Manager/Interface/DiplomacyWindow.cpp fills these)
    // The "diplomacia" window and its "Video" element; null without them.
    virtual uInterface::Window3D* FindNegotiationWindow() { return nullptr; }
    virtual uInterface::VideoItem* FindLeaderVideo(uInterface::Window3D* /*window*/) { return nullptr; }
    // Shows "diplomacia" as the active window; false when it cannot.
    virtual bool VisualizeNegotiationWindow() { return false; }
    virtual bool IsNegotiationWindowVisible(uInterface::Window3D* /*window*/) const { return false; }
    // Empties the offer list widget ("lista_player" or "lista_IA") and gives its clause vector;
    // null without the widget.
    virtual std::vector<TreatyClause>* ClearOfferList(uInterface::Window3D* /*window*/, bool /*playerList*/) { return nullptr; }
    // Appends a clause with its row; false without the widget.
    virtual bool AddOfferClause(uInterface::Window3D* /*window*/, bool /*playerList*/, const TreatyClause& /*clause*/) { return false; }
    // The names, flags, emblems, resource texts and answer buttons of the negotiation.
    virtual void RefreshNegotiationWindow(const CMANTreatyNegotiation& /*negotiation*/) {}
    // The treaties in force, the status line, the buttons and the resource texts.
    virtual void UpdateNegotiationStatus(const CMANTreatyNegotiation& /*negotiation*/, uInterface::Window3D* /*window*/,
                                         bool /*enableButtons*/) {}
    // The offer editing's node rules on the two trees.
    virtual void UpdateTreeEnables(uInterface::Window3D* /*window*/) {}
    virtual void ApplyClauseRules() {}
    virtual void HideUnilateralNodes() {}
    // The leader video: a clip from "Videos\", played looped or once.
    virtual void PlayLeaderVideo(uInterface::VideoItem* /*video*/, const std::string& /*file*/, bool /*loop*/) {}
    virtual void StopLeaderVideo(uInterface::VideoItem* /*video*/) {}
    // The loop finishes its current pass and ends.
    virtual void EndLeaderVideoLoop(uInterface::VideoItem* /*video*/) {}
    virtual bool IsLeaderVideoPlaying(uInterface::VideoItem* /*video*/) const { return false; }
    // The network node's proposals left this turn and its diplomacy permission (a network game
    // fills them), and the notice that the player opened the window.
    virtual int GetProposalAllowance() const { return 1; }
    // The first proposal of a negotiation uses one of the turn's proposals.
    virtual void UseProposalAllowance() {}
    virtual bool IsDiplomacyPermitted() const { return true; }
    virtual void SendOpenedDiplomaticWindow(int /*side0Nation*/, int /*side1Nation*/) {}
    // The counterpart's answer to a proposal: the phrase text for "frase_zr", the leader's
    // reaction (2 accepted, 3 rejected, 0 none) and whether it accepted (the answer's sound).
    virtual void ShowAnswer(int /*phraseTextId*/, int /*reaction*/, bool /*accepted*/) {}
    // --- end negotiation window
};
// --- end diplomacy
// --- buildings: the order messages a player's construction, repair and upgrade orders send
class ICampaignOrderNetwork {
public:
    virtual ~ICampaignOrderNetwork() = default;
    // ID_MAN_INSERT_IN_CONSTRUCTION_LIST (territory id, element id, unit list or building list).
    virtual void SendInsertInConstructionList(int /*territoryId*/, int /*elementId*/, bool /*unitList*/) {}
    // ID_MAN_REPAIR_UNIT (army id, unit index in the army).
    virtual void SendRepairUnit(int /*armyId*/, int /*unitIndex*/) {}
    // ID_MAN_UPGRADE_UNIT (army id, unit index in the army, new unit model).
    virtual void SendUpgradeUnit(int /*armyId*/, int /*unitIndex*/, int /*newModel*/) {}
    // The campaign windows' commands. Callers change the local game first and send only what
    // succeeded, and only in a network game; the network control fills these, tests record them.
    // ID_MAN_EXTRACT_UNITS_FROM_ARMY (96): the units leave the army in the order given.
    virtual void SendExtractUnitsFromArmy(int /*armyId*/, const std::vector<int>& /*unitIds*/) {}
    // ID_MAN_CANCEL_REPAIR_UNIT (98) and ID_MAN_CANCEL_UPGRADE_UNIT (100).
    virtual void SendCancelRepairUnit(int /*territoryId*/, int /*armyId*/, int /*unitId*/) {}
    virtual void SendCancelUpgradeUnit(int /*territoryId*/, int /*armyId*/, int /*unitId*/) {}
    // ID_MAN_UNLOAD_ARMY (102): territory -1 and army -1 as the message defines them.
    virtual void SendUnloadArmy(int /*transportId*/, int /*territoryId*/, int /*armyId*/) {}
    // ID_MAN_SET_RESEARCH_LEVEL_RATE (103).
    virtual void SendResearchLevelRate(int /*factionId*/, float /*rate*/) {}
    // ID_MAN_RESEARCH_TECH (104): deleteTech takes the technology out of the queue.
    virtual void SendResearchTech(int /*factionId*/, int /*technology*/, bool /*deleteTech*/) {}
    // ID_MAN_AUTOMATIC_TASK (105) and ID_MAN_AUTOMATIC_TERRITORY_TASK (107); autoAction 0
    // buildings, 1 units, 2 taxes, 3 research (faction only).
    virtual void SendAutomaticTask(int /*factionId*/, int /*autoAction*/, bool /*activate*/) {}
    virtual void SendAutomaticTerritoryTask(int /*territoryId*/, int /*autoAction*/, bool /*activate*/) {}
    // ID_MAN_UPDATE_GLOBAL_TAXES (106) and ID_MAN_UPDATE_TERRITORY_TAXES (108).
    virtual void SendUpdateGlobalTaxes(int /*factionId*/, float /*value*/) {}
    virtual void SendUpdateTerritoryTaxes(int /*territoryId*/, float /*value*/) {}
    // ID_MAN_CLEAN_CONSTRUCTION_LIST (109).
    virtual void SendCleanConstructionList(int /*territoryId*/, bool /*unitList*/) {}
    // ID_MAN_DELETE_IN_CONSTRUCTION_LIST (111): 0-based position; the cost is for the log.
    virtual void SendDeleteInConstructionList(int /*territoryId*/, float /*cost*/, int /*posInList*/, bool /*unitList*/) {}
    // ID_MAN_DISBAND_UNIT (113) and ID_MAN_MOVE_UNIT_BTW_ARMIES (115).
    virtual void SendDisbandUnit(int /*armyId*/, int /*unitId*/) {}
    virtual void SendMoveUnitBetweenArmies(int /*armyIdOrig*/, int /*armyIdDest*/, int /*unitId*/) {}
    // ID_MAN_TREATY_NEGOTIATION (112): decision 0 proposal, 1 accepted, 2 rejected; what the
    // petitioner gives, then what the demanded side gives; inNegotiation false for the first
    // proposal since the window opened and for answers.
    virtual void SendTreatyNegotiation(int /*decisionType*/, int /*petitioner*/, int /*demanded*/,
                                       const std::vector<TreatyClause>& /*firstItems*/,
                                       const std::vector<TreatyClause>& /*secondItems*/, bool /*inNegotiation*/) {}
};
// --- end buildings
// --- heroes
// An espionage report for the report windows: territory, text, the spy army's id (-1 when the spy
// died) and the action kind.
struct MANEspionageReport {
    int territId = -1;
    std::string text;
    int spyArmyId = -1;
    int action = 0;
};

// What espionage needs of rules kept elsewhere (research, diplomacy, the AI world state) and what
// it tells the players. The defaults (beside the spy army) ask the factions and report nowhere.
class ICampaignEspionage {
public:
    virtual ~ICampaignEspionage() = default;
    virtual void AddEspionageReport(const MANEspionageReport& /*report*/) {}
    // A line of the high-level AI debugger.
    virtual void WriteAIDebug(const std::string& /*line*/) {}
    // The owner faction suffers a diplomatic event towards the nation.
    virtual void ApplyDiplomaticEvent(int ownerNation, int nation, int event, float value);
    virtual float GetTechnologyCost(int technology) const;
    // The faction of the nation takes the technology.
    virtual void GrantTechnology(int nation, int technology);
    // The AI world state's value of the territory for the nation.
    virtual float GetWorldStateValue(int /*nation*/, int /*territId*/) const { return 0.0f; }
};

// What the characters need of the turn machine.
class ICampaignCharacters {
public:
    virtual ~ICampaignCharacters() = default;
    // By default the turn the faction manager's computer players count.
    virtual int GetTurnNumber() const;
};
// --- end heroes
// --- airnaval
// What air armies and fleets tell the player, the other players, the AI debugger and the
// presentation. The null default does nothing and does not animate: a ship's move ends on its
// first frame, as a land army's does headless.
class ICampaignAirNaval {
public:
    virtual ~ICampaignAirNaval() = default;
    // An alert; territoryId's name fills its first placeholder (-1: none).
    virtual void QueueAlert(int /*textId*/, int /*territoryId*/) {}
    // The unloading of a carried army, to the other players (armyId -1: every carried army).
    virtual void SendUnloadArmy(int /*transportId*/, int /*territId*/, int /*armyId*/) {}
    // A line for the AI debugger.
    virtual void AIDebugText(const std::string& /*text*/) {}
    // The army's globe markers go (it went aboard).
    virtual void RemoveGlobeMarkers(int /*armyId*/) {}
    // Sea moves are animated frame by frame, with the shell's frame duration in whole ms.
    virtual bool AnimatesMoves() const { return false; }
    virtual int GetFrameTimeMs() const { return 0; }
    // Presentation of a naval battle: a visual effect and a sound at a point.
    virtual void StartEffect(int /*kind*/, float /*x*/, float /*y*/, float /*z*/) {}
    virtual void PlaySound3D(int /*sound*/, float /*x*/, float /*y*/, float /*z*/) {}
    // The AI world state's influence of the nation in the territory (its first row).
    virtual float GetInfluence(int /*nation*/, int /*territId*/) const { return 0.0f; }
};
// --- end airnaval
// --- spyai
class CMANFaction;
// A faction's high-level model: once a turn, with the script global "faction" set to its faction,
// it weighs its motivations, picks goals and runs their plans through the script interface.
class IFactionTurnModel : public IFactionAIModel {
public:
    virtual void Update(int turn) = 0;
};
// The least model: no motivation ever makes a plan, so only the fixed army steps act.
class CLeastFactionAIModel final : public IFactionTurnModel {
public:
    void Update(int /*turn*/) override {}
};
// What action selection tells the AI debugger and the script globals and asks of the AI world
// state. The null default writes nothing and measures every territory as 0.
class ICampaignAIRuntime {
public:
    virtual ~ICampaignAIRuntime() = default;
    virtual void DebugLine(const std::string& /*line*/) {}
    // The script global "faction"; null is nil.
    virtual void SetScriptFaction(CMANFaction* /*faction*/) {}
    // A territory measure of the world state for a nation (2: where to build).
    virtual float GetTerritoryMeasure(int /*nation*/, int /*territoryId*/, int /*measure*/) const { return 0.0f; }
};
// A campaign AI whose factions all get the least model (headless games, tests and benchmarks).
class CLeastCampaignAI final : public ICampaignAI {
public:
    std::unique_ptr<IFactionAIModel> LoadFactionModel(int nation, const std::string& file) override;
};
// --- end spyai
// --- present
#include <vector>

#include "Comun/Primitives.h"
#include "Comun/Vector.h"

// The mouse of the frame as the application shell keeps it (primary and secondary as configured).
struct TMANMouseState {
    bool primaryHeld = false;
    // Went down in this frame; a press that makes a double click sets only doubleClick.
    bool primaryPressed = false;
    bool primaryReleased = false;
    std::uint32_t primaryHoldMs = 0;
    bool doubleClick = false;
    bool secondaryPressed = false;
};

// What the globe's army and territory pickers read of the scene, camera and clocks, and what they
// draw and play. The null default has no mouse, no ray and no camera, so nothing is ever picked.
class IMANGlobeInput {
public:
    virtual ~IMANGlobeInput() = default;
    virtual TMANMouseState GetMouse() const { return {}; }
    // The scene's mouse ray (normalised direction); false when there is none.
    virtual bool GetMouseRay(T_Ray& /*ray*/) const { return false; }
    virtual vector3<float> GetCameraPosition() const { return {}; }
    // The globe point under the mouse; false when the ray misses the globe.
    virtual bool GetCursorGlobePoint(vector3<float>& /*point*/) const { return false; }
    // The scene's territory number under the cursor; -1 over none.
    virtual int GetTerritoryUnderCursor() const { return -1; }
    // The real-time clock and the game clock, in milliseconds.
    virtual std::uint64_t GetRealTimeMs() const { return 0; }
    virtual std::uint64_t GetGameClockMs() const { return 0; }
    // The render camera's value that sets the strength of the territory tint.
    virtual float GetRenderCameraValue() const { return 0.0f; }
    // The configuration's interface flag (on by default).
    virtual bool IsInterfaceEnabled() const { return true; }
    // The advisor holds the input (its bound test).
    virtual bool IsAdvisorHoldingInput() const { return false; }
    virtual bool IsMouseOverNetworkPanel() const { return false; }
    virtual bool IsTurnReportShown() const { return false; }
    // The raw material whose globe marker is under the cursor; -1 for none.
    virtual int GetRawMaterialUnderCursor() const { return -1; }
    // The territory of the current campaign battle; -1 without a battle.
    virtual int GetCurrentBattleTerritory() const { return -1; }
    // The AI influence map selected for display: one value per territory 0..600; false for none.
    virtual bool GetInfluenceMap(std::vector<float>& /*values*/) const { return false; }
    // A spy army's success chance (percent) against an army; hero for a hero army.
    virtual float GetSpySuccessChance(int /*spyArmyId*/, int /*targetArmyId*/, bool /*hero*/) const { return 0.0f; }
    // The territory's answer to whether the army may bomb it.
    virtual bool MayBombTerritory(int /*armyId*/, int /*territoryId*/) const { return false; }

    virtual void PlaySoundAt(int /*soundId*/, const vector3<float>& /*at*/) {}
    virtual void PlaySound2D(int /*soundId*/, float /*volume*/) {}
    // The globe markers' selection mark of an army, and its path markers.
    virtual void SetSelectionMark(int /*armyId*/, bool /*on*/) {}
    virtual void RebuildPathMarkers(int /*armyId*/, int /*flag*/) {}
    // The landing order's network message: ship, territory and the unloaded army (-1 for all).
    virtual void SendUnloadArmy(int /*shipId*/, int /*territId*/, int /*armyId*/) {}

    // Screen: height in pixels, projection by the current camera, text and boxes.
    virtual int GetScreenHeight() const { return 0; }
    virtual bool ProjectToScreen(const vector3<float>& /*point*/, float& /*x*/, float& /*y*/) const { return false; }
    virtual void DrawScreenText(const std::string& /*font*/, bool /*bold*/, int /*height*/, std::uint32_t /*argb*/,
                                float /*x*/, float /*y*/, const std::string& /*text*/) {}
    // Text at screen fractions (x, y) with a height fraction.
    virtual void DrawGlyphText(float /*x*/, float /*y*/, float /*height*/, std::uint32_t /*argb*/,
                               const std::string& /*text*/) {}
    virtual void DrawBox3D(const vector3<float>& /*min*/, const vector3<float>& /*max*/, std::uint32_t /*argb*/) {}
    // The device colour the models are drawn with.
    virtual void GetDeviceColour(float (&rgba)[4]) const { rgba[0] = rgba[1] = rgba[2] = rgba[3] = 1.0f; }
    virtual void SetDeviceColour(const float (&/*rgba*/)[4]) {}
};

// The campaign windows the pickers open, named as the interface names them.
class IMANCampaignWindows {
public:
    virtual ~IMANCampaignWindows() = default;
    virtual bool IsBusy() const { return false; }
    virtual bool HasActiveWindow() const { return false; }
    virtual void VisualizeWindow(const std::string& /*name*/, int /*mode*/) {}
    // An army into a window's unit-list element (-1 clears it).
    virtual void SetWindowArmy(const std::string& /*window*/, const std::string& /*element*/, int /*armyId*/) {}
    virtual void SetWindowText(const std::string& /*window*/, const std::string& /*component*/,
                               const std::string& /*text*/) {}
    virtual void ShowAlertWindow(int /*textId*/) {}
    // The alert with a text made by the caller (a text table entry with its placeholders filled).
    virtual void ShowAlertText(const std::string& /*text*/) {}
    // Notices: the selected territory (-1 none) and army (-1 none) changed.
    virtual void OnTerritorySelected(int /*territoryId*/) {}
    virtual void OnArmySelected(int /*armyId*/) {}
    virtual void ShowArmyPanel(int /*armyId*/) {}
    virtual void ShowRawMaterialDetails(int /*material*/) {}
    virtual void ShowDiplomacy(int /*playerNation*/, int /*otherNation*/) {}
    // The bombing-target flag a drag sets.
    virtual bool GetBombingTargetFlag() const { return false; }
    virtual void SetBombingTargetFlag(bool /*on*/) {}
    // The advisor: a message with its priority, and a one-time hint. By default both go to advisor 0
    // (Manager/AdvisorPosting.cpp).
    virtual void QueueAdvisorMessage(int textId, int priority);
    virtual void QueueAdvisorHint(int textId);
};
// --- end present
// What the turn machine asks of the network node, the campaign camera and windows, the shell, the
// news, the advisor and the score. The defaults are a single-player game with nothing on screen;
// news, advisor messages and the 2D sound go on to the campaign's own queues (Manager/Turn.cpp).
class ICampaignTurnServices {
public:
    virtual ~ICampaignTurnServices() = default;
    // Network node.
    virtual bool IsNetworkGame() const;
    virtual bool IsNetworkServer() const { return false; }
    virtual bool IsNetworkClient() const { return false; }
    virtual bool IsNationPlayed(int nation) const;
    virtual void SendEndOfTurnState() {}
    virtual bool IsTurnExchangeComplete() const { return true; }
    virtual void SendPlayingState() {}
    virtual void SendReadyState() {}
    // The network turn's countdown in seconds: -1 when none runs (alone, or idle), -2 while a poll
    // holds it.
    virtual int GetTurnCountdown() const { return -1; }
    virtual void ShutdownNetwork() {}
    // Turn state 2 with the exchange-complete flag cleared.
    virtual void BeginTurnExchange() {}
    // Campaign camera, cursor, globe markers, windows and shell.
    virtual bool GetCameraView(float (&/*view*/)[3]) const { return false; }
    virtual void SetCameraView(const float (&/*view*/)[3]) {}
    virtual void SetMouseCursor(int /*cursor*/) {}
    virtual void RefreshArmyMarkers() {}
    virtual void ClearPathMarkers(int /*armyId*/) {}
    virtual void HideWindow(const char* /*window*/) {}
    virtual void RequestExit() {}
    // While the battle manager's presentation runs (its step 5); the render goes to its hook.
    // Bodies in Manager/BattlePresentation.cpp.
    virtual bool IsBattlePresentation() const;
    virtual void RenderBattleScene();
    // Turn report, news, advisor, alerts, sound and music.
    virtual void ShowTurnReport() {}
    virtual void ClearTurnReport() {}
    virtual void PostNews(int kind, int keyA, int keyB);
    virtual void ClearNews() {}
    // News waiting to be shown; the end-of-game statistics wait for the last of them.
    virtual bool HasPendingNews() const { return false; }
    virtual void PostAdvisorMessage(int textId, int level, int repeatMode, int mood);
    virtual void RestartAdvisorCycle();
    virtual void QueueAlert(const std::string& /*text*/) {}
    virtual void Play2DSound(int sound, float volume);
    virtual void StopMusic() {}
    // Score: the number of recorded turns and the per-turn step.
    virtual int GetScoreTurnCount() const;
    virtual void UpdateTurnScore();
};
// What the shell lends the campaign's start-up, frame and teardown: the loading screen, the scene
// and interface objects above the campaign rules, the camera, the window messages, the keys and
// the intro video. The null default is a headless campaign: the loading bar goes to the current
// scene manager when there is one and everything else does nothing.
class ICampaignSession {
public:
    virtual ~ICampaignSession() = default;
    virtual void DrawLoadingBar(float fraction);
    virtual void InitAIManager(int /*first*/, int /*second*/) {}
    virtual void ReleaseAIManager() {}
    virtual void LoadBattleConstants() {}
    virtual void InitCamera() {}
    // The campaign scene (light, globe, sky) and the campaign interface manager.
    virtual void CreateScene() {}
    virtual void ReleaseScene() {}
    virtual void StartInterface() {}
    virtual void ReleaseInterface() {}
    virtual void MessageBufferCleaner() {}
    // Network game: the map is loaded, then the node's ready state; its per-frame step.
    virtual void ReportMapLoaded() {}
    virtual void SendReadyState() {}
    virtual void NetworkStep() {}
    // Frame steps of the campaign's presentation.
    // The battle manager's presentation runs; the skip ends it (Manager/BattlePresentation.cpp).
    virtual bool IsPresentingBattle() const;
    virtual void SkipBattlePresentation();
    virtual void CameraControl(float /*seconds*/) {}
    virtual void ShowNextNews() {}
    virtual void InterfaceControl() {}
    virtual void SceneUpdate(float /*seconds*/, int /*milliseconds*/) {}
    virtual void TurnReportStep() {}
    virtual void ReleaseNewsQueue() {}
    virtual void ReleaseTurnReport() {}
    virtual void ReleaseFilterData() {}
    virtual void ReleaseUnitsViewer() {}
    // Input: the interface's full step, or its two restricted ones while the turn is processed.
    virtual void FullInput() {}
    virtual void RestrictedInput() {}
    // Key-binding actions: went down in this frame, or held.
    virtual bool IsActionPressed(int /*action*/) const { return false; }
    virtual bool IsActionHeld(int /*action*/) const { return false; }
    virtual bool IsBattleSkipRequested() const { return false; }
    // The advisor's box: switched on and showing a message; its minimise button.
    virtual bool IsAdvisorShowing() const { return false; }
    virtual void MinimiseAdvisor() {}
    virtual void CloseCurrentWindow() {}
    // "ok_cancel" with a text: accept asks the program to exit.
    virtual void AskNetworkQuit(int /*textId*/) {}
    virtual void OrderModeStep() {}
    virtual void DebugKeys(bool /*testing*/) {}
    // The campaign AI's influence display: its switch pressed in this frame, and a digit key
    // (0..9) held down now.
    virtual bool IsInfluenceDebugKeyPressed() const { return false; }
    virtual bool IsDigitKeyDown(int /*digit*/) const { return false; }
    // The start window: plays the file on the element's model and shows the title text.
    virtual void PlayIntroVideo(const std::string& /*window*/, const std::string& /*element*/, const std::string& /*model*/,
                                const std::string& /*file*/, int /*titleTextId*/) {}
    virtual void SetGlobeSuspended(bool /*on*/) {}
    // The campaign frame's drawing with its render flags; false leaves it to the current scene
    // manager alone (no campaign scene).
    virtual bool RenderScene(std::uint32_t /*flags*/) { return false; }
    // The start-up's saved game was refused: the player goes back to the menus with the message.
    virtual void SavedGameRefused(const std::string& /*message*/) {}
};
struct CMANAlert;
// The campaign report windows' alert queue; AddAlert keeps a copy of the poster's alert.
class ICampaignAlerts {
public:
    virtual ~ICampaignAlerts() = default;
    virtual void AddAlert(const CMANAlert& /*alert*/) {}
};
class CampaignServices {
public:
    static ICampaignPresentation& Presentation();
    static ICampaignInterface& Interface();
    static ICampaignSound& Sound();
    static ICampaignNetwork& Network();
    static ICampaignAI& AI();

    // Null puts the default back.
    static void SetPresentation(ICampaignPresentation* service);
    static void SetInterface(ICampaignInterface* service);
    static void SetSound(ICampaignSound* service);
    static void SetNetwork(ICampaignNetwork* service);
    static void SetAI(ICampaignAI* service);
    // Every service back to its default.
    static void Reset();

    // --- others add their services below, each in a block marked with its owner
    // --- economy: the turn report, news and advisor messages
    static ICampaignReports& Reports();
    static void SetReports(ICampaignReports* service);
    // --- end economy
    // --- terrside (defined in Manager/TerritoryQueues.cpp)
    static ICampaignTerritoryEvents& TerritoryEvents();
    static void SetTerritoryEvents(ICampaignTerritoryEvents* service);
    // --- end terrside

    // --- armymgr (MANArmyManager.cpp)
    static IMANArmyManagerServices& ArmyManager();
    static void SetArmyManager(IMANArmyManagerServices* service);
    // --- end armymgr
    // --- research
    // Bodies in Manager/FactionResearch.cpp.
    static ICampaignResearch& Research();
    static void SetResearch(ICampaignResearch* service);
    // --- end research
    // --- diplomacy (Manager/Negotiation.cpp)
    static ICampaignDiplomacy& Diplomacy();
    static void SetDiplomacy(ICampaignDiplomacy* service);
    // --- end diplomacy
    // --- buildings (Manager/FactionOrderMessages.cpp)
    static ICampaignOrderNetwork& OrderNetwork();
    static void SetOrderNetwork(ICampaignOrderNetwork* service);
    // --- end buildings
    // --- heroes (MANSpyArmy.cpp, HeroCandidates.cpp)
    static ICampaignEspionage& Espionage();
    static void SetEspionage(ICampaignEspionage* service);
    static ICampaignCharacters& Characters();
    static void SetCharacters(ICampaignCharacters* service);
    // --- end heroes
    // --- airnaval (Manager/MANAirArmy.cpp)
    static ICampaignAirNaval& AirNaval();
    static void SetAirNaval(ICampaignAirNaval* service);
    // --- end airnaval
    // --- spyai
    // (FactionActions.cpp)
    static ICampaignAIRuntime& AIRuntime();
    static void SetAIRuntime(ICampaignAIRuntime* service);
    // --- end spyai
    // --- present (GlobeInputServices.cpp)
    static IMANGlobeInput& GlobeInput();
    static void SetGlobeInput(IMANGlobeInput* service);
    static IMANCampaignWindows& Windows();
    static void SetWindows(IMANCampaignWindows* service);
    // --- end present
    // --- turn (Manager/Turn.cpp)
    static ICampaignTurnServices& Turn();
    static void SetTurn(ICampaignTurnServices* service);
    // --- startup (Manager/SessionControl.cpp)
    static ICampaignSession& Session();
    static void SetSession(ICampaignSession* service);
    // --- advisor (Manager/Advisor.cpp)
    static ICampaignAlerts& Alerts();
    static void SetAlerts(ICampaignAlerts* service);
    // --- scenecore (Manager/BattlePresentation.cpp)
    // The presentation of an automatically resolved battle; without a factory (the default) there
    // is none and nothing is shown.
    using BattlePresentationFactory = std::unique_ptr<IBattlePresentation> (*)();
    static std::unique_ptr<IBattlePresentation> CreateBattlePresentation();
    static void SetBattlePresentationFactory(BattlePresentationFactory factory);
    // --- end scenecore
};
