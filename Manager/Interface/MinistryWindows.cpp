/*
 * Fills the external affairs, internal affairs and war ministry windows and carries out the war
 * ministry's commands. Each Show looks its elements up by name and passes over those that are
 * absent or of another type. External affairs revolves around one focused nation, kept at file
 * level with the arrow colours and the arrow shader until ministry::Reset, so the choice outlasts
 * the window. The war ministry displays the viewed faction but changes it only if the local player
 * plays it, and sends each change to the network when one is active.
 */
#include "Manager/Interface/MinistryWindows.h"

#include <cstdio>
#include <string>

#include "Comun/Texto.h"
#include "Engine/Render/Program.h"
#include "Engine/Render/Texture.h"
#include "Engine/Render/Video.h"
#include "Engine/Scene/ModelPackScope.h"
#include "Interface3D/CheckBox3D.h"
#include "Interface3D/Imagen3D.h"
#include "Interface3D/PulsableIcon.h"
#include "Interface3D/ScrollBar3D.h"
#include "Interface3D/Text3D.h"
#include "Interface3D/Window3D.h"
#include "Interface3D/WindowTextures.h"
#include "Manager/CampaignServices.h"
#include "Manager/Interface/IconLists.h"
#include "Manager/Interface/InterfaceManager.h"
#include "Manager/Interface/TreatyLists.h"
#include "Manager/MANFaction.h"
#include "Manager/MANFactionManager.h"
#include "Manager/MANTerritory.h"

