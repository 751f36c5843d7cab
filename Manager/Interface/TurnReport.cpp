/*
 * Turns the records of a turn into report pages and a column of clickable icons. The Add methods
 * only store; once StartPresentation has set the state, Update moves the records into their page
 * windows, queues one entry per page in m_pending and makes an icon from the front entry at a
 * fixed interval. Icons are owned by m_icons, while m_hovered and m_selected are plain pointers
 * into that list and must be cleared whenever an icon goes. Clicks reach the icons through a pick
 * ray, and only while no window is active.
 */
#include "Manager/Interface/TurnReport.h"

#include <cstdio>

#include "Comun/DataFile.h"
#include "Comun/Geometry.h"
#include "Engine/Render/Texture.h"
#include "Interface3D/Imagen3D.h"
#include "Interface3D/ScrollBar3D.h"
#include "Interface3D/Text3D.h"
#include "Interface3D/UICamera.h"
#include "Interface3D/Window3D.h"
#include "Manager/CampaignServices.h"
#include "Manager/Interface/CampaignCardWidgets.h"
#include "Manager/Interface/InterfaceManager.h"
#include "Manager/Interface/InterfaceServices.h"
#include "Manager/Interface/ReportWidgets.h"
#include "Services/Log.h"

namespace {

// Created by the first GetInstance and deleted by ReleaseInstance; IsCreated lets callers ask
// without creating it.
CMANTurnReport* g_report = nullptr;

// The horizontal anchor is a share of the screen width, the vertical one is in pixels: on a screen
// 1000 wide the point is (920, 100).
constexpr float kAnchorX = 0.92f;
constexpr int kAnchorY = 100;
constexpr int kTechNameTexts = 10069;
constexpr int kTechBodyTexts = 14300;
constexpr int kAdvisorReportOpened = 21009;
constexpr int kAdvisorUnitsReport = 21012;

IMANInterfaceServices& Services() { return MANInterfaceServices::Get(); }
std::uint32_t Now() { return Services().GetCampaignClockMs(); }
MANInterfaceManager* Manager() { return MANInterfaceManager::IsCreated() ? MANInterfaceManager::GetInstancePtr() : nullptr; }

uInterface::CReportList* ReportList(uInterface::Window3D* window, const char* name) {
    return window ? dynamic_cast<uInterface::CReportList*>(window->FindComponent(name)) : nullptr;
}

// A page without a scroll bar named Scroll1 is left as it is.
void SetScrollContent(uInterface::Window3D* window, float length) {
    if (auto* bar = dynamic_cast<uInterface::ScrollBar3D*>(window->FindComponent("Scroll1"))) bar->SetContentSize(length);
}

// The page window and its list, emptied; null (logged) when the page has no such list.
uInterface::CReportList* EmptyPage(const char* page, const char* list, uInterface::Window3D** window) {
    MANInterfaceManager* manager = Manager();
    *window = manager ? manager->GetWindow(page) : nullptr;
    uInterface::CReportList* rows = ReportList(*window, list);
    if (!rows) {
        ZR_LOG(LOG_LEVEL_NORMAL, "CMANTurnReport::Update", "report page \"%s\" without its list \"%s\"", page, list);
        return nullptr;
    }
    // The rows of an earlier report go first; otherwise the new ones would be added below them.
    rows->RemoveAllItems();
    return rows;
}

// The row is allocated by the caller and handed to the list as a plain pointer; nothing here keeps
// or deletes it afterwards.
template <class Row>
void Append(uInterface::CReportList* list, Row* row) {
    row->Build();
    list->AddItem(row);
}

}  // namespace

CMANTurnReport* CMANTurnReport::GetInstance() {
    if (!g_report) g_report = new CMANTurnReport();
    return g_report;
}

bool CMANTurnReport::IsCreated() { return g_report != nullptr; }

void CMANTurnReport::ReleaseInstance() {
    delete g_report;
    g_report = nullptr;
}

float CMANTurnReport::ColumnStartFor(int width, int height) {
    // At 4:3 the divisor is 1 and the column starts at -3.2; at 1920 x 1080 it is 1.333 and the
    // start becomes -2.4. A height of zero counts as 4:3.
    const float aspect = height > 0 ? static_cast<float>(width) / static_cast<float>(height) : 4.0f / 3.0f;
    return kColumnStart / (aspect * 0.75f);
}

CMANTurnReport::CMANTurnReport() {
    int width = 0, height = 0;
    uInterface::ScreenSize(width, height);
    m_columnStart = ColumnStartFor(width, height);
    m_nextOffset = m_columnStart;
    // Starting the clock here means the first icon waits a full interval if the presentation
    // begins right after creation.
    m_lastIconTime = Now();
}

