/*
 * Turns whatever lies under the mouse into lines of text and shows them in a box beside it. Show
 * gets the lines from CollectText, logs them, hands them to the base class and lets the layout
 * decide whether the box is visible. A source reports both its lines and whether the mouse is over
 * it, so one that is hit but silent can still block what lies behind. The globe is asked last, and
 * only in the player's turn with no window open.
 */
#include "Manager/Interface/ToolTipManager.h"

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <locale>
#include <sstream>

#include "Comun/Texto.h"
#include "Config/Config.h"
#include "Engine/Render/Camera.h"
#include "Interface3D/FillQuad.h"
#include "Interface3D/Line.h"
#include "Interface3D/Text3D.h"
#include "Interface3D/UICamera.h"
#include "Interface3D/Window3D.h"
#include "Manager/CampaignServices.h"
#include "Manager/Interface/InterfaceManager.h"
#include "Manager/Interface/SpyActionsPanel.h"
#include "Manager/Interface/InterfaceServices.h"
#include "Manager/Interface/TurnReport.h"
#include "Manager/MANArmyManager.h"
#include "Manager/MANBuildingManager.h"
#include "Manager/MANFactionManager.h"
#include "Manager/MANGlobeTerritories.h"
#include "Manager/MANTerritory.h"
#include "Manager/Tables/TerritoryData.h"
#include "Manager/Turn.h"
#include "Services/Log.h"

namespace {

// A missing text table or a null text gives an empty string, so callers can join the result to
// other text without a test.
std::string Text(int id) {
    const CTexto* texts = CTexto::GetInstancePtr();
    const char* text = texts ? texts->GetText(id) : nullptr;
    return text ? text : "";
}

// Null before the interface manager exists; CollectText then passes over the sources that need it
// and can still reach the globe.
MANInterfaceManager* Manager() { return MANInterfaceManager::IsCreated() ? MANInterfaceManager::GetInstancePtr() : nullptr; }

// Without a turn object this counts as not the player's turn, which silences everything but an
// open window's tool-tip.
bool IsPlayerTurn() { return CMANTurn::IsCreated() && CMANTurn::GetInstance()->IsPlayerTurn(); }

// A line of the territory tool-tip, unless the list is full.
void AddBounded(std::vector<std::string>& lines, std::string line, std::size_t limit) {
    // A line over the limit is dropped silently, so the order in which GetTerritoryText adds its
    // lines is also their priority: with room for 3, the fourth is lost.
    if (lines.size() < limit) lines.push_back(std::move(line));
}

}  // namespace

CToolTipManager::CToolTipManager() : CZRBaseToolTipManager(kFace) {}

void CToolTipManager::ReadMouse(int* x, int* y, bool* leftPressed) const {
    const IMANInterfaceServices& input = MANInterfaceServices::Get();
    *x = input.GetMouseX();
    *y = input.GetMouseY();
    *leftPressed = input.IsLeftPressed();
}

// Returns true only with at least one line to show. A later source runs only while the list is
// empty, because the helpers for the panel, the bars and the turn button clear it on entry and
// would wipe an earlier answer.
bool CToolTipManager::CollectText(std::vector<std::string>& lines) {
    lines.clear();
    m_delayFactor = 1.0f;
    MANInterfaceManager* manager = Manager();
    const IMANInterfaceServices& input = MANInterfaceServices::Get();
    // An open window gives the whole answer: with no widget under the mouse, or one without text,
    // the result is false and nothing behind the window is asked.
    if (manager && manager->HasActiveWindow()) {
        if (uInterface::Component* widget = manager->GetActiveWindowPtr()->GetComponentAtPoint(input.GetMouseX(), input.GetMouseY())) {
            // A list writes the lines of the item under the pointer (a card's cost and turns, a
            // queued element's turns); any other widget has its text.
            std::vector<std::string> tip = widget->GetToolTipLines();
            if (tip.empty()) tip = widget->GetToolTip();
            lines.insert(lines.end(), tip.begin(), tip.end());
        }
        return !lines.empty();
    }
    if (!IsPlayerTurn()) return false;
    // The players panel and the turn report answer first once they are on the screen.
    if (manager && manager->GetMultiplayerPanel().GetToolTip(lines) && !lines.empty()) return true;
    // Records that a source was hit even if it wrote nothing. Silence with this flag set ends the
    // search, silence without it passes the question to the next source.
    bool over = false;
    if (manager && input.IsInterfaceEnabled() && manager->GetScreenInterface().IsInitialised()) {
        if (CMANTurnReport::IsCreated()) CMANTurnReport::GetInstance()->GetToolTip(lines);
        if (lines.empty()) {
            // The screen interface is queried under the flat camera. The scene camera has to be
            // back before the globe is asked, so no early return belongs between these calls.
            manager->UpdateFlatCamera();
            over = manager->GetScreenInterface().GetToolTipText(lines);
            manager->RestoreSceneCamera();
        }
    }
    if (lines.empty() && !over) over = GetSpyActionsText(lines);
    if (lines.empty() && !over) over = GetUnitsBarText(lines);
    if (lines.empty() && !over) over = GetBuildingsBarText(lines);
    if (lines.empty() && !over) over = GetTurnPassText(lines);
    // Over a part of the screen that has nothing to say, the globe behind it says nothing either.
    if (lines.empty() && !over && !CollectGlobeText(lines)) {
        m_visible = false;
        return false;
    }
    if (lines.empty()) m_visible = false;
    return !lines.empty();
}

