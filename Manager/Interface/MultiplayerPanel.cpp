/*
 * Builds, updates and draws the rows of the other players and the play/pause button. ProcessInput
 * drives it: it calls Init each frame until the node's client table has entries, then copies the
 * table every frame and calls Build again when the nations in it change. A row stores only its
 * table slot and nation; state, name and number are looked up through ClientOf in m_clients, the
 * last copy read. Render, GetToolTip and IsMouseOver work on the same rows and sprites and do
 * nothing before Build has run or outside a network game.
 */
#include "Manager/Interface/MultiplayerPanel.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "Comun/Texto.h"
#include "Engine/Render/TextFont.h"
#include "Engine/Render/Video.h"
#include "Engine/Scene/ModelPackScope.h"
#include "Interface3D/UICamera.h"
#include "Manager/CampaignServices.h"
#include "Manager/Interface/InterfaceManager.h"
#include "Manager/Interface/InterfaceServices.h"
#include "Manager/MANFaction.h"
#include "Manager/MANFactionManager.h"

namespace {

// The base class answers "no network game" with an empty table, so g_node can be used without a
// null test.
IMultiplayerPanelNode g_noNetwork;
IMultiplayerPanelNode* g_node = &g_noNetwork;

// The portraits are round on a clear ground: drawn blended.
constexpr int kBlendAlpha = 1;
// The index is what StatePicture returns, not the number in the file name: index 4 is
// Multiplayer_05.
constexpr const char* kStateNames[CMANMultiplayerPanel::kStateTextures] = {
    "Multiplayer_00.dds", "Multiplayer_01.dds", "Multiplayer_02.dds", "Multiplayer_03.dds", "Multiplayer_05.dds"};
// The order matters: the hovered look of a button stands two places after its plain one, as
// UpdateButtonLook expects.
constexpr const char* kButtonNames[CMANMultiplayerPanel::kButtonTextures] = {
    "Multiplayer_Play.dds", "Multiplayer_Pause.dds", "Multiplayer_PlayHovered.dds", "Multiplayer_PauseHovered.dds"};
// A share of the screen height, cut to a whole font size: 1024 rows give 18, 768 rows give 13
// (from 13.5).
constexpr float kNameFontScale = 0.017578125f;
// Added to the portrait's y in screen fractions: the first row's name is drawn at 0.08 + 0.055 =
// 0.135 of the height.
constexpr float kNameOffsetY = 0.055f;

// A picture of the interface folder; none (quietly) when the game folder lacks it.
TRefPtr<CTexture> Picture(const std::string& file) {
    const std::string path = std::string(CMANMultiplayerPanel::kFolder) + file;
    // Tested first so that a missing file gives an empty reference, which Sprite accepts, and
    // never reaches GetTexture.
    if (!CTexture::FileExists(path.c_str())) return {};
    return CTexture::GetTexture(path.c_str(), TEXLOAD_FULLSIZE);
}

// Never returns null, even without a texture, so a row's portrait and state sprites can be
// dereferenced untested.
std::unique_ptr<C_Sprite2D> Sprite(const TRefPtr<CTexture>& texture, float width, float height, float x, float y) {
    auto sprite = std::make_unique<C_Sprite2D>();
    sprite->Init("", width, height, 0.0f, 0.0f, 1.0f, 1.0f, SPRITE2D_SIZE_AS_GIVEN, texture, kBlendAlpha, false);
    // Without a texture Init keeps the old geometry: size and place it in any case.
    sprite->SetSize(width, height, SPRITE2D_SIZE_AS_GIVEN);
    sprite->SetPosition(x, y);
    return sprite;
}

const char* Text(int id) {
    // A missing text becomes an empty string, since building a std::string from null is undefined.
    const char* text = CTexto::GetInstancePtr()->GetText(id);
    return text ? text : "";
}

CMANFactionManager* Factions() {
    return CMANFactionManager::IsCreated() ? CMANFactionManager::GetInstancePtr() : nullptr;
}

// Gives -1 while there is no faction manager. Build then skips the entries that have no nation
// yet, because they are -1 too.
int LocalNation() {
    CMANFactionManager* factions = Factions();
    return factions ? factions->GetPlayerFactionIndex() : -1;
}

// The nations in slot order. Comparing two such lists shows players joining, leaving or changing
// nation, but not a new state, name or number, which need no new row.
std::vector<int> NationsOf(const std::vector<MultiplayerClient>& clients) {
    std::vector<int> nations;
    nations.reserve(clients.size());
    for (const MultiplayerClient& client : clients) nations.push_back(client.nation);
    return nations;
}

}  // namespace