namespace {

using uInterface::Component;
using uInterface::Window3D;

constexpr const char* kExternalWindow = "ExternalAffairsMinistry";
constexpr const char* kInternalWindow = "InternalAffairsMinistry";
constexpr const char* kWarWindow = "WarMinistry";
constexpr const char* kArrowFolder = "MAN\\Textures\\Interface\\Screen Interface\\Window\\";
constexpr int kNationNames = 13000;
constexpr int kTrustText = 10339;
constexpr int kAffinityText = 10340;
constexpr float kScrollShare = 0.97f;
constexpr float kTerritoryScrollShare = 0.7f;
constexpr std::uint32_t kNegativeAffinity = 0xFF0000C8u;
constexpr std::uint32_t kAffinity = 0xFF000000u;
// The arrow program reads its colours from c10..c16 and nothing below: its constant block starts
// at register 0 so that the colours land where the program names them.
constexpr int kArrowConstants = ministry::kFirstArrowRegister + CMANExternalAffairsWindow::kNationButtons;

// The nation in focus; -1 means none chosen yet, and the external window's Show then starts with
// the player's own.
int g_focus = -1;
// Kept between draws: a slot that ComputeArrowColours passes over retains its former colour.
ministry::ArrowColours g_colours{};
// Loaded at the first arrow drawing and held until Reset.
TRefPtr<CPixelShader> g_arrowShader;

CMANFactionManager* Factions() { return CMANFactionManager::IsCreated() ? CMANFactionManager::GetInstancePtr() : nullptr; }

int PlayerNation() {
    CMANFactionManager* factions = Factions();
    return factions ? factions->GetPlayerFactionIndex() : 0;
}

// A negative nation gives null without reaching the manager, so an unset focus of -1 can be passed
// in.
CMANFaction* FactionOf(int nation) {
    CMANFactionManager* factions = Factions();
    return factions && nation >= 0 ? factions->GetFaction(nation) : nullptr;
}

CMANFaction* ViewFaction() {
    CMANFactionManager* factions = Factions();
    return factions ? factions->GetFaction(factions->GetViewFactionIndex()) : nullptr;
}

// The viewed faction when the local player plays it: a spectator commands nothing.
CMANFaction* CommandedFaction() {
    CMANFaction* faction = ViewFaction();
    CMANFactionManager* factions = Factions();
    // A non-null faction implies that the manager exists, so factions needs no test of its own
    // here.
    return faction && faction == factions->GetPlayerFaction() ? faction : nullptr;
}

// Null when no network session is active; callers then make the change locally and send nothing.
ICampaignOrderNetwork* Network() {
    return CampaignServices::Network().IsActive() ? &CampaignServices::OrderNetwork() : nullptr;
}

std::string Text(int id) {
    const char* text = CTexto::GetInstancePtr()->GetText(id);
    return text ? text : "";
}

// The window must not be null here, unlike in Find; FillNames and FillTrustAndAffinity check it
// before calling.
void SetText(Window3D* window, const char* name, const std::string& text) {
    if (auto* line = dynamic_cast<uInterface::Text3D*>(window->FindComponent(name))) {
        line->SetTextId(-1);
        line->SetText(text.c_str());
        line->UpdateText();
    }
}

// Null covers a null window, an absent element and one of another type alike, so callers have a
// single pointer to test.
template <class T>
T* Find(Window3D* window, const char* name) {
    return window ? dynamic_cast<T*>(window->FindComponent(name)) : nullptr;
}

// A pulsable icon is released through its own method, and other components only when they are
// pressed. Null is accepted, because the cast of a null pointer gives null.
void ReleaseLook(Component* component) {
    if (auto* icon = dynamic_cast<uInterface::PulsableIcon*>(component)) icon->Release();
    else if (component && component->IsPressed()) component->SetPressed(false);
}

void ShowQueues(Window3D* window, const char* element, const CMANFaction* faction, bool units) {
    auto* queue = Find<uInterface::CGlobalQueue>(window, element);
    if (!queue) return;
    queue->SetQueues(units ? uInterface::CGlobalQueue::UnitQueuesOf(faction)
                           : uInterface::CGlobalQueue::BuildingQueuesOf(faction));
    queue->Invalidate();
}

// The button is released first, so it comes up again even for a spectator, for whom nothing is
// cleared.
void ClearQueues(Component* button, bool units) {
    ReleaseLook(button);
    CMANFaction* faction = CommandedFaction();
    if (!faction) return;
    for (C_MANTerritory* territory : faction->GetTerritories()) {
        if (!territory) continue;
        if (units)
            territory->CleanUnitConstructionList();
        else
            territory->CleanBuildingConstructionList();
        // The other side empties the same queue: the ministry clears territory by territory.
        if (ICampaignOrderNetwork* network = Network()) network->SendCleanConstructionList(territory->GetId(), units);
    }
    // If the window cannot be found it stays null, and ShowQueues then does nothing: the queues
    // are cleared either way.
    Window3D* window = MANInterfaceManager::IsCreated() ? MANInterfaceManager::GetInstancePtr()->FindWindow(kWarWindow) : nullptr;
    ShowQueues(window, units ? "MW_units" : "MW_buildings", faction, units);
}

void ToggleAutomatic(Component* component, int task) {
    auto* box = dynamic_cast<uInterface::CheckBox3D*>(component);
    CMANFaction* faction = CommandedFaction();
    if (!box || !faction) return;
    // The wanted state is the opposite of what the box shows, so this relies on the click not
    // having flipped the box already.
    const bool on = !box->IsChecked();
    // Any task other than kTaskUnits is handled as buildings.
    const bool units = task == CMANWarMinistryWindow::kTaskUnits;
    if (units) {
        if (on) faction->EnableAutomaticUnitConstruction();
        else faction->DisableAutomaticUnitConstruction();
    } else {
        if (on) faction->EnableAutomaticBuildingConstruction();
        else faction->DisableAutomaticBuildingConstruction();
    }
    if (ICampaignOrderNetwork* network = Network()) network->SendAutomaticTask(faction->GetNation(), task, on);
    // The box changes only here, after the faction has been switched, so a spectator's click
    // leaves it as it was.
    box->SetChecked(on);
}

}  // namespace

// ---- Arrow colours

namespace ministry {

// Writes one colour per slot from the focused faction's status towards the nation in that slot. An
// unknown focus returns early and leaves the whole array untouched, as an unlisted status does for
// its slot.
void ComputeArrowColours(int focus, int playerNation, ArrowColours& colours) {
    const CMANFaction* faction = FactionOf(focus);
    if (!faction) return;
    for (int slot = 0; slot < CMANExternalAffairsWindow::kNationButtons; ++slot) {
        const int other = CMANExternalAffairsWindow::RepresentedNation(slot, playerNation);
        // A nation has no relation with itself, so its own slot is not written.
        if (other == focus) continue;
        switch (faction->GetFactionStatus(other)) {
            case 0: colours[static_cast<std::size_t>(slot)] = {0.0f, 0.5f, 0.0f, 1.0f}; break;
            case 3: colours[static_cast<std::size_t>(slot)] = {0.5f, 0.0f, 0.0f, 1.0f}; break;
            case 1: colours[static_cast<std::size_t>(slot)] = {0.5f, 0.5f, 0.5f, 1.0f}; break;
            case 2: colours[static_cast<std::size_t>(slot)] = {0.0f, 0.5f, 0.5f, 1.0f}; break;
            default: break;
        }
    }
}

const ArrowColours& GetArrowColours() { return g_colours; }

// Nation 0 and the player's nation exchange pictures, and the rest keep their number. With player
// 3, focus 3 gives 0, focus 0 gives 3 and focus 5 stays 5; with player 0 nothing changes.
int ArrowPicture(int focus, int playerNation) {
    if (focus == playerNation) return 0;
    return focus == 0 ? playerNation : focus;
}

// After this the next Show focuses the player's nation again and the next arrow drawing reloads
// the shader.
void Reset() {
    g_focus = -1;
    g_colours = {};
    g_arrowShader = nullptr;
}

}  // namespace ministry