// Things standing on the globe hide the territory beneath them. True always comes with lines here,
// so a territory that is found but silent counts as nothing.
bool CToolTipManager::CollectGlobeText(std::vector<std::string>& lines) {
    IMANGlobeInput& globe = CampaignServices::GlobeInput();
    T_Ray ray{};
    // Without a ray only the monument pick is skipped; the sources below do not use it.
    const bool haveRay = globe.GetMouseRay(ray);
    if (haveRay && CMANBuildingManager::IsCreated()) {
        const int kind = CMANBuildingManager::GetInstancePtr()->PickCapitalBuilding(globe.GetCameraPosition(), ray);
        // Only kinds from kStartBuildingKinds up to, but not including, kBuildingKinds are named
        // here; any other pick falls through to the armies.
        if (kind >= C_MANTerritory::kStartBuildingKinds && kind < C_MANTerritory::kBuildingKinds) {
            lines.push_back(Text(kMonumentNameBase + kind));
            return true;
        }
    }
    if (CMANArmyManager::IsCreated()) CMANArmyManager::GetInstancePtr()->GetArmyToolTip(lines);
    if (!lines.empty()) return true;
    const int site = globe.GetRawMaterialUnderCursor();
    if (site >= 0 && site < TF_MANTerritory::kRawMaterialCount) {
        lines.push_back(Text(kRawMaterialNameBase + site));
        lines.push_back(Text(kRawMaterialSiteText));
        return true;
    }
    return GetTerritoryText(lines) && !lines.empty();
}

// The text enters the list only when the panel reports a hit, so false leaves the list empty. The
// two bar helpers below follow the same pattern.
bool CToolTipManager::GetSpyActionsText(std::vector<std::string>& lines) {
    lines.clear();
    MANInterfaceManager* manager = Manager();
    CMANSpyActionsPanel* panel = manager ? manager->GetSpyActionsPanel() : nullptr;
    std::string text;
    if (!panel || !panel->GetToolTip(text)) return false;
    lines.push_back(text);
    return true;
}

bool CToolTipManager::GetUnitsBarText(std::vector<std::string>& lines) {
    lines.clear();
    MANInterfaceManager* manager = Manager();
    std::string text;
    if (!manager || !manager->GetUnitsBarToolTip(text)) return false;
    lines.push_back(text);
    return true;
}

bool CToolTipManager::GetBuildingsBarText(std::vector<std::string>& lines) {
    lines.clear();
    MANInterfaceManager* manager = Manager();
    std::string text;
    if (!manager || !manager->GetBuildingsBarToolTip(text)) return false;
    lines.push_back(text);
    return true;
}

// The manager writes straight into the list here, so true with an empty list is possible;
// CollectText then keeps the globe silent.
bool CToolTipManager::GetTurnPassText(std::vector<std::string>& lines) {
    lines.clear();
    MANInterfaceManager* manager = Manager();
    return manager && manager->GetTurnPassToolTip(lines);
}

// A negative player means no known player faction, so ownership is not compared and presence alone
// decides. Otherwise status 0 between owner and player opens the details as ownership does.
bool CToolTipManager::ShowsDetails(const C_MANTerritory& territory, int player) {
    if (player < 0) return territory.HasPlayerPresence();
    const int owner = territory.GetOwner();
    if (owner == player || territory.HasPlayerPresence()) return true;
    return CMANFactionManager::IsCreated() && CMANFactionManager::GetInstancePtr()->HasFactionStatus0(owner, player);
}

// The integer division cuts to whole hundreds first, so the figure is truncated, not rounded:
// 12345 gives 123 and "12.3", 1999 gives 19 and "1.9". The classic locale keeps the decimal point
// whatever the global locale is.
std::string CToolTipManager::FormatPopulation(int population) {
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out << std::fixed << std::setprecision(1) << static_cast<double>(population / 100) * 0.1;
    return out.str();
}

