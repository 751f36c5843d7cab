/*
 * Builds the battle HUD's buttons, tabs, dial and compass glass on top of the base screen
 * interface, which loads the model, tracks the pointer and owns the pressable pieces. The base
 * Init calls back into InitButtons and OnTimeControlReady; tabs, dial and glass follow once it has
 * succeeded. Some tabs answer to a second id, which is folded to the registered one before a
 * lookup. Each frame the base handles input first, then hovered tabs are pressed again; drawing
 * ends with the glass over the minimap.
 */
#include "Rts/Interface/ScreenInterface.h"

#include <cstdio>
#include <memory>

#include "Comun/Texto.h"
#include "Engine/Render/Texture.h"
#include "Engine/Scene/DynamicObject.h"
#include "Engine/Scene/ModelPackScope.h"
#include "Rts/UnitGroundMark.h"
#include "Rts/UnitNetwork.h"
#include "Services/Log.h"

using RTSHud::SInterface_Panel_Button;
using RTSHud::SInterface_Panel_Switch;
using RTSHud::SInterface_Panel_Tab;

namespace {

constexpr const char* kInit = "CRTSScreenInterface::Init";
constexpr const char* kInitButtons = "CRTSScreenInterface::InitButtons";
constexpr const char* kInitTabs = "CRTSScreenInterface::InitTabs";
constexpr int kInterfacePack = 8;
constexpr int kLeft = 0, kCentre = 1, kRight = 2;

// The id is padded to three digits, as the model names its pieces: 7 becomes "Boton_Izquierda007".
std::string PieceName(const char* prefix, int id) {
    char name[64];
    std::snprintf(name, sizeof(name), "%s%03d", prefix, id);
    return name;
}

// Tab 236 takes text 12236. A missing or empty text gives an empty list rather than one blank
// line.
std::vector<std::string> ToolTipLines(int id) {
    std::vector<std::string> lines;
    const char* text = CTexto::GetInstancePtr()->GetText(id + CRTSScreenInterface::kToolTipTextBase);
    if (text && *text) lines.emplace_back(text);
    return lines;
}

bool IsTwin(int id) { return (id >= 19 && id <= 21) || (id >= 34 && id <= 36) || (id >= 245 && id <= 253); }

// Maps a tab's second id to its registered one: 19 to 16, 34 to 31, 250 to 241. Other ids pass
// unchanged. The ranges must match those in IsTwin.
int FoldTwin(int id) {
    if (id >= 245 && id <= 253) return id - 9;
    if ((id >= 19 && id <= 21) || (id >= 34 && id <= 36)) return id - 3;
    return id;
}

}  // namespace

CRTSScreenInterface::~CRTSScreenInterface() { CRTSScreenInterface::Release(); }

bool CRTSScreenInterface::Init(const char* modelPath, const char* collisionMapPath, const char* activationMapPath) {
    ZR_LOG(LOG_LEVEL_NORMAL, kInit, "RTS Screen Interface: Initializing");
    const char* folder = CRTSGroundMark::UsesLowDetailTextures() ? kLowTextureFolder : kTextureFolder;
    // Every failure after this point goes through Release, so no half-built interface stays
    // behind.
    auto fail = [&](const char* text) {
        ZR_LOG(LOG_LEVEL_ERROR, kInit, "%s", text);
        Release();
        return false;
    };
    if (!CZRBaseScreenInterface::Init(modelPath, folder, collisionMapPath, activationMapPath, &m_minimap, &m_infoPanel,
                                      &m_timeControl, &m_startButton, &m_potential))
        return fail("RTS Screen Interface: Initializing error");
    if (!InitTabs()) return fail("RTS Screen Interface: Initializing error");

    // The dial gets this object because its Update asks for buttons 23 to 25 to find its angle.
    auto dial = std::make_unique<SInterface_Panel_Switch>(this);
    dial->BindPiece(FindPiece(PieceName("Boton_Izquierda", kDialId).c_str()));
    // The dial only turns: it has no travel.
    dial->releasedCoordinate = dial->pressedCoordinate = dial->current.y;
    // The raw pointer is taken before ownership moves to AddButton. If the dial is refused it is
    // destroyed with the call, so the pointer has to be cleared in the failure branch.
    m_dial = dial.get();
    if (!dial->piece || !AddButton(kDialId, std::move(dial))) {
        m_dial = nullptr;
        return fail("RTS Screen Interface: Initializing error of the switch");
    }
    m_compassGlass = FindPiece("Cristal_Brujula");
    if (!m_compassGlass) return fail("RTS Screen Interface: Initializing error");
    // Drawn after the minimap, over it: not with the model.
    m_compassGlass->SetVisible(false);
    ZR_LOG(LOG_LEVEL_NORMAL, kInit, "RTS Screen Interface: Initialized Ok");
    SetInitialised(true);
    return true;
}

