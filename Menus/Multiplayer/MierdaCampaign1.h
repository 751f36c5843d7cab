// The first page of a direct-connection campaign's host: the number of players (2 to 7) and the
// nation of each seat, seat 0 being the host. Each nation belongs to one seat at most. The nations
// live in the configuration's seat list from the build on; Forward trims the list to the players,
// makes seat 0's nation the host's and goes on to the campaign rules, which start the server.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "Menus/Framework/Screen.h"
#include "Menus/SinglePlayer/CustomBattle2.h"

namespace GameMenu {

class CMenuComboBox;

class CMenuMierdaCampaign1 : public IScreen {
public:
    explicit CMenuMierdaCampaign1(IScreenManager* manager);
    ~CMenuMierdaCampaign1() override;

    void Release() override;
    bool Build() override;
    // A built screen keeps its seats; the seat list gets its seven entries back (see Reseat).
    bool OnEnter() override;
    void Update() override;
    void Draw() override;
    void OnBack() override;
    void InitLayout() override;

    void SelectSeat(int seat);
    void ChooseNation(int nation);
    void RefreshNationButtons(int seat);
    void ApplyPlayerCount(int count);
    void ShowSeatInactive(int seat);
    void ShowNationInactive(int nation);
    bool AllSeatsHaveNation() const;
    void OnForward();

    static constexpr const char* kName = "MierdaCampaign1";
    static constexpr int kSeats = 7;
    static constexpr int kNations = 7;
    static constexpr int kNoNation = 7;
    static constexpr int kMinPlayers = 2;
    static constexpr int kTitleTextId = 11542;
    static constexpr int kPlayersTextId = 11545;
    static constexpr int kHostSeatTextId = 11559;
    static constexpr int kPlayerSeatTextId = 11565;

    // The configuration's seat nation list: entry s is the nation of seat s, 7 none.
    static std::vector<std::int32_t>& SeatNations();

    int GetPlayerCount() const;
    int GetSelectedSeat() const { return m_selectedSeat; }
    CMenuComboBox* GetPlayersCombo() const { return m_playersCombo; }
    CMenuButton* GetForwardButton() const { return m_forwardButton; }
    CMenuButton* GetNationButton(int nation) const {
        return nation >= 0 && nation < int(m_nationButtons.size()) ? m_nationButtons[std::size_t(nation)] : nullptr;
    }
    CMenuButton* GetSeatPortrait(int seat) const {
        return seat >= 0 && seat < int(m_seats.size()) ? m_seats[std::size_t(seat)].first : nullptr;
    }
    CMenuButton* GetSeatName(int seat) const {
        return seat >= 0 && seat < int(m_seats.size()) ? m_seats[std::size_t(seat)].second : nullptr;
    }
    // Portrait n: 0..6 the nations, 7 no nation.
    const TButtonTextureSet* GetPortrait(int n) const {
        return n >= 0 && n < int(m_portraits.size()) ? &m_portraits[std::size_t(n)] : nullptr;
    }

private:
    void DropTextures();
    // The seat's nation, 7 for a seat the list does not reach or a value that is no nation.
    static int NationOfSeat(int seat);
    // Back from the rules page the list holds only the players' entries: it gets seven again
    // (the missing ones without a nation) and the portraits show the list once more.
    void Reseat();
    const TButtonTextureSet& PortraitOf(int nation) const;

    TRefPtr<CTexture> m_buttonTexture;
    TRefPtr<CTexture> m_buttonHoveredTexture;
    TRefPtr<CTexture> m_backTexture;
    TRefPtr<CTexture> m_backHoveredTexture;
    TRefPtr<CTexture> m_forwardTexture;
    TRefPtr<CTexture> m_forwardHoveredTexture;
    TextureList m_comboTextures;       // frame, hovered, item, hovered, arrow, hovered
    TextureList m_groupFrameTextures;  // nine pieces
    TextureList m_textFrameTextures;   // nine pieces
    TextureList m_titleTextures;       // left, centre, right
    TextureList m_scrollArrowTextures; // up, hovered, down, hovered

    std::vector<TButtonTextureSet> m_portraits;  // index = nation, 7 = none
    std::vector<CMenuButton*> m_nationButtons;    // index = nation; elements of the screen
    CMenuComboBox* m_playersCombo = nullptr;
    std::vector<std::pair<CMenuButton*, CMenuButton*>> m_seats;  // portrait, name
    float m_buttonWidth = 0.0f;
    float m_buttonHeight = 0.0f;
    float m_nationAreaX = 0.31f;
    float m_nationAreaY = 0.31f;
    float m_nationAreaWidth = 0.43f;
    CMenuButton* m_forwardButton = nullptr;
    int m_selectedSeat = -1;
};

}  // namespace GameMenu