// Defined here and not in the header, where CEventIcon is only declared: destroying the unique_ptr
// list needs the complete type.
CMANTurnReport::~CMANTurnReport() = default;

const char* CMANTurnReport::PageOf(int kind) {
    // The index is the EntryKind value, so a new kind needs its name at the same position. This is
    // not the order in which the pages are presented.
    static constexpr const char* kPages[] = {"",           "EndTurn",   "UnitConstructionOK", "BuildingConstructionOK",
                                             "Population", "ConquestOK", "NewTech",           "SpyNews"};
    return kind >= kEndTurn && kind <= kEspionage ? kPages[kind] : "";
}

bool CMANTurnReport::HasRecords() const {
    return !m_units.empty() || !m_buildings.empty() || !m_gains.empty() || !m_technologies.empty() ||
           !m_population.empty() || !m_espionage.empty();
}

// ---- Per frame

void CMANTurnReport::Update() {
    // Input comes before the presentation, so an icon created in this frame can be hovered or
    // clicked from the next one on. Icons set falling by a removal already move in the update
    // below.
    InputStep();
    if (m_state == kStatePresenting) PresentationStep();
    for (const auto& icon : m_icons) icon->Update();
}

void CMANTurnReport::Render() {
    for (const auto& icon : m_icons) icon->Render();
}

void CMANTurnReport::GetToolTip(std::vector<std::string>& lines) const {
    lines.clear();
    // m_hovered is the result of the last InputStep that got as far as testing the icons; removing
    // icons clears it, so it does not outlive its icon.
    if (m_hovered) lines.push_back(m_hovered->GetToolTipText());
}

void CMANTurnReport::PresentationStep() {
    // Runs on each presenting frame, so records added in the middle of a presentation still get
    // their page and icon. Their entries go ahead of those already waiting.
    FlushRecords();
    if (m_pending.empty()) {
        m_state = kStateIdle;
        // Cleared only when the queue has run dry, so that the next StartPresentation gets an
        // end-of-turn entry again.
        m_endTurnAdded = false;
        return;
    }
    const std::uint32_t now = Now();
    // The unsigned difference stays right when the clock wraps past its 32-bit limit. With three
    // entries queued, icons come at least 1000 ms apart, and the state turns idle on the frame
    // after the last.
    if (now - m_lastIconTime < kIconIntervalMs) return;
    m_lastIconTime = now;
    CreateIcon(m_pending.front());
    m_pending.pop_front();
}

void CMANTurnReport::CreateIcon(const CMANAlert& entry) {
    const uInterface::TReportEntry copy{entry.kind, entry.text, entry.title, entry.param1, entry.param2};
    // The icon gets the current offset as its place in the column and then raises it by its own
    // height: from -3.2, an icon 0.5 high sends the next one to -2.7.
    auto icon = std::make_unique<uInterface::CEventIcon>(copy, m_nextOffset, 1.0f, 1.0f);
    icon->SetPosition2D(0.0f, 0.0f);
    m_nextOffset += icon->GetHeight();
    int width = 0, height = 0;
    uInterface::ScreenSize(width, height);
    // The anchor near the top right corner: the icon falls from there to its place.
    T_Ray ray{};
    // If the pick ray fails or misses the icon's plane, the icon keeps the position set above and
    // is still added to the column.
    vector3<float> at;
    if (uInterface::PickRay(static_cast<int>(kAnchorX * static_cast<float>(width)), kAnchorY, &ray) &&
        IntersectRayPlane(ray, icon->GetPlane(), &at))
        icon->SetPosition3D(at.x, at.y, at.z);
    m_icons.push_back(std::move(icon));
    ZR_LOG(LOG_LEVEL_NORMAL, "CMANTurnReport::CreateIcon", "Turn report icon of kind %d shown", entry.kind);
}

