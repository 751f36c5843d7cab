/*
 * Lets the host pick a map, a side and the rules, then waits for one opponent and starts the
 * battle. Map and side choices go into C_Config at once, while the units and the rule boxes are
 * read only by StartServer. From then on m_waiting makes Update call PollStart, which ends the
 * wait through SendLoadOrder on success or through Fail otherwise. Build finishes by selecting the
 * first map, so nations and network settings are filled in before any click.
 */
#include "Menus/Multiplayer/MultiplayerServer.h"

#include <random>

#include "Comun/Texto.h"
#include "Config/Config.h"
#include "Manager/FactionStateTracker.h"
#include "Menus/Framework/MenuCheckbox.h"
#include "Menus/Framework/MenuComboBox.h"
#include "Menus/Framework/MenuScroll.h"
#include "Menus/Framework/MenuTextBox.h"
#include "Menus/Framework/MenuTitle.h"
#include "Menus/Framework/MouseRouting.h"
#include "Menus/Framework/UnitsSlider.h"
#include "Menus/Multiplayer/NetControlSeam.h"
#include "Net/NetNode.h"
#include "Services/GameTimer.h"

namespace GameMenu {

// Region texts: 11699 Europe, 11698 North Africa, 11697 the Pacific, 11696 the Eastern Front,
// 11695 a named map.
const std::array<TBattleMapEntry, kQuickHostMapCount> kQuickHostMaps = {{
    {0, 1, 11699, 11671, 3, 0},    {1, 2, 11699, 11672, 5, 4},    {2, 3, 11699, 11672, 3, 5},
    {3, 4, 11699, 11671, 0, 4},    {4, 5, 11699, 11672, 2, 3},    {5, 6, 11699, 11672, 1, 2},
    {6, 7, 11699, 11672, 3, 0},    {7, 8, 11699, 11672, 5, 2},    {8, 9, 11699, 11672, 3, 0},
    {9, 10, 11699, 11671, 3, 4},   {10, 11, 11699, 11671, 0, 5},  {11, 12, 11699, 11671, 2, 0},
    {12, 13, 11699, 11671, 0, 1},  {13, 14, 11699, 11671, 5, 3},  {14, 15, 11699, 11672, 3, 0},
    {50, 1, 11698, 11673, 5, 3},   {51, 2, 11698, 11672, 4, 0},   {52, 3, 11698, 11671, 3, 4},
    {53, 4, 11698, 11671, 2, 3},   {54, 5, 11698, 11671, 5, 2},   {55, 6, 11698, 11674, 0, 3},
    {100, 1, 11697, 11672, 1, 4},  {101, 2, 11697, 11675, 1, 3},  {102, 3, 11697, 11671, 2, 0},
    {103, 4, 11697, 11675, 5, 3},  {104, 5, 11697, 11672, 0, 5},  {105, 6, 11697, 11674, 4, 3},
    {106, 7, 11697, 11672, 2, 4},
    {200, 1, 11696, 11671, 3, 4},  {201, 2, 11696, 11673, 4, 1},  {202, 3, 11696, 11674, 1, 5},
    {203, 4, 11696, 11671, 5, 2},  {204, 5, 11696, 11671, 2, 0},  {205, 6, 11696, 11671, 0, 3},
    {46, 0, 11695, 11672, 3, 0},
}};

namespace {

// Base of the nation names: nation 3 reads text 13003.
constexpr int kNationNames = 13000;
constexpr int kSidesLine = 11659;
constexpr int kRegionLabel = 11650;
constexpr int kTerrainLabel = 11670;
constexpr int kStartFailedTextId = 11566;
constexpr int kServerGoneTextId = 11567;
constexpr int kNoOpponentTextId = 11568;

constexpr float kListWidth = 0.15f;
constexpr float kPanelHeight = 0.44401f;
constexpr float kDescriptionX = 0.165625f;
constexpr float kDescriptionWidth = 0.501953f;
constexpr float kDescriptionHeight = 0.104167f;
// Together with kPreviewHeight this gives 0.44401, so the preview ends level with the map list.
constexpr float kPreviewY = 0.110677f;
constexpr float kPreviewWidth = 0.5f;
constexpr float kPreviewHeight = 0.333333f;
constexpr float kTitleHeight = 1.0f / 24.0f;
constexpr float kLabelWidth = 0.1953125f;
constexpr float kRulesTitleWidth = 0.2f;
constexpr float kRulesBoxDrop = 0.0677083f;
constexpr float kRulesBoxHeight = 0.411458f;
constexpr float kRuleRowStep = 0.045f;
constexpr std::uint32_t kStatusColour = 0xFFFFFFFFu;

// Tied by index alone to the settings array in StartServer: fuel, ammunition, morale, mines,
// weather. Change the order in both places or a box will switch the wrong rule.
constexpr int kRuleTexts[5] = {11816, 11817, 11818, 11819, 11820};

// The description's region line; 0 for a region without one.
int RegionLine(int regionTextId) {
    switch (regionTextId) {
        case 11699: return 11651;
        case 11698: return 11652;
        case 11697: return 11653;
        // The Eastern Front is described as the region, not by its own caption.
        case 11696: return 11654;
        // The ids 11689 to 11695 share one line, 11655.
        default: return regionTextId >= 11689 && regionTextId <= 11695 ? 11655 : 0;
    }
}

const char* NationName(int nation) { return MenuText(kNationNames + nation); }

}  // namespace

CMenuMultiplayerServer::CMenuMultiplayerServer(IScreenManager* manager) : IScreen(kName, manager) {}

CMenuMultiplayerServer::~CMenuMultiplayerServer() { CMenuMultiplayerServer::Release(); }

void CMenuMultiplayerServer::Release() {
    m_maps.Release();
    m_windows.Release();
    m_textures.clear();
    m_statusFont = nullptr;
    m_listScroll = nullptr;
    m_descriptionBox = nullptr;
    m_sideCombo = nullptr;
    m_unitsScroll = nullptr;
    m_rules.fill(nullptr);
    m_forwardButton = nullptr;
    m_statusShown = false;
    m_statusText.clear();
    m_waiting = false;
    IScreen::Release();
}

// Build reads the cursor straight after this call and later changes the row step for the rule
// rows, so a rebuild needs it set afresh here.
void CMenuMultiplayerServer::InitLayout() {
    m_rowHeight = float(ViewportH()) / 48.0f;
    m_rowStep = 1.0f / 48.0f;
    SetLayoutCursor(kColumnX, kFirstRowY);
}

// Puts together three parts: the two sides, the region and the terrain. The first map gives
// nations 3 and 0 (texts 13003 and 13000), region 11699 described by text 11651, and terrain
// 11671.
std::string CMenuMultiplayerServer::DescribeMap(const TBattleMapEntry& entry) const {
    std::string text = CTexto::GetInstancePtr()->FormatText(
        kSidesLine, {NationName(entry.playerNation), NationName(entry.enemyNation)});
    text += "\n";
    text += MenuText(kRegionLabel);
    text += " ";
    if (const int region = RegionLine(entry.nameTextId)) {
        text += MenuText(region);
        text += "\n";
    }
    text += MenuText(kTerrainLabel);
    text += " ";
    text += MenuText(entry.detailTextId);
    return text;
}

bool CMenuMultiplayerServer::Build() {
    InitGameTimer();
    SetTimeContext(TIME_CONTEXT_MENUS);
    m_textures = LoadMapScreenTextures(kMapScreenTextureCount);
    const TextureList frame = TextureGroup(m_textures, kTexFrame2, 9);
    const TextureList title = TextureGroup(m_textures, kTexTitle, 3);
    const TextureList vertical = TextureGroup(m_textures, kTexVerticalScroll, 8);
    TextureList framedScroll = frame;
    framedScroll.insert(framedScroll.end(), vertical.begin(), vertical.end());

    InitLayout();
    const float x = m_layoutX, y = m_layoutY;
    m_maps.Release();
    m_maps.SetListRect(x, y, kListWidth, kPanelHeight, ViewportW(), ViewportH());
    m_listScroll = AddVerticalScrollAt(vertical, kListLastPosition, x + kListWidth, y, kPanelHeight);
    m_listScroll->EnableWheel();
    m_maps.SetListScroll(m_listScroll);
    m_descriptionBox = AddTextBoxAt(framedScroll, "", x + kDescriptionX, y, kDescriptionWidth, kDescriptionHeight);
    m_maps.SetDescriptionBox(m_descriptionBox);
    for (int i = 0; i < kQuickHostMapCount; ++i) {
        const TBattleMapEntry& entry = kQuickHostMaps[std::size_t(i)];
        // Each button's callback carries its own copies of the row number, map id and first
        // nation.
        const int mapId = entry.mapId, sideA = entry.playerNation;
        m_maps.AddMapEntry(entry, DescribeMap(entry), m_layoutX, m_layoutY, m_textures[kTexMapButton],
                           m_textures[kTexMapButtonHovered], [this, i, mapId, sideA] { OnMapSelected(i, mapId, sideA); });
        // The callback does not carry the second nation; OnMapSelected looks it up here by row
        // number.
        m_sideBs[std::size_t(i)] = entry.enemyNation;
        // A panel of 0.44401 has room for about 21 rows of 1/48, fewer than the 35 maps listed, so
        // the rest are reached through ScrollMapList.
        m_layoutY += m_rowStep;
    }
    const auto& previews = m_maps.GetPreviews();
    // With no previews loaded the sprite starts with a null texture rather than reading the first
    // entry of an empty list.
    m_maps.SetPreviewSprite(CreateSprite(previews.empty() ? TRefPtr<CTexture>() : previews[0], x + kDescriptionX,
                                         y + kPreviewY, kPreviewWidth, kPreviewHeight));

    // The side choice and the rules panel right of the description.
    const float rightX = x + kDescriptionX + kDescriptionWidth;
    // The single blank item is a placeholder; the OnMapSelected call near the end of Build
    // replaces it with the two nations.
    m_sideCombo = AddComboBoxAt(TextureGroup(m_textures, kTexCombo, 6), {""}, 0.0f, 0.0f, 0);
    AddElementBox(frame, AddTitleAt(title, 11579, 0.0f, 0.0f, kLabelWidth, kTitleHeight, 0), m_sideCombo, rightX, y, 0);
    const float rulesY = y + kRulesBoxDrop;
    CMenuTitle* rulesTitle = AddTitleAt(title, 11814, 0.0f, 0.0f, kRulesTitleWidth, kTitleHeight, 0);
    AddBox(frame, rulesTitle, rightX, rulesY, kRulesBoxHeight, 0.0f);
    // Moved behind its box in the element order so that it is drawn over it.
    MoveElementToEnd(rulesTitle);
    m_unitsScroll = AddScrollAt(TextureGroup(m_textures, kTexHorizontalScroll, 8), kUnitsSliderLastPosition, 0.0f, 0.0f,
                                m_textures[kTexTick], m_textures[kTexTickHovered], 0);
    CMenuTitle* unitsLabel = AddWindowTitle(title, 11815, 0.0f, 0.0f, 0);
    const float unitsY = rulesY + 1.5f / 24.0f;
    SetLayoutCursor(rightX + 0.0025f, unitsY);
    AddFramedElementBox(frame, unitsLabel, m_unitsScroll, 0);
    m_unitsScroll->SetPosition(1);
    // AddRuleRow is given no coordinates and works from the screen's cursor, so the step and the
    // cursor must both be set before the loop.
    m_rowStep = kRuleRowStep;
    SetLayoutCursor(rightX + 0.0025f, unitsY + kRulesBoxDrop + kRuleRowStep);
    for (std::size_t i = 0; i < m_rules.size(); ++i)
        m_rules[i] = CBattleMapList::AddRuleRow(*this, m_textures, kRuleTexts[i], 0);

    m_windows.Build({m_textures[kTexConfirmWindow], m_textures[kTexConfirmBackdrop], m_textures[kTexNo],
                     m_textures[kTexNoHovered], m_textures[kTexYes], m_textures[kTexYesHovered]},
                    "", [this] { CancelWait(); });
    AddBackButton(m_textures[kTexBack], m_textures[kTexBackHovered], 11510, [this] { OnBack(); });
    m_forwardButton =
        AddForwardButton(m_textures[kTexForward], m_textures[kTexForwardHovered], 11512, [this] { StartServer(); });
    SetTitle(MenuText(11540));

    const TBattleMapEntry& first = kQuickHostMaps[0];
    // Comes after the side list has been created, because the selection fills that list and reads
    // it back.
    OnMapSelected(0, first.mapId, first.playerNation);
    m_statusShown = false;
    m_statusText.clear();
    m_statusFont = Canvas().GetFont("Verdana", 24, 1);
    m_statusX = float(ViewportW()) * 0.08f;
    m_statusY = float(ViewportH()) * 0.73f;
    m_waiting = false;
    return true;
}

void CMenuMultiplayerServer::OnMapSelected(int index, int mapId, int sideA) {
    // The row number indexes m_sideBs below, so a number outside the table leaves the present
    // selection as it is.
    if (index < 0 || index >= kQuickHostMapCount) return;
    m_maps.SelectMap(index, mapId, sideA);
    m_sideA = sideA;
    m_sideB = m_sideBs[std::size_t(index)];
    // The list gets its new nations before ApplySide reads the selected index, so the index refers
    // to this map's sides.
    FillSideList(m_sideA, m_sideB);
    ApplySide();
    C_Config& config = *C_Config::GetInstancePtr();
    // These three settings mark the game as hosted for two as soon as a map is selected; OnBack
    // takes them back.
    config.NETCONNECT = true;
    config.NETHOST = true;
    config.NET_NUM_PLAYERS = 2;
}

void CMenuMultiplayerServer::FillSideList(int sideA, int sideB) {
    if (m_sideCombo) m_sideCombo->SetItems({std::string(NationName(sideA)) + " ", std::string(NationName(sideB)) + " "});
}

void CMenuMultiplayerServer::ApplySide() {
    C_Config& config = *C_Config::GetInstancePtr();
    // A missing list counts as the first side. On the first map, index 0 makes the host nation 3
    // with the id list {3, 0}; index 1 makes it nation 0 with {0, 3}.
    const bool first = !m_sideCombo || m_sideCombo->GetSelectedIndex() == 0;
    config.BANDO = first ? m_sideA : m_sideB;
    config.secondIdList = {config.BANDO, first ? m_sideB : m_sideA};
}

// Works from the stored base positions and not from where the buttons are now, so repeated
// scrolling does not add up: position 4 is always 4 * kScrollStep above the base.
void CMenuMultiplayerServer::ScrollMapList() {
    const int p = m_listScroll ? m_listScroll->GetPosition() : 0;
    const auto& buttons = m_maps.GetButtons();
    const auto& base = m_maps.GetBasePositions();
    for (std::size_t i = 0; i < buttons.size() && i < base.size(); ++i)
        buttons[i]->SetPosition(base[i].x, base[i].y - float(p) * kScrollStep);
}

void CMenuMultiplayerServer::StartServer() {
    // A second press during a wait must not start another server, and without the slider there is
    // no unit count to read.
    if (m_waiting || !m_unitsScroll) return;
    C_Config& config = *C_Config::GetInstancePtr();
    config.NUMBER_OF_UNITS = UnitsOfSliderPosition(m_unitsScroll->GetPosition());
    // Same order as kRuleTexts, which labelled the boxes in m_rules.
    bool* const rules[5] = {&config.ACTIVE_FUEL, &config.ACTIVE_AMMO, &config.ACTIVE_MORAL, &config.ACTIVE_MINES,
                            &config.ACTIVE_WEATHER};
    // A missing check box counts as a rule switched off.
    for (std::size_t i = 0; i < m_rules.size(); ++i) *rules[i] = m_rules[i] && m_rules[i]->IsChecked();
    config.INTERFACE_MODE = 1;
    config.NETCONNECT = true;
    m_windows.OpenWait();
    m_statusShown = true;
    m_statusText = kWaitingText;
    INetControlSeam& net = NetControl();
    MenuLog("GameMenu::CMenuMultiplayerServer::StartServer", "Hosting map %d as nation %d for 2 players",
            config.ID_MAPA, config.BANDO);
    // The configuration is complete before this call. m_waiting is still false here, so a failed
    // start is never polled.
    if (!net.Init(config.NETHOST, 1, nullptr)) {
        Fail(kStartFailedTextId, "the server did not start");
        return;
    }
    m_waiting = true;
    // Both clocks start from one reading: m_lastPoll moves on with each poll, while m_waitStart
    // stays put for the time limit.
    m_waitStart = m_lastPoll = net.Now();
}

// Called on every update during a wait, but does its work only once per poll interval. The checks
// run in a fixed order: server gone, opponent connected, time limit.
void CMenuMultiplayerServer::PollStart() {
    INetControlSeam& net = NetControl();
    const std::uint32_t now = net.Now();
    if (!IntervalPassed(now, m_lastPoll, kPollIntervalMs)) return;
    m_lastPoll = now;
    // Must precede IsConnected, which reports ready when there is no node and would start a battle
    // without a network game.
    if (!net.GetNetNode()) {
        Fail(kServerGoneTextId, "the server is gone");
        return;
    }
    // Tested before the time limit, so an opponent found on the last poll still gets the battle.
    if (net.IsConnected()) {
        SendLoadOrder();
        return;
    }
    net.Control();
    // Unsigned subtraction stays right when the clock wraps: a start at 0xFFFFFF00 and a reading
    // of 0x100 give 512 ms. The limit is looked at only on a poll, so the wait can run slightly
    // over it.
    if (static_cast<std::uint32_t>(now - m_waitStart) > kWaitLimitMs) Fail(kNoOpponentTextId, "no opponent joined within 30 s");
}

void CMenuMultiplayerServer::SendLoadOrder() {
    INetControlSeam& net = NetControl();
    C_Config& config = *C_Config::GetInstancePtr();
    if (CNetNode* node = net.GetNetNode()) {
        // The host's entry fights on side 0, every joiner on side 1.
        T_ClientsInfo_Type& table = node->Clients();
        // Bounded by the array size as well as by count, so a larger count cannot index past the
        // table.
        for (int i = 0; i < table.count && i < T_ClientsInfo_Type::kMaxClients; ++i)
            table.clients[std::size_t(i)].side = i == 0 ? 0 : 1;
    }
    // One seed for both players' battle; 0 would let each draw its own.
    if (config.BATTLE_SEED <= 0) {
        std::random_device device;
        // The mask clears the top bit, so the value fits a positive 32-bit integer. A draw of
        // 0x80000000 becomes 0 and is then replaced by 1. A seed that is already positive is kept.
        const std::uint32_t drawn = device() & 0x7FFFFFFFu;
        config.BATTLE_SEED = static_cast<std::int32_t>(drawn != 0 ? drawn : 1);
    }
    // The seed is sent ahead of the load order, so it is not left until after the opponent has
    // been told to load.
    net.SendSeed(static_cast<std::uint32_t>(config.BATTLE_SEED));
    net.SendLoadMap();
    // Clears m_waiting before the screen changes; otherwise OnLeave would reach CancelWait with
    // the wait still on and cancel the game that has just started.
    EndWaiting();
    CMANFactionStateTracker::GetInstancePtr()->Init();
    config.INTERFACE_MODE = 1;
    MenuLog("GameMenu::CMenuMultiplayerServer::SendLoadOrder", "The opponent joined: map %d, seed %d, nation %d",
            config.ID_MAPA, config.BATTLE_SEED, config.BANDO);
    ChangeScreen("GAME_RTS");
}

// The common end of success, failure and cancelling: Update stops polling, and the wait window and
// status line go away.
void CMenuMultiplayerServer::EndWaiting() {
    m_waiting = false;
    m_windows.CloseWait();
    m_statusShown = false;
}

// Closes the wait window before the failure window opens. The player sees the text of textId; why
// goes only to the log.
void CMenuMultiplayerServer::Fail(int textId, const char* why) {
    EndWaiting();
    MenuLog("GameMenu::CMenuMultiplayerServer::Fail", "The network game did not start: %s", why);
    m_windows.Fail(textId);
}

void CMenuMultiplayerServer::CancelWait() {
    // Makes repeated calls harmless: OnBack cancels first, and a later OnLeave then finds nothing
    // to do.
    if (!m_waiting) return;
    EndWaiting();
    m_windows.EndWait();
    MenuLog("GameMenu::CMenuMultiplayerServer::CancelWait", "The hosting is cancelled");
}

void CMenuMultiplayerServer::OnLeave() {
    CancelWait();
    IScreen::OnLeave();
}

void CMenuMultiplayerServer::Update() {
    if (m_waiting) {
        PollStart();
        // The wait is over and no window is open, so the poll handed over to the battle and this
        // screen must take no more input. After a failure its window is open, and the update goes
        // on so that the window can get the mouse.
        if (!m_waiting && !m_windows.IsAnyOpen()) return;
    }
    // Comes before the page's own controls, which get no mouse input in an update where a window
    // takes it.
    if (m_windows.TakeMouse()) return;
    if (MouseToActiveElement(m_sideCombo)) {
        ApplySide();
        return;
    }
    // Only clicks inside the list's rectangle reach its buttons.
    m_maps.OfferMouse();
    if (MouseToListElement(m_listScroll)) {
        ScrollMapList();
        return;
    }
    if (MouseToListElement(m_unitsScroll)) return;
    IScreen::Update();
}

// The order decides what lies on top: the page's elements, the preview, the map buttons, the
// status line, and the windows over them all.
void CMenuMultiplayerServer::Draw() {
    BeginMenuFrame();
    IScreen::Draw();
    m_maps.DrawPreview();
    m_maps.DrawButtons();
    if (m_statusShown && m_statusFont)
        Canvas().DrawText(m_statusText.c_str(), m_statusX, m_statusY, kStatusColour, m_statusFont.Get());
    m_windows.Draw();
    EndMenuFrame();
}

// The page has no text entry; typed characters are only swallowed while a window is open.
bool CMenuMultiplayerServer::OnChar(const char*) { return m_windows.IsAnyOpen(); }

bool CMenuMultiplayerServer::OnKeyPressed(const char* key) {
    // The windows see a key first, and one they use never reaches the base screen.
    if (m_windows.OnKey(key)) return true;
    return IScreen::OnKeyPressed(key);
}

void CMenuMultiplayerServer::OnBack() {
    // Ends a running wait while the configuration still describes the hosted game; the settings
    // are reset only afterwards.
    CancelWait();
    C_Config& config = *C_Config::GetInstancePtr();
    config.ACTIVE_AI = 1;
    config.NETCONNECT = false;
    config.NETHOST = false;
    config.NET_NUM_PLAYERS = 0;
    ChangeScreen("Multiplayer");
}

}  // namespace GameMenu