// ---- External affairs

void CMANExternalAffairsWindow::Show(Window3D* window) {
    // Windows of any other name are ignored, so the focus stays unset until this window is really
    // shown.
    if (!window || std::string(window->GetName()) != kExternalWindow) return;
    const int player = PlayerNation();
    if (g_focus < 0) g_focus = player;
    // Counting starts at 1: the button of slot 0 is never disabled here. The others are when their
    // nation is missing or no longer alive.
    for (int i = 1; i < kNationButtons; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "VorodanBut%03d", i);
        auto* button = Find<uInterface::PulsableIcon>(window, name);
        const CMANFaction* faction = FactionOf(RepresentedNation(i, player));
        if (button && (!faction || !faction->IsAlive())) button->Disable();
    }
    // SelectNation fills only the two lists. The arrows and the trust and affinity lines depend on
    // the focus too and need the two calls after it.
    SelectNation(g_focus);
    DrawRelationArrows(window, g_focus);
    FillTrustAndAffinity(window, g_focus);
}

void CMANExternalAffairsWindow::SelectNation(int nation) {
    // Stored before the window is looked up, so the choice holds even when the window is not open.
    g_focus = nation;
    Window3D* window =
        MANInterfaceManager::IsCreated() ? MANInterfaceManager::GetInstancePtr()->FindWindow(kExternalWindow) : nullptr;
    if (!window) return;
    auto* treatyScroll = Find<uInterface::ScrollBar3D>(window, "Scroll_diplomatic");
    if (treatyScroll) treatyScroll->Reset();
    if (auto* treaties = Find<uInterface::CExternalAgreementList>(window, "EA_diplomatic")) {
        treaties->Fill(PlayerNation(), nation);
        // The range follows the height of the list just filled, so it has to come after Fill: a
        // height of 10 gives 9.7.
        if (treatyScroll) treatyScroll->SetRange(kScrollShare * treaties->GetListHeight());
    }
    if (auto* neutrals = Find<uInterface::CExternalNeutralNationsList>(window, "ListaNacionesNeutrales")) {
        neutrals->Fill(nation);
        // The depth is taken relative to the window's at each fill, so the list follows a window
        // whose depth has changed.
        neutrals->SetDepth(window->GetDepth() - 2.0f);
        if (auto* scroll = Find<uInterface::ScrollBar3D>(window, "Scroll_neutrales"))
            scroll->SetRange(kScrollShare * neutrals->GetListHeight());
    }
}

int CMANExternalAffairsWindow::GetSelectedNation() { return g_focus; }

void CMANExternalAffairsWindow::FillNames(Window3D* window) {
    if (!window) return;
    const int player = PlayerNation();
    for (int slot = 0; slot < kNationButtons; ++slot) {
        char name[16];
        std::snprintf(name, sizeof name, "Nombre%02d", slot);
        // The nation names have consecutive text ids, so nation 4 reads id 13004.
        SetText(window, name, Text(kNationNames + RepresentedNation(slot, player)));
    }
}

// Trust is each nation's own factor, while affinity is the focused nation's attitude towards the
// nation in the slot. A factor of 0.75 is written as 75%, and a missing faction counts as 0 in
// either line.
void CMANExternalAffairsWindow::FillTrustAndAffinity(Window3D* window, int focus) {
    if (!window) return;
    const int player = PlayerNation();
    const CMANFaction* focused = FactionOf(focus);
    for (int slot = 0; slot < kNationButtons; ++slot) {
        const int nation = RepresentedNation(slot, player);
        const CMANFaction* faction = FactionOf(nation);
        char name[16], line[300];
        std::snprintf(name, sizeof name, "Confianza%02d", slot);
        std::snprintf(line, sizeof line, "%s: %.0f%%", Text(kTrustText).c_str(),
                      faction ? faction->GetDiplomacyFactor(false) * 100.0f : 0.0f);
        SetText(window, name, line);
        std::snprintf(name, sizeof name, "Afinidad%02d", slot);
        // The focused nation has no attitude towards itself; the empty line also wipes what an
        // earlier focus left there.
        if (nation == focus)
            line[0] = '\0';
        else
            std::snprintf(line, sizeof line, "%s: %d%%", Text(kAffinityText).c_str(),
                          focused ? focused->GetAttitudeTowards(nation) : 0);
        SetText(window, name, line);
    }
}