// True does not promise lines: a sea territory, or one without data, is found but says nothing, so
// the caller tests the list as well.
bool CToolTipManager::GetTerritoryText(std::vector<std::string>& lines) {
    lines.clear();
    m_delayFactor = 1.0f;
    if (!CMANGlobeTerritories::IsCreated()) return false;
    const CMANGlobeTerritories& table = *CMANGlobeTerritories::GetInstancePtr();
    C_MANTerritory* territory = table.GetTerritPtr(table.GetHoveredTerritory());
    if (!territory) return false;
    const TF_MANTerritory* data = territory->GetData();
    if (!data || territory->IsSeaTerritory()) return true;
    const std::size_t limit = static_cast<std::size_t>(GetLineCapacity());
    const CMANFactionManager* factions = CMANFactionManager::IsCreated() ? CMANFactionManager::GetInstancePtr() : nullptr;
    // With -1 both the relation lookup and the closing hint for the player's own territory are
    // skipped.
    const int player = factions ? factions->GetPlayerFactionIndex() : -1;
    const int owner = territory->GetOwner();
    const bool details = ShowsDetails(*territory, player);

    std::string name = Text(data->idTxtName);
    if (details) name += " ( " + FormatPopulation(territory->GetPopulation()) + " ) ";
    AddBounded(lines, std::move(name), limit);
    if (details && territory->IsCapitalTerritory()) AddBounded(lines, Text(kCapitalText), limit);

    std::string ownerLine = Text(kNationNameBase + owner);
    if (owner != player) {
        std::string relation;
        // The first status that holds names the relation, so the order matters if several are set:
        // 3 is tried before 2.
        if (factions && player >= 0) {
            if (factions->HasFactionStatus0(owner, player)) relation = Text(10790);
            else if (factions->HasFactionStatus1(owner, player)) relation = Text(10789);
            else if (factions->HasFactionStatus3(owner, player)) relation = Text(10788);
            else if (factions->HasFactionStatus2(owner, player)) relation = Text(10791);
        }
        ownerLine += " ( " + relation + " )";
    }
    AddBounded(lines, std::move(ownerLine), limit);

    if (details) {
        const int potential = static_cast<int>(territory->GetArmiesPotencial(true));
        AddBounded(lines, Text(kArmiesText) + ": " + std::to_string(potential), limit);
        // A territory in revolt or cut off pays nothing.
        const float income = territory->IsInsurrection() || territory->IsIsolated() ? 0.0f : territory->GetIncome();
        // The rate is a fraction shown as a whole percentage with the rest cut off: 0.25 gives 25.
        const int tax = static_cast<int>(territory->GetTaxRate() * 100.0f);
        AddBounded(lines,
                   Text(kIncomeText) + ": " + std::to_string(static_cast<int>(income)) + " ( " + Text(kTaxText) + ": " +
                       std::to_string(tax) + " % )",
                   limit);
        if (C_Config::GetInstancePtr()->USE_OF_AFFINITY)
            AddBounded(lines, Text(kAffinityText) + ": " + std::to_string(territory->GetOwnerAffinity()) + " %", limit);
    }

    // The header waits for the first material with a value of at least 1, so a territory without
    // any gets no heading.
    bool header = false;
    for (int k = 0; k < TF_MANTerritory::kRawMaterialCount; ++k) {
        if (data->rawMaterials[k] < 1) continue;
        if (!header) {
            AddBounded(lines, Text(kRawMaterialsHeader) + ":", limit);
            header = true;
        }
        AddBounded(lines, "- " + Text(kRawMaterialNameBase + k), limit);
    }
    // The leading line break is part of the entry, which therefore counts once against the limit.
    if (player >= 0 && owner == player) AddBounded(lines, "\n" + Text(kOwnTerritoryHint), limit);
    return true;
}

void CToolTipManager::Show() {
    std::vector<std::string> lines;
    if (!CollectText(lines) || lines.empty()) {
        m_visible = false;
        Hide();
        return;
    }
    m_visible = true;
    // What the player reads, once each time the box comes up: a run can tell one tool-tip from another.
    std::string joined;
    // The joined text has to be built before FillLines takes the list by move.
    for (const std::string& line : lines) joined += (joined.empty() ? "" : " / ") + line;
    ZR_LOG(LOG_LEVEL_NORMAL, "CToolTipManager::Show", "Tool-tip: %s", joined.c_str());
    FillLines(std::move(lines));
    const IMANInterfaceServices& input = MANInterfaceServices::Get();
    // The layout has the last word on visibility and replaces the value set above.
    m_visible = LayOutBox(input.GetMouseX(), input.GetMouseY(), kLineGap, kLinePadding);
}