IMultiplayerPanelNode& MultiplayerPanelNode::Get() { return *g_node; }

// The node is not owned: pass null before destroying an installed one, so that Get falls back to
// the default.
void MultiplayerPanelNode::Set(IMultiplayerPanelNode* node) { g_node = node ? node : &g_noNetwork; }

CMANMultiplayerPanel::~CMANMultiplayerPanel() {
    if (m_initialised) Release();
}

// State 11 gives 4, the picture "Multiplayer_05.dds". An unlisted state gives 0, and -1 tells
// GetDrawnSprites to draw the bright portrait without an icon.
int CMANMultiplayerPanel::StatePicture(int state) {
    switch (state) {
        case 5:
        case 6: return -1;
        case 8: return 1;
        case 9: return 2;
        case 10: return 3;
        case 11: return 4;
        default: return 0;
    }
}

void CMANMultiplayerPanel::Init() {
    IMultiplayerPanelNode& node = MultiplayerPanelNode::Get();
    if (!node.IsNetworkGame()) return;
    node.Control();
    m_clients = node.GetClients();
    // No slot yet: tried again next frame.
    if (m_clients.empty()) return;
    // ProcessInput returns right after Init, so the new rows answer clicks from the next frame on.
    m_initialised = Build(m_clients);
}

bool CMANMultiplayerPanel::Build(const std::vector<MultiplayerClient>& clients) {
    m_rows.clear();
    // A named local, so that it lives until Build returns and spans every Picture call, the button
    // pictures at the end included.
    const CModelPackScope pack(MANInterfaceManager::kCampaignTexturePack, -1);
    for (int i = 0; i < kStateTextures; ++i) m_stateTextures[i] = Picture(kStateNames[i]);
    const int local = LocalNation();
    // One row for each entry the other players took: the table's count need not be the number
    // of rows (the local nation may be missing from it, or the count larger than the entries).
    for (std::size_t slot = 0; slot < clients.size(); ++slot) {
        // The slot is the index in the table and differs from the row index once the local nation
        // is skipped. With nations 2, 5, 3 and local nation 5, the rows hold slots 0 and 2.
        const int nation = clients[slot].nation;
        if (nation == local) continue;
        Row row;
        row.slot = static_cast<int>(slot);
        row.nation = nation;
        char name[64];
        // Nation 3 asks for "VorodanTurn003.dds" and, dimmed, "VorodanTurn003_d.dds".
        std::snprintf(name, sizeof name, "VorodanTurn%03d.dds", nation);
        row.portraitTexture = Picture(name);
        std::snprintf(name, sizeof name, "VorodanTurn%03d_d.dds", nation);
        row.dimmedTexture = Picture(name);
        // Counts the rows made so far, not the slots, so a skipped entry leaves no gap: the third
        // row stands at 0.08 + 2 * 0.11 = 0.30.
        const float y = kFirstRowY + kRowStep * static_cast<float>(m_rows.size());
        row.portrait = Sprite(row.portraitTexture, kPortraitSize, kPortraitSize, kPortraitX, y);
        row.dimmed = Sprite(row.dimmedTexture, kPortraitSize, kPortraitSize, kPortraitX, y);
        // Each row gets all five icons up front, in the lower right quarter of its portrait;
        // drawing then only picks one by index.
        for (int i = 0; i < kStateTextures; ++i)
            row.states[i] = Sprite(m_stateTextures[i], kStateSize, kStateSize, kStateX, y + kStateSize);
        // Moved because a row owns its sprites through unique_ptr and cannot be copied.
        m_rows.push_back(std::move(row));
    }
    for (int i = 0; i < kButtonTextures; ++i) m_buttonTextures[i] = Picture(kButtonNames[i]);
    // Play and pause share one place and size and only one is drawn, so the mouse tests ask m_play
    // for both.
    m_play = Sprite(m_buttonTextures[0], kButtonWidth, kButtonHeight, kButtonX, kButtonY);
    m_pause = Sprite(m_buttonTextures[1], kButtonWidth, kButtonHeight, kButtonX, kButtonY);
    // Covers the whole table, the local nation included, because ProcessInput compares it with the
    // whole table.
    m_builtNations = NationsOf(clients);
    return true;
}

// Clearing m_initialised sends the next ProcessInput back to Init.
void CMANMultiplayerPanel::Release() {
    m_rows.clear();
    for (TRefPtr<CTexture>& texture : m_stateTextures) texture = nullptr;
    for (TRefPtr<CTexture>& texture : m_buttonTextures) texture = nullptr;
    m_play.reset();
    m_pause.reset();
    m_builtNations.clear();
    m_clients.clear();
    m_initialised = false;
}

