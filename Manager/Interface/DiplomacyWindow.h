// The "diplomacia" window as the negotiation record sees it: the record (Manager) reaches the
// window's widgets only through CampaignServices::Diplomacy(), and this is the window side of that
// door. It finds the window and its "Video" element, binds and fills the two offer lists, writes
// the names, flags, emblems, resource texts, treaty rows and status line, shows or hides the
// trading buttons, and plays the leader's clips on the video element.
#pragma once

#include <string>
#include <vector>

#include "Manager/CampaignServices.h"

class CMANFaction;

namespace uInterface {
class Component;
}  // namespace uInterface

class CMANDiplomacyWindow : public ICampaignDiplomacy {
public:
    static constexpr const char* kWindow = "diplomacia";
    static constexpr const char* kPlayerList = "lista_player";
    static constexpr const char* kCounterpartList = "lista_IA";
    static constexpr int kCountryNameText = 13000;
    static constexpr int kLevelNameText = 10163;
    static constexpr int kStatusNameText = 10168;
    static constexpr int kAttitudeText = 10340;
    static constexpr int kPowerText = 10386;
    static constexpr int kPetroleumText = 10387;
    static constexpr int kMoneyText = 10388;
    static constexpr int kDistrustText = 10389;
    static constexpr float kTreatyRowHeight = 0.3f;

    // Which trading buttons show; a button left alone keeps its state.
    enum class Show { kKeep, kShown, kHidden };
    struct Buttons {
        Show clear = Show::kKeep;
        Show propose = Show::kKeep;
        Show give = Show::kKeep;
    };
    // Editing with both lists empty hides clear, propose and give; editing otherwise (only when
    // buttons are enabled) shows clear and propose, and give only for a one-sided gift outside a
    // network game; answering hides give and propose and shows clear. While a proposal sent over
    // the network awaits its answer, clear and propose stay hidden.
    static Buttons ButtonStates(bool playerIsSide0, bool playerListEmpty, bool counterpartListEmpty, bool enableButtons,
                                bool networkGame, bool awaitingAnswer = false);
    // "%s ( %s ) - %s: %d%%" of the level name, the status name, the attitude label and value.
    static std::string StatusLine(int level, int status, int attitude);
    // The eight resource texts: element name and text, the player's then the counterpart's.
    static std::vector<std::pair<std::string, std::string>> ResourceTexts(const CMANFaction& player,
                                                                          const CMANFaction& counterpart);

    // ---- ICampaignDiplomacy: the negotiation window
    uInterface::Window3D* FindNegotiationWindow() override;
    uInterface::VideoItem* FindLeaderVideo(uInterface::Window3D* window) override;
    bool VisualizeNegotiationWindow() override;
    bool IsNegotiationWindowVisible(uInterface::Window3D* window) const override;
    std::vector<TreatyClause>* ClearOfferList(uInterface::Window3D* window, bool playerList) override;
    bool AddOfferClause(uInterface::Window3D* window, bool playerList, const TreatyClause& clause) override;
    void RefreshNegotiationWindow(const CMANTreatyNegotiation& negotiation) override;
    void UpdateNegotiationStatus(const CMANTreatyNegotiation& negotiation, uInterface::Window3D* window,
                                 bool enableButtons) override;
    void PlayLeaderVideo(uInterface::VideoItem* video, const std::string& file, bool loop) override;
    void StopLeaderVideo(uInterface::VideoItem* video) override;
    void EndLeaderVideoLoop(uInterface::VideoItem* video) override;
    bool IsLeaderVideoPlaying(uInterface::VideoItem* video) const override;
    bool SetStatesmanPhrase(const std::string& text) override;
    // The offer editing's node rules.
    void UpdateTreeEnables(uInterface::Window3D* window) override;
    void ApplyClauseRules() override;
    void HideUnilateralNodes() override;

    // The names and flags, then the resource texts, of the negotiation's window.
    static void UpdateNamesAndFlags(const CMANTreatyNegotiation& negotiation, uInterface::Window3D* window);
    static void UpdateResourceTexts(const CMANTreatyNegotiation& negotiation, uInterface::Window3D* window);
    // The player's treaties with the counterpart into "tdl" inside "sb".
    static void FillTreatyList(const CMANTreatyNegotiation& negotiation, uInterface::Window3D* window);
};