// Called by the base Init right after the time control panel is initialised and before the start
// button and potential panel are. In a network game the speed control is switched off.
void CRTSScreenInterface::OnTimeControlReady() {
    if (RTSUnitNetwork::IsNetworkGame()) m_timeControl.DisableSpeedControl();
}

// Both pointers refer to things the base destroys, the model and the button map, so they are
// dropped first.
void CRTSScreenInterface::Release() {
    m_compassGlass = nullptr;
    m_dial = nullptr;
    CZRBaseScreenInterface::Release();
}

bool CRTSScreenInterface::CreateButton(int id, const char* name, int panel, float travel, bool enabled,
                                       const char* missingText) {
    CDynamicObject* piece = FindPiece(name);
    if (!piece) {
        ZR_LOG(LOG_LEVEL_ERROR, kInitButtons, "%s", missingText);
        return false;
    }
    auto button = std::make_unique<SInterface_Panel_Button>();
    button->kind = SInterface_Panel_Button::KIND_BUTTON;
    // Must come before the coordinates below, because it fills current from the piece's place in
    // the model. That place is the released position, and the pressed one lies travel lower on y.
    button->BindPiece(piece);
    button->releasedCoordinate = button->current.y;
    button->pressedCoordinate = button->current.y - travel;
    button->enabled = enabled;
    button->panel = PanelAt(panel);
    return AddButton(id, std::move(button));
}

bool CRTSScreenInterface::InitButtons() {
    constexpr const char* kMissing = "RTS Screen Interface: Initializing error. Button dynamic object not found";
    TRefPtr<CTexture> noAction;
    {
        // The pack choice lasts for this block, so it covers the texture load and nothing after
        // it.
        const CModelPackScope pack(kInterfacePack, -1);
        noAction = CTexture::GetTexture((GetTextureFolder() + "Boton_No_Action.dds").c_str(), 0);
    }
    // These buttons start disabled and show the no-action picture. If that picture did not load,
    // they keep the look of the model.
    for (int id = 0; id <= 15; ++id) {
        if (!CreateButton(id, PieceName("Boton_Izquierda", id).c_str(), kLeft, 0.01f, false, kMissing)) return false;
        if (noAction) GetButton(id)->SetTexture(noAction);
    }
    // These three steer the dial and barely move when pressed: their state is seen in the angle
    // the dial takes.
    for (int id = 23; id <= 25; ++id)
        if (!CreateButton(id, PieceName("Boton_Izquierda", id).c_str(), kLeft, 0.00001f, false, kMissing)) return false;
    if (!CreateButton(30, "Boton_Derecha030", kRight, 0.01f, true,
                      "RTS Screen Interface: Initializing error. Zoom dynamic object not found"))
        return false;
    return CreateButton(40, "Boton_Experto040", kRight, 0.01f, true,
                        "RTS Screen Interface: Initializing error. Expert Mode dynamic object not found");
}

SInterface_Panel_Tab* CRTSScreenInterface::CreateTab(int id) {
    auto tab = std::make_unique<SInterface_Panel_Tab>();
    // The pointer is kept before the move, and is returned only if AddButton took the tab; a
    // refused tab is already destroyed.
    SInterface_Panel_Tab* raw = tab.get();
    return AddButton(id, std::move(tab)) ? raw : nullptr;
}