// Each push goes to the front: the pages end up in the order EndTurn, units, buildings, conquests,
// technology, population, espionage, then the alerts as they came.
void CMANTurnReport::FlushRecords() {
    auto push = [this](int kind) {
        CMANAlert entry;
        entry.kind = kind;
        entry.text.clear();
        m_pending.push_front(entry);
    };
    // The comma runs the fill before the push. Each fill empties its records even when the page is
    // missing; if they stayed, every frame would queue the entry again and the presentation would
    // never end.
    if (!m_espionage.empty()) FillEspionagePage(), push(kEspionage);
    if (!m_population.empty()) FillTerritoryPage("Population", "affinities", m_population, false), push(kPopulation);
    if (!m_technologies.empty()) FillTechnologyPage(), push(kTechnology);
    if (!m_gains.empty()) FillTerritoryPage("ConquestOK", "territories", m_gains, true), push(kConquests);
    if (!m_buildings.empty()) FillBuildingsPage(), push(kBuildings);
    if (!m_units.empty()) FillUnitsPage(), push(kUnits);
    // Pushed last and therefore shown first. The flag limits it to one per presentation: without
    // it the queue would be refilled on each frame and never become empty.
    if (!m_endTurnAdded) {
        push(kEndTurn);
        m_endTurnAdded = true;
    }
}

// ---- Pages

void CMANTurnReport::FillUnitsPage() {
    uInterface::Window3D* window = nullptr;
    if (uInterface::CReportList* list = EmptyPage("UnitConstructionOK", "ConstructedUnits", &window)) {
        for (const auto& [unit, territory] : m_units) Append(list, new uInterface::CUnitConstructedInfo(list, unit, territory));
        SetScrollContent(window, list->GetContentHeight());
    }
    m_units.clear();
}

void CMANTurnReport::FillBuildingsPage() {
    uInterface::Window3D* window = nullptr;
    if (uInterface::CReportList* list = EmptyPage("BuildingConstructionOK", "ConstructedBuildings", &window)) {
        for (const auto& [kind, territory] : m_buildings)
            Append(list, new uInterface::CBuildingConstructedInfo(list, kind, territory));
        SetScrollContent(window, list->GetContentHeight());
    }
    m_buildings.clear();
}

// Serves two pages with the same record type; the flag chooses which row class is built.
void CMANTurnReport::FillTerritoryPage(const char* page, const char* listName, std::vector<TTerritoryText>& records,
                                       bool conquests) {
    uInterface::Window3D* window = nullptr;
    if (uInterface::CReportList* list = EmptyPage(page, listName, &window)) {
        for (const TTerritoryText& record : records) {
            if (conquests) Append(list, new uInterface::CConquestTerritoryInfo(list, record.territoryId, record.text));
            else Append(list, new uInterface::CPopulationInfo(list, record.territoryId, record.text));
        }
        SetScrollContent(window, list->GetContentHeight());
    }
    records.clear();
}

void CMANTurnReport::FillEspionagePage() {
    uInterface::Window3D* window = nullptr;
    if (uInterface::CReportList* list = EmptyPage("SpyNews", "spyActions", &window)) {
        for (const TEspionageResult& record : m_espionage)
            Append(list, new uInterface::CEspionageInfo(list, record.territoryId, record.text, record.spyArmyId, 0));
        // The scroll length is half as long again as the rows: content 200 high gives 300.
        SetScrollContent(window, list->GetContentHeight() * 1.5f);
    }
    m_espionage.clear();
}

void CMANTurnReport::FillTechnologyPage() {
    // front() needs at least one element, which FlushRecords checks before calling. The value is
    // copied out because the list is cleared next.
    const int technology = m_technologies.front();
    // Only the turn's first technology has its page.
    m_technologies.clear();
    MANInterfaceManager* manager = Manager();
    uInterface::Window3D* window = manager ? manager->GetWindow("NewTech") : nullptr;
    if (!window) {
        ZR_LOG(LOG_LEVEL_NORMAL, "CMANTurnReport::Update", "no report page \"NewTech\"");
        return;
    }
    if (auto* name = dynamic_cast<uInterface::Text3D*>(window->FindComponent("NT_techName")))
        name->SetTextId(kTechNameTexts + technology);
    if (auto* picture = dynamic_cast<uInterface::Imagen3D*>(window->FindComponent("Imagen.dds"))) {
        char texture[32];
        // Technology 7 gives the picture Tech_0007, the name text 10076 and the body text 14307.
        std::snprintf(texture, sizeof texture, "Tech_0%03d", technology);
        CDataFile& textures = CTexture::GetDataFile();
        // The pack is selected only if no data file is open, and closed again only if it was
        // opened here, so a file opened by other code stays open.
        const bool opened = !textures.IsOpen() && textures.SelectPack(MANInterfaceManager::kCampaignTexturePack);
        picture->LoadImage(texture);
        if (opened) textures.CloseIfOpen();
    }
    if (auto* box = dynamic_cast<uInterface::Text3D*>(window->FindComponent("textbox"))) {
        box->SetTextId(kTechBodyTexts + technology);
        // The bar is looked for among the parents of the text box, and the nearest one takes the
        // length of the text.
        for (uInterface::Component* c = box->GetParent(); c; c = c->GetParent()) {
            if (auto* bar = dynamic_cast<uInterface::ScrollBar3D*>(c)) {
                bar->SetContentSize(box->GetLineHeight());
                break;
            }
        }
    }
    // Sounds when the page is filled, which is before its icon appears, and not when the player
    // opens it.
    CampaignServices::Sound().Play2DSound(kNewTechSound, 1.0f);
}

