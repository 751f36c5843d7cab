/*
 * Lays out the player name window and a column of buttons, then carries the typed name along when
 * a button is pressed. Build loads one flat texture list, cuts it into groups, and makes a button
 * for each row of kRoads. Each button calls its row's handler, which ends in StoreAndGo and so in
 * StoreName before the screen changes. m_layoutY is a running cursor: InitLayout sets it, and the
 * placements in Build rely on being made in their present order.
 */
#include "Menus/Multiplayer/MultiplayerEntry.h"

#include <cstring>
#include <string>

#include "Comun/Texto.h"
#include "Config/Config.h"
#include "Menus/Framework/MenuBox.h"
#include "Menus/Framework/MenuInputBox.h"
#include "Menus/Framework/MenuTitle.h"
#include "Menus/Multiplayer/NetConfig.h"
#include "Services/GameTimer.h"

namespace GameMenu {

namespace {

// The pictures in loading order: buttons, back, title, frame (piece order), name box, scroll bar.
enum {
    kTexButton,
    kTexButtonHovered,
    kTexBack,
    kTexBackHovered,
    kTexTitle,
    // A group of pieces has one name for its first slot, and the next name skips the rest: title 4
    // to 6, frame 7 to 15, name box 16 and 17, scroll 18 to 25, 26 in all. The file list in Build
    // must keep the same order.
    kTexFrame = kTexTitle + 3,
    kTexBox = kTexFrame + 9,
    kTexBoxHovered,
    kTexScroll,
    kTexCount = kTexScroll + 8
};

constexpr float kTitleHeight = 1.0f / 24.0f;
constexpr float kNameBoxWidth = 0.134765625f;
constexpr float kWindowHeight = kTitleHeight + 0.03515625f;
constexpr float kTextBoxX = 0.25f;
constexpr float kTextBoxWidth = 0.5f;
constexpr float kTextBoxHeight = 0.09114583f;

struct Road {
    int textId;
    void (CMenuMultiplayer::*go)();
};
// The order of the rows is the order in which the buttons are added and listed by GetRoadButtons.
constexpr Road kRoads[] = {
    {11540, &CMenuMultiplayer::OnHostBattle},      {11541, &CMenuMultiplayer::OnJoinBattle},
    {11542, &CMenuMultiplayer::OnHostCampaign},    {11543, &CMenuMultiplayer::OnJoinCampaign},
    {11528, &CMenuMultiplayer::OnQuickHostBattle}, {11529, &CMenuMultiplayer::OnQuickHostCampaign},
};

// Does no range check: first + count must lie within the list, which the resize in Build
// guarantees.
TextureList Group(const TextureList& all, int first, int count) {
    return TextureList(all.begin() + first, all.begin() + first + count);
}

}  // namespace

CMenuMultiplayer::CMenuMultiplayer(IScreenManager* manager) : IScreen(kName, manager) {}

CMenuMultiplayer::~CMenuMultiplayer() { CMenuMultiplayer::Release(); }

void CMenuMultiplayer::Release() {
    m_textures.clear();
    m_nameBox = nullptr;
    m_roadButtons.clear();
    IScreen::Release();
}

// Positions are fractions of the viewport. The fallbacks for a zero size equal the result at a
// height of 768: rows of 48 pixels, (768 - (240 + 32 + 70)) / 2 = 213, and 213 / 768 = 0.27734375.
void CMenuMultiplayer::InitLayout() {
    const float W = float(ViewportW()), H = float(ViewportH());
    m_rowHeight = H / 24.0f * 1.5f;
    m_rowStep = H > 0.0f ? m_rowHeight / H : 0.0625f;
    m_layoutX = W > 0.0f ? (W - kButtonWidth * W) * 0.5f / W : 0.375f;
    // Five rows, a title-high row and 70 pixels, centred.
    m_layoutY = H > 0.0f ? (H - (5.0f * m_rowHeight + H / 24.0f + 70.0f)) * 0.5f / H : 0.27734375f;
}

bool CMenuMultiplayer::Build() {
    InitGameTimer();
    SetTimeContext(TIME_CONTEXT_MENUS);
    m_textures = LoadMenuTextures({"buttonBackground.dds", "buttonBackgroundHovered.dds", "backButton.dds",
                                   "backButtonHovered.dds", "TitIzq.dds", "TitCen.dds", "TitDch.dds",
                                   "VenSupIzq2.dds", "VenIzq2.dds", "VenInfIzq2.dds", "VenSupDch2.dds", "VenDch2.dds",
                                   "VenInfDch2.dds", "VenSup2.dds", "VenInf2.dds", "VenCent2.dds",
                                   "elementBackground.dds", "elementBackgroundHovered.dds", "scrollVertical.dds",
                                   "scrollVerticalHovered.dds", "scrollUpArrow.dds", "scrollUpArrowHovered.dds",
                                   "scrollDownArrow.dds", "scrollDownArrowHovered.dds", "scrollMarkerV.dds",
                                   "scrollMarkerHoveredV.dds"});
    // A shorter list from the loader is filled up with null textures, so each index and group
    // below stays in range.
    m_textures.resize(kTexCount);
    const TextureList frame = Group(m_textures, kTexFrame, 9);

    InitLayout();
    const float x = m_layoutX, y = m_layoutY;
    CMenuTitle* caption = AddTitleAt(Group(m_textures, kTexTitle, 3), 11554, 0.0f, 0.0f, kButtonWidth, kTitleHeight, 0);
    AddBox(frame, caption, x, y, kWindowHeight, 0.0f);
    // Drawn after, and so over, its box.
    MoveElementToEnd(caption);
    m_nameBox = AddInputBox(m_textures[kTexBox], m_textures[kTexBoxHovered],
                            CenterPosition(x, x + kButtonWidth, kNameBoxWidth),
                            y + kTitleHeight - 1.0f / 96.0f + 0.01f);
    // Each build starts from the default name; a name stored earlier in PLAYER_NAME is not read
    // back.
    m_nameBox->SetText(kDefaultName);

    m_layoutY += kWindowHeight - m_rowStep * 0.5f;
    m_roadButtons.clear();
    for (const Road& road : kRoads) {
        // Copied into the callback, which runs long after this loop has ended.
        const auto go = road.go;
        m_roadButtons.push_back(
            AddMenuButton(m_textures[kTexButton], m_textures[kTexButtonHovered], road.textId, [this, go] { (this->*go)(); }, 0));
    }

    // The text box takes one list of 17 textures: the nine frame pieces first, then the eight
    // scroll bar pieces.
    TextureList framedScroll = frame;
    const TextureList scroll = Group(m_textures, kTexScroll, 8);
    framedScroll.insert(framedScroll.end(), scroll.begin(), scroll.end());
    AddTextBox(framedScroll, CTexto::GetInstancePtr()->GetTextJoined(11539), kTextBoxX, m_layoutY, kTextBoxWidth,
               kTextBoxHeight);
    AddBackButton(m_textures[kTexBack], m_textures[kTexBackHovered], 11510, [this] { OnBack(); });
    // The screen the main menu's "LAN Game" opens: titled so, not as the online lobby's door.
    SetTitle(MenuText(11527));
    return true;
}

void CMenuMultiplayer::Draw() {
    BeginMenuFrame();
    IScreen::Draw();
    EndMenuFrame();
}

bool CMenuMultiplayer::OnChar(const char* text) {
    return TypeIntoEditedBox(m_nameBox, text);
}

// Only a key used by the name box is reported as handled; the base screen acts on the others, but
// the answer is still false.
bool CMenuMultiplayer::OnKeyPressed(const char* key) {
    if (KeyIntoEditedBox(m_nameBox, key)) return true;
    IScreen::OnKeyPressed(key);
    return false;
}

void CMenuMultiplayer::OnBack() { ChangeScreen("MainMenu"); }

void CMenuMultiplayer::StoreName() {
    const std::string name = m_nameBox ? m_nameBox->GetText() : std::string(kDefaultName);
    C_Config& config = *C_Config::GetInstancePtr();
    // The box takes 15 characters; the copy keeps its terminator whatever it holds.
    std::strncpy(config.PLAYER_NAME, name.c_str(), sizeof config.PLAYER_NAME - 1);
    config.PLAYER_NAME[sizeof config.PLAYER_NAME - 1] = '\0';
    // The record gets the whole name, even where the copy in PLAYER_NAME had to be cut.
    NetConfigInfo::T_NETInfo_Type record;
    record.SetPlayerName(name);
    // A name that could not be kept for the next run does not stop this one (the save logs it).
    SaveNetConfig(record, NetConfigInfo::kNetConfigFile);
}

void CMenuMultiplayer::StoreAndGo(const char* screen) {
    // The name is read while the box still exists; after Release, StoreName would find none and
    // write the default name.
    StoreName();
    ChangeScreen(screen);
}

}  // namespace GameMenu