int CMANMultiplayerPanel::GetRowSlot(int row) const {
    return row >= 0 && row < GetRowCount() ? m_rows[static_cast<std::size_t>(row)].slot : -1;
}

// The pointer is good only until the next Build or Release, which destroy the sprites.
const C_Sprite2D* CMANMultiplayerPanel::GetPortrait(int row) const {
    return row >= 0 && row < GetRowCount() ? m_rows[static_cast<std::size_t>(row)].portrait.get() : nullptr;
}

// Points into m_clients, so it must not be kept past the next ProcessInput. Callers treat null as
// state 0 and number 0.
const MultiplayerClient* CMANMultiplayerPanel::ClientOf(const Row& row) const {
    return row.slot >= 0 && static_cast<std::size_t>(row.slot) < m_clients.size() ? &m_clients[static_cast<std::size_t>(row.slot)]
                                                                                    : nullptr;
}

std::string CMANMultiplayerPanel::GetRowName(int row) const {
    if (row < 0 || row >= GetRowCount()) return {};
    const MultiplayerClient* client = ClientOf(m_rows[static_cast<std::size_t>(row)]);
    if (!client) return {};
    const std::string& name = client->name;
    // Without a zero byte find returns npos and the limit of 19 wins; with one after three letters
    // the name has three.
    return name.substr(0, std::min(name.find('\0'), kMaxNameLength));
}

bool CMANMultiplayerPanel::MouseInside(const C_Sprite2D& sprite) const {
    const IMANInterfaceServices& input = MANInterfaceServices::Get();
    return sprite.IsInside(input.GetMouseX(), input.GetMouseY());
}

bool CMANMultiplayerPanel::IsMouseOver() const {
    if (!m_initialised || !MultiplayerPanelNode::Get().IsNetworkGame()) return false;
    for (const Row& row : m_rows)
        if (row.portrait && MouseInside(*row.portrait)) return true;
    return m_play && MouseInside(*m_play);
}

void CMANMultiplayerPanel::ProcessInput() {
    if (!m_initialised) {
        Init();
        return;
    }
    IMultiplayerPanelNode& node = MultiplayerPanelNode::Get();
    if (!node.IsNetworkGame()) return;
    m_clients = node.GetClients();
    // Players who join, leave the table or change nation get their rows again.
    if (NationsOf(m_clients) != m_builtNations) {
        // An empty table drops everything, and Init takes over again from the next frame.
        if (m_clients.empty()) {
            Release();
            return;
        }
        Build(m_clients);
    }
    const IMANInterfaceServices& input = MANInterfaceServices::Get();
    const bool left = input.IsLeftReleased();
    const bool right = input.IsRightReleased();
    if (!left && !right) return;
    // Rows are 0.11 apart and portraits 0.06 high, so at most one row is under the pointer.
    for (const Row& row : m_rows) {
        if (!MouseInside(*row.portrait)) continue;
        // When both buttons are released in the same frame, the left one wins.
        if (left) {
            if (CMANFactionManager* factions = Factions(); factions && factions->GetPlayerFaction())
                CampaignServices::Windows().ShowDiplomacy(factions->GetPlayerFactionIndex(), row.nation);
        } else {
            // Addressed by table slot, not by row: slot 2 gives target 6.
            node.OpenChat(row.slot + kChatTargetBase);
        }
    }
    // The poll asks for the opposite of the present state: a field of -2 raises kPollResume, any
    // other value kPollSuspend.
    if (left && m_play && MouseInside(*m_play))
        node.CreateNewPoll(node.GetPauseField() == kPausedField ? kPollResume : kPollSuspend);
}

// Both buttons get their look although one is drawn, so a switch between them shows the right
// hover picture at once.
void CMANMultiplayerPanel::UpdateButtonLook() {
    if (!m_play || !m_pause) return;
    const bool hovered = MouseInside(*m_play);
    m_play->SetTexture(m_buttonTextures[hovered ? 2 : 0]);
    m_pause->SetTexture(m_buttonTextures[hovered ? 3 : 1]);
}