// Both pieces are looked up before the tab is registered, so a missing one leaves no tab without a
// body. Tabs already made stay until the caller's failure path releases them.
bool CRTSScreenInterface::CreateTabs(int first, int last, const char* prefix, int panel, float travel,
                                     bool highlighted, const char* missingText, const char* missingHighlightText) {
    for (int id = first; id <= last; ++id) {
        CDynamicObject* piece = FindPiece(PieceName(prefix, id).c_str());
        if (!piece) {
            ZR_LOG(LOG_LEVEL_ERROR, kInitTabs, "%s", missingText);
            return false;
        }
        CDynamicObject* highlight = nullptr;
        if (highlighted) {
            char name[64];
            std::snprintf(name, sizeof(name), "%s_Rojo%03d", prefix, id);
            highlight = FindPiece(name);
            if (!highlight) {
                ZR_LOG(LOG_LEVEL_ERROR, kInitTabs, "%s", missingHighlightText);
                return false;
            }
        }
        SInterface_Panel_Tab* tab = CreateTab(id);
        if (!tab) return false;
        tab->BindPiece(piece);
        // Tabs slide along z, not y. A positive travel puts the pressed place above the released
        // one, a negative travel below it.
        tab->releasedCoordinate = tab->current.z;
        tab->pressedCoordinate = tab->current.z + travel;
        tab->panel = PanelAt(panel);
        tab->highlight = highlight;
        if (highlight) highlight->SetVisible(false);
        tab->SetToolTipLines(ToolTipLines(id));
    }
    return true;
}

// Only the centre tabs have a highlight piece, so the side calls can pass null for its error text:
// it is read just when highlighted is true.
bool CRTSScreenInterface::InitTabs() {
    return CreateTabs(236, 244, "Pestaña_Centro", kCentre, 0.02f, true,
                      "RTS Screen Interface: Initializing error. Center Tab dynamic object not found",
                      "RTS Screen Interface: Initializing error. Center Tab highLighted dynamic object not found") &&
           CreateTabs(16, 18, "Pestaña_Izquierda", kLeft, -0.012f, false,
                      "RTS Screen Interface: Initializing error. Left Tab dynamic object not found", nullptr) &&
           CreateTabs(31, 33, "Pestaña_Derecha", kRight, -0.012f, false,
                      "RTS Screen Interface: Initializing error. Right Tab dynamic object not found", nullptr);
}

std::uint8_t CRTSScreenInterface::TranslateButtonId(std::uint8_t id) { return static_cast<std::uint8_t>(FoldTwin(id)); }

SInterface_Panel_Button* CRTSScreenInterface::GetButton(int id) { return CZRBaseScreenInterface::GetButton(FoldTwin(id)); }

bool CRTSScreenInterface::HasButton(int id) const {
    return const_cast<CRTSScreenInterface*>(this)->GetButton(id) != nullptr;
}

const std::vector<std::string>* CRTSScreenInterface::GetToolTipLines() const {
    return const_cast<CRTSScreenInterface*>(this)->CZRBaseScreenInterface::GetToolTipLines();
}

void CRTSScreenInterface::SetButtonToolTipLines(int id, const std::vector<std::string>& lines) {
    // Looks up the registered id without folding, so a tab's second id finds nothing here.
    if (SInterface_Panel_Button* button = FindButton(id)) button->SetToolTipLines(lines);
}

// Shows either the highlight or the normal piece. Buttons that are no tabs, and tabs without a
// highlight, are left alone.
void CRTSScreenInterface::SetTabHighlight(int id, bool on) {
    auto* tab = dynamic_cast<SInterface_Panel_Tab*>(FindButton(id));
    if (!tab || !tab->highlight) return;
    tab->highlight->SetVisible(on);
    if (tab->piece) tab->piece->SetVisible(!on);
}

void CRTSScreenInterface::ProcessInput() {
    if (!IsInitialised()) return;
    CZRBaseScreenInterface::ProcessInput();
    // A hovered tab stays raised while the pointer is on it and sinks back when it leaves.
    const int h = GetHoveredId();
    // Centre ids are raised outright. A second id is first resolved to its tab, which must not
    // have passed its pressed z.
    bool raise = h >= 236 && h <= 244;
    if (!raise && IsTwin(h)) {
        auto* tab = dynamic_cast<SInterface_Panel_Tab*>(GetButton(h));
        raise = tab && tab->pressedCoordinate >= tab->current.z;
    }
    // Latch 0 lets UpdateButtons send the tab back once it is up. Pressing it again after the base
    // has run sets the target back, so a centre tab stays up while hovered and sinks when the
    // calls stop.
    if (raise) CZRBaseScreenInterface::PressButton(h, 0);
}

void CRTSScreenInterface::Render(std::uint32_t flags) {
    if (!IsInitialised()) return;
    CZRBaseScreenInterface::Render(flags);
    if (!m_compassGlass) return;
    // The glass over the minimap the panels just drew.
    BeginLens();
    m_compassGlass->SetVisible(true);
    m_compassGlass->RenderShadow(2);
    m_compassGlass->SetVisible(false);
    EndLens();
}