void CMANExternalAffairsWindow::DrawRelationArrows(Window3D* window, int focus) {
    const int player = PlayerNation();
    const int picture = ministry::ArrowPicture(focus, player);
    // The scope lasts until the function returns, so the texture is loaded while it is open.
    const CModelPackScope pack(MANInterfaceManager::kCampaignTexturePack, -1);
    // The colours must be computed before both uploads below, which read them from g_colours.
    ministry::ComputeArrowColours(focus, player, g_colours);
    // The video device receives the colours even if the arrow image is absent, since the test for
    // the image comes later.
    if (C_Video* video = C_Video::PeekInstance(); video && video->IsCreated())
        video->SetPixelShaderConstantF(ministry::kFirstArrowRegister, g_colours[0].data(), kNationButtons);
    auto* arrows = Find<uInterface::Imagen3D>(window, "FlechasMOEA");
    if (!arrows) return;
    char path[160];
    std::snprintf(path, sizeof path, "%sFlechasMOEA%d.dds", kArrowFolder, picture);
    const TRefPtr<CTexture> texture = uInterface::LoadInterfaceTexture(path);
    // Loaded once and reused. The block has to reach the last colour register: with colours in
    // c10..c16 it counts 17 registers, c0 to c16.
    if (!g_arrowShader) g_arrowShader = CPixelShader::Load(ministry::kArrowProgram, 0, kArrowConstants);
    if (g_arrowShader)
        g_arrowShader->SetConstants(g_colours[0].data(), ministry::kFirstArrowRegister, kNationButtons);
    arrows->SetMaterial(texture.Get(), g_arrowShader.Get());
    window->Invalidate();
}

// ---- Internal affairs

void CMANInternalAffairsWindow::Show(Window3D* window) {
    CMANFaction* faction = ViewFaction();
    if (!window || !faction) return;
    // Comes before the average affinity and the number of territories are read below.
    faction->RefreshTerritoryTotals();
    if (auto* affinity = Find<uInterface::Text3D>(window, "MIA_affinity")) {
        // Only a value below zero takes the negative colour; an average of exactly 0 keeps the
        // normal one.
        affinity->SetColour(faction->GetFactionData().averageAffinity < 0.0f ? kNegativeAffinity : kAffinity);
        affinity->Invalidate();
    }
    if (Component* list = window->FindComponent("MIA_listado")) {
        // Filling goes through the CCampaignList base, so any list derived from it can stand under
        // this name.
        if (auto* rows = dynamic_cast<uInterface::CCampaignList*>(list)) rows->Fill();
        list->Invalidate();
    }
    if (auto* scroll = Find<uInterface::ScrollBar3D>(window, "Scroll1"))
        scroll->SetRange(kTerritoryScrollShare * static_cast<float>(faction->GetTerritoryNumber()));
}

// ---- War ministry

void CMANWarMinistryWindow::Show(Window3D* window) {
    // Without a viewed faction the window is still updated, and both automatic boxes end up
    // unchecked.
    const CMANFaction* faction = ViewFaction();
    if (!window) return;
    ShowQueues(window, "MW_units", faction, true);
    ShowQueues(window, "MW_buildings", faction, false);
    // The box is set directly from the faction's state, without passing through ToggleAutomatic,
    // so showing the window sends no order.
    if (auto* box = Find<uInterface::CheckBox3D>(window, "MW_autounits")) box->SetChecked(faction && faction->GetAutoArmies());
    if (auto* box = Find<uInterface::CheckBox3D>(window, "MW_autobuildings"))
        box->SetChecked(faction && faction->GetAutoBuildings());
}

// These four handlers differ only in the side they pick, units or buildings; the check that the
// player commands the faction lies in the shared helpers.
void CMANWarMinistryWindow::ClearUnits(Component* button) { ClearQueues(button, true); }
void CMANWarMinistryWindow::ClearBuildings(Component* button) { ClearQueues(button, false); }
void CMANWarMinistryWindow::ToggleAutomaticUnits(Component* box) { ToggleAutomatic(box, kTaskUnits); }
void CMANWarMinistryWindow::ToggleAutomaticBuildings(Component* box) { ToggleAutomatic(box, kTaskBuildings); }