std::vector<const C_Sprite2D*> CMANMultiplayerPanel::GetDrawnSprites() const {
    std::vector<const C_Sprite2D*> sprites;
    if (!m_initialised || !MultiplayerPanelNode::Get().IsNetworkGame()) return sprites;
    for (const Row& row : m_rows) {
        const MultiplayerClient* client = ClientOf(row);
        const int picture = StatePicture(client ? client->state : 0);
        if (picture < 0) {
            sprites.push_back(row.portrait.get());
        } else {
            // The dimmed portrait goes first, since the state icon lies on top of it.
            sprites.push_back(row.dimmed.get());
            sprites.push_back(row.states[picture].get());
        }
    }
    const bool paused = MultiplayerPanelNode::Get().GetPauseField() == kPausedField;
    sprites.push_back(paused ? m_pause.get() : m_play.get());
    return sprites;
}

void CMANMultiplayerPanel::Render() {
    if (!m_initialised || !MultiplayerPanelNode::Get().IsNetworkGame()) return;
    C_Video* video = C_Video::PeekInstance();
    if (video && video->IsCreated()) {
        int width = 0, height = 0;
        uInterface::ScreenSize(width, height);
        S3D::TextFontManager* fonts = S3D::TextFontManager::GetInstance();
        // Asked for each frame with the current height, so the names follow a change of
        // resolution.
        TRefPtr<S3D::TextFont> font = fonts->GetFont(video->GetDevice(), "Verdana",
                                                     static_cast<int>(static_cast<float>(height) * kNameFontScale), 1);
        for (int row = 0; row < GetRowCount(); ++row) {
            const C_Sprite2D& portrait = *m_rows[static_cast<std::size_t>(row)].portrait;
            const std::string name = GetRowName(row);
            fonts->DrawText(video->GetDevice(), name.c_str(), static_cast<float>(width) * portrait.GetX(),
                            static_cast<float>(height) * (portrait.GetY() + kNameOffsetY), 0xFFFFFFFFu, font.Get());
        }
    }
    // Must come before the drawing, or the hover look would lag a frame behind.
    UpdateButtonLook();
    // The cast is sound because the panel owns these sprites as non-const objects; only the const
    // getter hands them out as const.
    for (const C_Sprite2D* sprite : GetDrawnSprites()) const_cast<C_Sprite2D*>(sprite)->Render();
}

bool CMANMultiplayerPanel::GetToolTip(std::vector<std::string>& lines) {
    if (!m_initialised || !MultiplayerPanelNode::Get().IsNetworkGame()) return false;
    // The caller's list may already hold lines, so the result compares sizes instead of testing
    // for empty.
    const std::size_t before = lines.size();
    CMANFactionManager* factions = Factions();
    const int local = LocalNation();
    for (const Row& row : m_rows) {
        if (!MouseInside(*row.portrait)) continue;
        const MultiplayerClient* client = ClientOf(row);
        const int state = client ? client->state : 0;
        std::string line = Text(13000 + row.nation);
        if (row.nation != local && factions) {
            // The first status that holds decides, in the order 0, 1, 3, 2. With none the brackets
            // are added without a word between them.
            int relation = -1;
            if (factions->HasFactionStatus0(local, row.nation)) relation = 10790;
            else if (factions->HasFactionStatus1(local, row.nation)) relation = 10789;
            else if (factions->HasFactionStatus3(local, row.nation)) relation = 10788;
            else if (factions->HasFactionStatus2(local, row.nation)) relation = 10791;
            line += " ( ";
            if (relation >= 0) line += Text(relation);
            line += " )";
        }
        if (const CMANFaction* faction = factions ? factions->GetFaction(row.nation) : nullptr;
            faction && faction->IsDefeated()) {
            line += " ( ";
            line += Text(20582);
            line += " )";
        }
        lines.push_back(line);
        // States 5 and 6 share a picture but not a text: 5 takes the default line, while 6 has its
        // own and a further one after the number.
        switch (state) {
            case 6: lines.emplace_back(Text(12906)); break;
            case 8: lines.push_back(std::string(Text(12902)) + Text(20570)); break;
            case 9: lines.emplace_back(Text(12903)); break;
            case 10: lines.emplace_back(Text(12904)); break;
            case 11: lines.emplace_back(Text(12905)); break;
            default: lines.emplace_back(Text(12901)); break;
        }
        // Kept in a named string because FormatText is given a pointer into it.
        const std::string number = std::to_string(client ? client->number : 0);
        lines.push_back(CTexto::GetInstancePtr()->FormatText(20571, {number.c_str()}));
        if (state == 6) lines.emplace_back(Text(12907));
        lines.emplace_back(Text(12900));
    }
    if (m_play && MouseInside(*m_play))
        lines.emplace_back(Text(MultiplayerPanelNode::Get().GetPauseField() == kPausedField ? kResumeTipText : kPauseTipText));
    return lines.size() != before;
}