// ---- Input

void CMANTurnReport::InputStep() {
    MANInterfaceManager* manager = Manager();
    // While a window is active its clicks must not reach the icons behind it. Hover and selection
    // stay as they were, so the window's buttons can still act on the selected icon.
    if (manager && manager->HasActiveWindow()) return;
    IMANInterfaceServices& input = Services();
    T_Ray ray{};
    if (!uInterface::PickRay(input.GetMouseX(), input.GetMouseY(), &ray)) return;
    m_hovered = nullptr;
    // The loop does not stop at the first hit: where icons overlap, the one added last wins.
    for (const auto& icon : m_icons)
        if (icon->HitTest(ray)) m_hovered = icon.get();
    // A right click drops the selection even when it hits no icon. The hover pointer is cleared
    // too, since RemoveIcon has destroyed what it pointed to.
    if (input.IsRightReleased()) {
        if (m_hovered) RemoveIcon(m_hovered);
        m_hovered = nullptr;
        m_selected = nullptr;
        return;
    }
    if (input.IsLeftPressed() && m_hovered) OpenEntry(m_hovered);
}

void CMANTurnReport::OpenEntry(uInterface::CEventIcon* icon) {
    MANInterfaceManager* manager = MANInterfaceManager::GetInstancePtr();
    const int kind = icon->GetKind();
    const bool page = kind >= kEndTurn && kind <= kEspionage;
    if (page) manager->VisualizeWindow(PageOf(kind), true);
    else manager->ShowCommonNewWindow(icon->GetEntry().text);
    // Remembered for the buttons of the window just opened: they end in FlagSelectedIconSeen or
    // RemoveSelectedIcon, which take no icon and work on this one.
    m_selected = icon;
    icon->SetSeen();
    if (!page || !CAdvisorManager::IsCreated()) return;
    if (CAdvisor* advisor = CAdvisorManager::GetInstance().GetAdvisor(0)) {
        // Opening a report page blocks this advisor message; the units page blocks a second one
        // besides. Alerts have already returned above.
        advisor->GetQueue().BlockMessage(kAdvisorReportOpened);
        if (kind == kUnits) advisor->GetQueue().BlockMessage(kAdvisorUnitsReport);
    }
}

void CMANTurnReport::RemoveIcon(uInterface::CEventIcon* icon) {
    auto it = m_icons.begin();
    while (it != m_icons.end() && it->get() != icon) ++it;
    if (it == m_icons.end()) return;
    // The icons behind the removed one must be set falling before the erase, which makes the
    // iterator invalid.
    for (auto after = std::next(it); after != m_icons.end(); ++after) (*after)->StartFall();
    m_icons.erase(it);
    // Three icons 0.5 high from -3.2 put the next offset at -1.7; with one removed it is -2.2. An
    // empty column goes back to its start, leaving no rounding remainder.
    m_nextOffset = m_icons.empty() ? m_columnStart : m_nextOffset - m_icons.back()->GetHeight();
    m_hovered = nullptr;
    m_selected = nullptr;
}

void CMANTurnReport::FlagSelectedIconSeen() {
    if (!m_selected) return;
    m_selected->SetSeen();
    // A later discard button of another window must not throw this icon away.
    m_selected = nullptr;
}

void CMANTurnReport::RemoveSelectedIcon() {
    if (m_selected) RemoveIcon(m_selected);
}

// Entries still waiting in m_pending are not touched, nor is the presentation state.
void CMANTurnReport::ClearIcons() {
    m_icons.clear();
    m_hovered = nullptr;
    m_selected = nullptr;
    m_nextOffset = m_columnStart;
}

// Drops the records and the icons but keeps the queued entries; Release empties that queue as
// well.
void CMANTurnReport::Reset() {
    m_units.clear();
    m_buildings.clear();
    m_gains.clear();
    m_technologies.clear();
    m_population.clear();
    m_espionage.clear();
    ClearIcons();
}

void CMANTurnReport::Release() {
    ClearIcons();
    Reset();
    m_pending.clear();
    m_pending.shrink_to_fit();
}
