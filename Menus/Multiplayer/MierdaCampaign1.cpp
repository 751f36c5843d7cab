/*
 * Lets the host hand out nations to seats: a seat is selected first, then a nation button writes
 * into the seat list in the configuration, which SeatNations returns by reference. The buttons
 * only mirror that list, so each change is followed by a refresh of the portraits or nation
 * buttons concerned. Build resets the list to seven empty seats, OnForward cuts it to the players,
 * and Reseat fills it up again when the built screen is entered once more. Update applies the
 * player count and offers Forward only while every playing seat has a nation.
 */
#include "Menus/Multiplayer/MierdaCampaign1.h"

#include <string>

#include "Config/Config.h"
#include "Menus/Framework/MenuComboBox.h"
#include "Menus/Framework/MenuElementBox.h"
#include "Menus/Framework/MenuServices.h"
#include "Menus/Framework/MenuTextBox.h"
#include "Menus/Framework/MenuTitle.h"
#include "Menus/Framework/MouseRouting.h"
#include "Services/GameTimer.h"
#include "Services/Log.h"

namespace GameMenu {

namespace {

constexpr float kBarHeight = 1.0f / 24.0f;
constexpr float kSeatsX = 0.02f;
constexpr float kSeatsY = 0.31f;
constexpr float kPortraitColumn = 0.11f;
constexpr float kNameColumn = 0.15f;
constexpr float kPortraitWidth = 0.0391875f;
constexpr float kPortraitHeight = 0.0348333f;
constexpr float kSeatGap = 0.025f;
constexpr float kNationWidth = 0.07125f;
constexpr float kNationHeight = 0.0633333f;
constexpr float kNationGap = 0.02f;

// The x that centres a row of n nation buttons in the nation area.
float NationRowX(float areaX, float areaWidth, int n) {
    // A row of n buttons has n - 1 gaps: three take 0.21375 + 0.04 = 0.25375, four take 0.285 +
    // 0.06 = 0.345.
    return CenterPosition(areaX, areaX + areaWidth, float(n) * kNationWidth + float(n - 1) * kNationGap);
}

}  // namespace

CMenuMierdaCampaign1::CMenuMierdaCampaign1(IScreenManager* manager) : IScreen(kName, manager) {}

CMenuMierdaCampaign1::~CMenuMierdaCampaign1() { DropTextures(); }

// The list belongs to the configuration, so a write counts at once and outlives this screen's
// Release.
std::vector<std::int32_t>& CMenuMierdaCampaign1::SeatNations() { return C_Config::GetInstancePtr()->firstIdList; }

void CMenuMierdaCampaign1::DropTextures() {
    m_buttonTexture = nullptr;
    m_buttonHoveredTexture = nullptr;
    m_backTexture = nullptr;
    m_backHoveredTexture = nullptr;
    m_forwardTexture = nullptr;
    m_forwardHoveredTexture = nullptr;
    m_comboTextures.clear();
    m_groupFrameTextures.clear();
    m_textFrameTextures.clear();
    m_titleTextures.clear();
    m_scrollArrowTextures.clear();
    m_portraits.clear();
}

void CMenuMierdaCampaign1::Release() {
    DropTextures();
    // The elements go with the list.
    m_nationButtons.clear();
    m_seats.clear();
    m_playersCombo = nullptr;
    m_forwardButton = nullptr;
    // The selection is an index into m_seats, so it cannot outlive them.
    m_selectedSeat = -1;
    IScreen::Release();
}

void CMenuMierdaCampaign1::InitLayout() {
    const float H = float(ViewportH());
    m_rowHeight = H * (1.0f / 24.0f) * 0.5f;
    m_rowStep = 1.1f / 48.0f;
    // The x works out at about 0.0663. Build sets its own cursor and row step before it places
    // anything.
    SetLayoutCursor((1.0f - ((0.25f * 0.6f + 0.4f + 512.0f) * (1.0f / 768.0f) + 0.2f)) * 0.5f, 0.277995f);
}

int CMenuMierdaCampaign1::GetPlayerCount() const {
    // The count comes from the entry's position, not its text: index 0 is 2 players, index 5 is 7.
    // No selection or no combo box counts as 2.
    const int index = m_playersCombo ? m_playersCombo->GetSelectedIndex() : 0;
    return index < 0 ? kMinPlayers : index + kMinPlayers;
}

int CMenuMierdaCampaign1::NationOfSeat(int seat) {
    const std::vector<std::int32_t>& seats = SeatNations();
    if (seat < 0 || seat >= int(seats.size())) return kNoNation;
    const int nation = seats[std::size_t(seat)];
    return nation >= 0 && nation < kNations ? nation : kNoNation;
}

const TButtonTextureSet& CMenuMierdaCampaign1::PortraitOf(int nation) const {
    // Whatever is no nation gets the last portrait, so the list must hold all eight, which is so
    // once Build has loaded them.
    return m_portraits[std::size_t(nation >= 0 && nation < kNations ? nation : kNoNation)];
}

bool CMenuMierdaCampaign1::Build() {
    InitGameTimer();
    SetTimeContext(TIME_CONTEXT_MENUS);
    // Built again after a release: nothing of the last build stays in the lists.
    DropTextures();
    m_nationButtons.clear();
    m_seats.clear();

    m_buttonTexture = LoadMenuTexture("Alphabutton.dds");
    m_buttonHoveredTexture = LoadMenuTexture("buttonBackgroundHovered.dds");
    m_backTexture = LoadMenuTexture("backButton.dds");
    m_backHoveredTexture = LoadMenuTexture("backButtonHovered.dds");
    m_forwardTexture = LoadMenuTexture("Forwardbutton.dds");
    m_forwardHoveredTexture = LoadMenuTexture("ForwardbuttonHovered.dds");
    m_textFrameTextures = LoadMenuTextures({"VenSupIzq2.dds", "VenIzq2.dds", "VenInfIzq2.dds", "VenSupDch2.dds",
                                            "VenDch2.dds", "VenInfDch2.dds", "VenSup2.dds", "VenInf2.dds",
                                            "VenCent2.dds"});
    m_groupFrameTextures = LoadMenuTextures({"VenSupIzq.dds", "VenIzq.dds", "VenInfIzq.dds", "VenSupDch.dds",
                                             "VenDch.dds", "VenInfDch.dds", "VenSup.dds", "VenInf.dds",
                                             "VenCent.dds"});
    m_titleTextures = LoadMenuTextures({"TitIzq.dds", "TitCen.dds", "TitDch.dds"});
    m_comboTextures = LoadMenuTextures({"elementBackgroundMarco.dds", "elementBackgroundMarcoHovered.dds",
                                        "elementBackground.dds", "elementBackgroundHovered.dds",
                                        "comboboxDownArrow.dds", "comboboxDownArrowHovered.dds"});
    m_scrollArrowTextures = LoadMenuTextures(
        {"scrollUpArrow.dds", "scrollUpArrowHovered.dds", "scrollDownArrow.dds", "scrollDownArrowHovered.dds"});
    // Eight rounds, since kNoNation has a picture too: the names end in 00 to 07. The position in
    // the list is the nation's number, which is why the list had to be emptied first.
    for (int n = 0; n <= kNoNation; ++n) {
        const std::string base = "MainMenu_Vorodan0" + std::to_string(n);
        TButtonTextureSet portrait;
        portrait.disabled = LoadMenuTexture(base + "_d.dds");
        portrait.hovered = LoadMenuTexture(base + "_b.dds");
        portrait.normal = LoadMenuTexture(base + ".dds");
        m_portraits.push_back(portrait);
    }

    // Every place below is given; the cursor never moves by itself.
    m_rowStep = 0.0f;
    SetLayoutCursor(0.02f, 0.27f);
    m_buttonWidth = kPortraitWidth;
    m_buttonHeight = kPortraitHeight;

    // The entries must start at kMinPlayers and rise by one, because GetPlayerCount reads only the
    // index.
    m_playersCombo = AddComboBox(m_comboTextures, {"2", "3", "4", "5", "6", "7"}, 0.02f, 0.27f, 0);
    CMenuTitle* playersLabel = AddTitleBar(m_titleTextures, kPlayersTextId, 0.02f, 0.27f, 0.1953125f, kBarHeight, 0);
    AddPlainElementBoxAtCursor(playersLabel, m_playersCombo, CMenuElementBox::kFieldBeside);

    // The seats: a portrait and a name per seat in a framed list under two column titles.
    const float x0 = kSeatsX;
    // This gives 0.31 + 0.041667 - 0.006836 = 0.34483, the common top of the column titles and the
    // panel.
    const float yh = kSeatsY + kBarHeight - 0.00683594f;
    SetLayoutCursor(x0, yh);
    AddTitleBarAtCursor(m_titleTextures, 11638, kPortraitColumn, kBarHeight, 0);
    SetLayoutCursor(x0 + kPortraitColumn, yh);
    AddTitleBarAtCursor(m_titleTextures, 11639, kNameColumn, kBarHeight, 0);
    const TextureList& arrows = m_scrollArrowTextures;
    TextureList panel = m_textFrameTextures;
    // The four arrows must follow the nine frame pieces and two empty places, at indices 11 to 14;
    // two more empty places close the list at 17.
    panel.insert(panel.end(), {nullptr, nullptr, arrows[0], arrows[1], arrows[2], arrows[3], nullptr, nullptr});
    AddTextBox(panel, "", x0, yh, 0.26f, 0.41f);
    for (int i = 0; i < kSeats; ++i) {
        // Rows are 0.059833 apart: seat 0 lies at 0.35483 and seat 6 at 0.71383. Its portrait ends
        // at 0.74866, just above the panel's lower edge at 0.75483.
        const float y = yh + 0.01f + float(i) * (kPortraitHeight + kSeatGap);
        SetLayoutCursor(CenterPosition(x0, x0 + kPortraitColumn, m_buttonWidth), y);
        CMenuButton* portrait = AddNamedButton(m_portraits[kNoNation].normal, m_portraits[kNoNation].hovered,
                                               [this, i] { SelectSeat(i); }, "", m_buttonWidth, m_buttonHeight, 0);
        SetLayoutCursor(x0 + kPortraitColumn, y);
        CMenuButton* name =
            i == 0 ? AddTextButtonAtCursor(m_buttonTexture, m_buttonTexture, kHostSeatTextId, [this] { SelectSeat(0); },
                                           kNameColumn, kBarHeight, 0)
                   : AddNamedButton(m_buttonTexture, m_buttonTexture, [this, i] { SelectSeat(i); },
                                    std::string(MenuText(kPlayerSeatTextId)) + " " + std::to_string(i + 1),
                                    kNameColumn, kBarHeight, 0);
        m_seats.emplace_back(portrait, name);
    }

    // The nations: three over four, all inert until a seat is selected.
    m_nationAreaX = 0.26f + 0.05f;
    m_nationAreaY = 0.31f;
    m_nationAreaWidth = 0.43f;
    m_buttonWidth = kNationWidth;
    m_buttonHeight = kNationHeight;
    SetLayoutCursor(NationRowX(m_nationAreaX, m_nationAreaWidth, 3), m_nationAreaY + 0.14f);
    for (int n = 0; n < kNations; ++n) {
        CMenuButton* button = AddNamedButton(m_portraits[std::size_t(n)].normal, m_portraits[std::size_t(n)].hovered,
                                             [this, n] { ChooseNation(n); }, "", m_buttonWidth, m_buttonHeight, 0);
        // The third button ends the upper row. The next one goes 0.083333 lower, from 0.45 to
        // 0.533333, and starts further left because the lower row holds four.
        if (n == 2) {
            SetLayoutCursor(NationRowX(m_nationAreaX, m_nationAreaWidth, 4), m_layoutY + m_buttonHeight + kNationGap);
        } else {
            m_layoutX += m_buttonWidth + kNationGap;
        }
        m_nationButtons.push_back(button);
        // The button must be in the list by now, since ShowNationInactive looks it up there and
        // does nothing for one it cannot find.
        ShowNationInactive(n);
    }

    AddBackButton(m_backTexture, m_backHoveredTexture, 11510, [this] { OnBack(); });
    m_forwardButton = AddForwardButton(m_forwardTexture, m_forwardHoveredTexture, 11512, [this] { OnForward(); });
    SetTitle(MenuText(kTitleTextId));

    // A fresh build drops the nations chosen before; only entering a screen that is still built
    // keeps them.
    SeatNations().assign(kSeats, kNoNation);
    m_selectedSeat = -1;
    // The open list lies over the seats and takes the mouse first.
    MoveElementToEnd(m_playersCombo);
    ApplyPlayerCount(kMinPlayers);
    return true;
}

bool CMenuMierdaCampaign1::OnEnter() {
    if (IsActiveFlag()) Reseat();
    return IScreen::OnEnter();
}

void CMenuMierdaCampaign1::Reseat() {
    // Without all seven seat buttons, as before a build or after a release, there is nothing to
    // show the list on.
    if (m_seats.size() != std::size_t(kSeats)) return;
    std::vector<std::int32_t>& seats = SeatNations();
    // After Forward with two players {3, 5} becomes {3, 5, 7, 7, 7, 7, 7}.
    seats.resize(kSeats, kNoNation);
    for (int s = 0; s < kSeats; ++s) {
        // Writing the checked value back turns an entry that is no nation, such as 9, into 7.
        seats[std::size_t(s)] = NationOfSeat(s);
        const TButtonTextureSet& portrait = PortraitOf(seats[std::size_t(s)]);
        m_seats[std::size_t(s)].first->SetTextures(portrait.normal, portrait.hovered);
    }
    // This comes after the portraits are set, because it puts the inert picture back on the seats
    // that do not play.
    ApplyPlayerCount(GetPlayerCount());
    if (m_selectedSeat >= 0) RefreshNationButtons(m_selectedSeat);
}

void CMenuMierdaCampaign1::ShowSeatInactive(int seat) {
    if (CMenuButton* portrait = GetSeatPortrait(seat)) portrait->SetCurrentTexture(PortraitOf(NationOfSeat(seat)).disabled);
}

void CMenuMierdaCampaign1::ShowNationInactive(int nation) {
    if (CMenuButton* button = GetNationButton(nation)) button->SetCurrentTexture(PortraitOf(nation).disabled);
}

void CMenuMierdaCampaign1::SelectSeat(int seat) {
    if (seat < 0 || seat >= int(m_seats.size())) {
        MenuLog("GameMenu::CMenuMierdaCampaign1::SelectSeat", "No such seat: %d", seat);
        return;
    }
    // The seat selected before becomes clickable again only if it still plays. With seat 4
    // selected and the count lowered to 3, it stays inert.
    if (m_selectedSeat >= 0 && m_selectedSeat < GetPlayerCount()) m_seats[std::size_t(m_selectedSeat)].first->Enable();
    RefreshNationButtons(seat);
    m_selectedSeat = seat;
    // Disabling comes last, so that selecting the same seat twice leaves it disabled although it
    // was enabled above.
    m_seats[std::size_t(seat)].first->Disable();
}

void CMenuMierdaCampaign1::RefreshNationButtons(int seat) {
    for (int n = 0; n < int(m_nationButtons.size()); ++n) {
        bool taken = false;
        // All seven seats are searched, not just the playing ones. A nation held by seat 5 stays
        // taken while two play, so raising the count again brings no duplicate.
        for (int s = 0; s < kSeats && !taken; ++s) taken = NationOfSeat(s) == n;
        if (taken) {
            ShowNationInactive(n);
        } else {
            m_nationButtons[std::size_t(n)]->Enable();
        }
    }
    const int own = NationOfSeat(seat);
    // The seat's own nation was shown as taken by the loop, so this must follow it to mark the
    // button as the current choice.
    if (own != kNoNation) m_nationButtons[std::size_t(own)]->Disable();
}

void CMenuMierdaCampaign1::ChooseNation(int nation) {
    if (nation < 0 || nation >= int(m_nationButtons.size())) {
        MenuLog("GameMenu::CMenuMierdaCampaign1::ChooseNation", "No such nation: %d", nation);
        return;
    }
    // The buttons are inert without a seat; a call without one changes nothing.
    if (m_selectedSeat < 0) {
        MenuLog("GameMenu::CMenuMierdaCampaign1::ChooseNation", "Nation %d ignored: no seat is selected", nation);
        return;
    }
    std::vector<std::int32_t>& seats = SeatNations();
    if (seats.size() < std::size_t(kSeats)) seats.resize(kSeats, kNoNation);
    // The old nation is overwritten and thereby freed: when seat 1 changes from 2 to 5, the
    // refresh below enables button 2 and disables button 5.
    seats[std::size_t(m_selectedSeat)] = nation;
    CMenuButton* portrait = m_seats[std::size_t(m_selectedSeat)].first;
    portrait->SetTextures(PortraitOf(nation).normal, PortraitOf(nation).hovered);
    // The seat is still the selected one, so its button stays disabled with the new pictures.
    portrait->Disable();
    RefreshNationButtons(m_selectedSeat);
}

void CMenuMierdaCampaign1::ApplyPlayerCount(int count) {
    if (m_seats.size() != std::size_t(kSeats)) return;
    // The count is held between 2 and 7: 1 becomes 2 and 9 becomes 7.
    count = count < kMinPlayers ? kMinPlayers : count > kSeats ? kSeats : count;
    for (int i = kSeats - 1; i >= count; --i) ShowSeatInactive(i);
    for (int i = 0; i < count; ++i) m_seats[std::size_t(i)].first->Enable();
    // The loop above has enabled every playing seat, the selected one included, so that one is
    // disabled again afterwards.
    if (m_selectedSeat >= 0 && m_selectedSeat < count) m_seats[std::size_t(m_selectedSeat)].first->Disable();
}

bool CMenuMierdaCampaign1::AllSeatsHaveNation() const {
    // Only the playing seats count: with two players, seats 2 to 6 may be empty.
    const int count = GetPlayerCount();
    for (int s = 0; s < count; ++s)
        if (NationOfSeat(s) == kNoNation) return false;
    return true;
}

void CMenuMierdaCampaign1::Update() {
    if (!m_playersCombo) {
        IScreen::Update();
        return;
    }
    // While the combo box has the mouse, a new count shows at once and the other elements are not
    // updated, so a click on the open list does not reach the seats beneath.
    if (MouseToActiveElement(m_playersCombo)) {
        ApplyPlayerCount(GetPlayerCount());
        return;
    }
    // Tested anew in each update that gets this far, so raising the count to a seat without a
    // nation withdraws Forward again.
    if (AllSeatsHaveNation()) {
        m_forwardButton->Enable();
    } else {
        m_forwardButton->ResetState();
    }
    IScreen::Update();
}

void CMenuMierdaCampaign1::Draw() {
    BeginMenuFrame();
    IScreen::Draw();
    EndMenuFrame();
}

void CMenuMierdaCampaign1::OnBack() { ChangeScreen("Multiplayer"); }

void CMenuMierdaCampaign1::OnForward() {
    // The seats are checked here as well, so a call that does not come from the button cannot pass
    // on an incomplete list.
    if (!m_playersCombo || !AllSeatsHaveNation()) return;
    const int count = GetPlayerCount();
    C_Config& config = *C_Config::GetInstancePtr();
    std::vector<std::int32_t>& seats = SeatNations();
    config.BANDO = NationOfSeat(0);
    // With two players {3, 5, 7, 7, 7, 7, 7} becomes {3, 5}. The fill value 0 is never used: a
    // seat beyond the list's end counts as having no nation, and the check above would have
    // returned.
    seats.resize(std::size_t(count), 0);
    for (int s = 0; s < count; ++s) FormatLog(C_Log::GetInstancePtr(), "Jugador %d, bando %d", s, seats[std::size_t(s)]);
    MenuLog("GameMenu::CMenuMierdaCampaign1::OnForward", "Campaign of %d players, the host plays nation %d", count,
            config.BANDO);
    ChangeScreen("MultiCampaign2");
}

}  // namespace GameMenu
