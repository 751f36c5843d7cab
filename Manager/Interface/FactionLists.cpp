/*
 * Builds the rows of the campaign's territory, army and character lists and answers the mouse over
 * them. A fill runs BeginFill, then PlaceRow, SetData and EndRow for each row, then EndFill; the
 * order matters because a row lays out its parts from the position PlaceRow gave it, and its
 * height is known only after SetData. The hit test leaves the row under the mouse in m_hovered,
 * which the click handlers read to find their territory or army. Rows and lists hold plain
 * pointers to their child components, so these are dropped whenever the children are cleared or
 * forgotten.
 */
#include "Manager/Interface/FactionLists.h"

#include <algorithm>
#include <cstdio>

#include "Comun/Texto.h"
#include "Interface3D/FillQuad.h"
#include "Interface3D/Imagen3D.h"
#include "Interface3D/Text3D.h"
#include "Interface3D/UICamera.h"
#include "Interface3D/WindowTextures.h"
#include "Manager/Interface/InterfaceManager.h"
#include "Manager/Interface/ListRowParts.h"
#include "Manager/MANArmy.h"
#include "Manager/MANArmyManager.h"
#include "Manager/MANFaction.h"
#include "Manager/MANGlobeTerritories.h"
#include "Manager/MANTerritory.h"
#include "Manager/MANUnit.h"
#include "Manager/Tables/TerritoryData.h"

namespace uInterface {

namespace {

constexpr const char* kFace = "Arial";
constexpr std::int32_t kTextSize = 1;
constexpr std::uint32_t kNameColour = 0x181880u;
constexpr std::uint32_t kNumberColour = 0u;
constexpr std::uint32_t kNegativeAffinityColour = 0x0000C8u;
// Text id whose first character separates the thousands in FormatWithThousands.
constexpr int kSeparatorText = 98;
constexpr int kTerritoryNameBase = 99;
constexpr int kHeroNameBase = 1900;
constexpr const char* kGameInterfaceFolder = "MAN\\Textures\\Interface\\Game Interface\\";
constexpr const char* kTerritoryDetails = "TerritoryDetails";
// Every row of icons is this tall; a territory row is never lower, so rows never overlap.
constexpr float kIconLine = 0.65f;
// Lowest height of a general data row, which holds one line of figures and so may be lower than
// the icon rows; a taller raw materials list stretches it.
constexpr float kMinGeneralDataRow = 0.4f;
constexpr float kIconSize = 0.6f;
constexpr float kRankSize = 0.35f;
constexpr float kStatusIconSize = 0.4f;
constexpr int kGeneralType = 11;
constexpr int kSpyType = 38;

// A null text becomes an empty string, since a std::string must not be built from a null pointer.
std::string TextOf(int id) {
    const char* text = CTexto::GetInstancePtr()->GetText(id);
    return text ? text : "";
}

// The name text the world gives the territory; id + 99 for a record that names none.
std::string TerritoryNameOf(const C_MANTerritory& territory) {
    // Only a missing record or a negative idTxtName falls back to the id: territory 5 then takes
    // text 104. An idTxtName of 0 counts as a name.
    const TF_MANTerritory* data = territory.GetData();
    return TextOf(data && data->idTxtName >= 0 ? data->idTxtName : territory.GetId() + kTerritoryNameBase);
}

// Works from an id alone, for armies that know only where they stand. When the globe or the
// territory is not there, the name still comes from the id: 12 gives text 111.
std::string TerritoryName(int territoryId) {
    const C_MANTerritory* territory =
        CMANGlobeTerritories::IsCreated() ? CMANGlobeTerritories::GetInstancePtr()->GetTerritPtr(territoryId) : nullptr;
    return territory ? TerritoryNameOf(*territory) : TextOf(territoryId + kTerritoryNameBase);
}

std::string Printed(const char* format, double value) {
    // snprintf cuts a text that would not fit into the 64 characters, so a long figure is
    // shortened and never overruns the buffer.
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

std::string Printed(const char* format, int value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// The nation part of the rank badges, for the playable nations 0..6; empty for others.
std::string RankNation(int nation) {
    static constexpr const char* kNations[] = {"GER", "JP", "ITA", "USA", "UK", "CCCP", "FR"};
    // The range check guards the array. For a nation outside 0..6 the badge file name is left with
    // no nation part, as in "Rango_01.dds".
    return nation >= 0 && nation < 7 ? kNations[nation] : "";
}

// The army's rank: the mean of its units' whole hundreds of experience, 0..5.
int ArmyLevel(const CMANArmy& army) { return std::clamp(army.GetAverageLevel(), 0, 5); }

// The unit that stands for the army: its leader, else its first unit.
const CMANBaseUnit* DisplayUnit(const CMANArmy& army) {
    // May return null, for an army without units or with an empty first slot, so callers test the
    // result before they use it.
    if (const CMANBaseUnit* leader = army.GetLeaderUnit()) return leader;
    return army.GetUnits().empty() ? nullptr : army.GetUnits().front().get();
}

// A picture of the interface folders on a quad named for its place in the row.
Imagen3D* AddPicture(Composed* row, const char* name, const std::string& path, float size) {
    auto* picture = new Imagen3D(row, name, 1.0f, 1.0f);
    picture->ShowTexture(LoadInterfaceTexture(path));
    picture->SetScale(size, size);
    return picture;
}

// n rank badges of the nation, spread over 0.75 from x and zig-zagging when more than two.
void AddRankIcons(Composed* row, std::vector<Imagen3D*>& icons, int n, int nation, float x, float y) {
    const std::string base = std::string(kGameInterfaceFolder) + "Rango_" + RankNation(nation);
    for (int i = 0; i < n; ++i) {
        // The first three badges use the "01" picture and the later ones the "02" picture, so a
        // rank of 5 shows three of one and two of the other.
        Imagen3D* icon = AddPicture(row, "IconoRango", base + (i < 3 ? "01.dds" : "02.dds"), kRankSize);
        // Dividing by n + 1 leaves the same space before the first badge as after the last. For n
        // = 3 the offsets are 0.1875, 0.375 and 0.5625, and badges 0 and 2 are raised by 0.2. With
        // n = 0 the loop does not run and no badge is made.
        const float ix = x + static_cast<float>(i + 1) * 0.75f / static_cast<float>(n + 1);
        const float iy = n > 2 && i % 2 == 0 ? y + 0.2f : y;
        icon->SetPosition2D(ix, iy);
        icons.push_back(icon);
    }
}

// Unit icons from (x, y), perLine to a line 0.65 apart; the number of lines.
int AddUnitIcons(Composed* row, std::vector<Component*>& icons, const CMANArmy& army, float x, float y, int perLine) {
    float ix = x, iy = y;
    int inLine = 0, lines = 0;
    for (const auto& unit : army.GetUnits()) {
        // Empty slots take no place in the line, and icons stop at the army's maximum number of
        // units.
        if (!unit || static_cast<int>(icons.size()) >= CMANArmy::kMaxUnits) continue;
        // The line breaks only when a further unit needs a place. With 8 to a line, 8 units stay
        // on one line and the ninth opens the second, so no empty line is counted in the row's
        // height.
        if (inLine == perLine) {
            ix = x;
            iy -= kIconLine;
            inLine = 0;
        }
        if (inLine == 0) ++lines;
        Component* icon =
            listrowparts::CreateArmyIcon(row, "IconoUnidad", unit->GetUnitId(), army.GetIdArmy(), kIconSize, kIconSize);
        icon->SetPosition2D(ix, iy);
        // The step uses the icon's own width, so icons of different widths follow each other
        // without overlapping.
        ix += icon->GetWidth() + CCampaignFactionList::kRowGap;
        ++inLine;
        icons.push_back(icon);
    }
    return lines;
}

// A part that was not made counts as 0, so it drops out of the maximum that sets the row's height.
float HeightOf(const Component* component) { return component ? component->GetHeight() : 0.0f; }

}  // namespace

std::string FormatWithThousands(long long value) {
    const bool negative = value < 0;
    // The sign is taken off first and put back at the end. Left in, "-123456" would also get a
    // separator right after the minus.
    std::string digits = std::to_string(negative ? -value : value);
    const std::string separatorText = TextOf(kSeparatorText);
    if (!separatorText.empty()) {
        // Separators go in from the right, so an insertion never shifts a place still to come.
        // With a comma, 1234567 becomes "1234,567" at position 4 and "1,234,567" at position 1.
        // Numbers of up to three digits start at 0 or below and stay as they are.
        for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3)
            digits.insert(static_cast<std::size_t>(at), 1, separatorText.front());
    }
    return negative ? "-" + digits : digits;
}

// ---- CFactionListRow

CFactionListRow::CFactionListRow(Composed* parent, const char* name) : Composed(parent) { SetName(name); }

CFactionListRow::~CFactionListRow() { m_band = nullptr; }

// The band pointer is dropped before the children are deleted, so it never refers to a deleted
// quad. Until CreateBand runs again the row has no band and cannot be hit.
void CFactionListRow::ClearItems() {
    m_band = nullptr;
    m_bandTexture.clear();
    DeleteChildren();
}

// Without this the row would go on using a band that is being taken away; with m_band null, the
// hit test and the bounding box skip it.
void CFactionListRow::ForgetComponent(Component* component) {
    if (component == m_band) m_band = nullptr;
    Composed::ForgetComponent(component);
}

// The band gets its size, place and final texture later, in SetBandParity, because the row's
// height is not known yet.
void CFactionListRow::CreateBand() { m_band = new Imagen3D(this, kLightBand, 1.0f, 1.0f); }

// Needs the final m_height, since the band is stretched to it, and is therefore called from EndRow
// after the row has its data. Parity 1 gives the light band and any other value the dark one, so
// the first row of a list is dark.
void CFactionListRow::SetBandParity(int parity) {
    if (!m_band) return;
    m_bandTexture = parity == 1 ? kLightBand : kDarkBand;
    m_band->ShowTexture(LoadInterfaceTexture(std::string(kWindowTextureFolder) + m_bandTexture + ".dds"));
    m_band->SetScale(m_height, kBandWidth);
    m_band->SetDepth(m_depth + 0.5f);
    m_band->SetPosition2D(m_position2D.x, m_position2D.y);
    m_band->Update();
}

Text3D* CFactionListRow::AddText(const char* name, const std::string& text, std::uint32_t colour,
                                 std::int32_t justification, float x, float y) {
    auto* line = new Text3D(this, name, text.c_str(), kTextSize, colour, justification, false, kFace);
    line->SetPosition2D(x, y);
    return line;
}

Text3D* CFactionListRow::AddNameText(const char* name, const std::string& text, float x, float y) {
    return AddText(name, text, kNameColour, TEXT_JUSTIFY_LEFT, x, y);
}

// Right-justified, so x is where the number ends and figures of different lengths line up in their
// column.
Text3D* CFactionListRow::AddNumberText(const char* name, const std::string& text, float x, float y) {
    return AddText(name, text, kNumberColour, TEXT_JUSTIFY_RIGHT, x, y);
}

// Must come after the last text or icon has been added: a child made later would miss both the
// depth and the update.
void CFactionListRow::SettleChildren() {
    Composed::SetDepth(m_depth + 0.5f);
    // Icons place their quads on update: picked before the first frame, they must stand already.
    for (Component* child : m_children) child->Update();
}

// The band covers the whole row, so a plain row is hit anywhere on it and not just on its texts
// and icons. The box is refreshed first because the band may have moved since the last test.
bool CFactionListRow::HitTest(const T_Ray& ray) {
    if (!m_band) return false;
    m_band->UpdateBoundingBox();
    return m_band->HitTest(ray);
}

// The row takes its bounds from the band alone, so texts or icons reaching past it do not enlarge
// them.
void CFactionListRow::UpdateBoundingBox() {
    if (!m_band) return;
    m_band->UpdateBoundingBox();
    m_bounds = m_band->GetBoundingBox();
}

// ---- Territory rows

void CFactionListRow::BuildIconsAndQueue(C_MANTerritory* territory, const RowPart& icons, const RowPart& queue) {
    // Shared by the army and building rows, which differ only in the name, the x offset and the
    // maker function of their two parts.
    SetRelativePosition(0.0f, 0.0f);
    CreateBand();
    // Set before the early return, so that a row without a territory still has a height for its
    // band and for the next row's place.
    m_height = kIconLine;
    if (!territory) return;
    const float x = m_position2D.x, y = m_position2D.y;
    AddNameText("LOT_territName", TerritoryNameOf(*territory), x + 0.2f, y - 0.225f);
    Component* left = icons.make(this, icons.name, *territory, x + icons.x, y - 0.025f, 0.6f);
    Component* right = queue.make(this, queue.name, *territory, x + queue.x, y - 0.025f, 0.6f);
    // The row grows with the taller of its two parts: heights of 1.3 and 0.65 give 1.3, and two
    // missing parts leave 0.65.
    m_height = std::max({HeightOf(left), HeightOf(right), kIconLine});
    SettleChildren();
}

CListOfTerritsArmies_Element::CListOfTerritsArmies_Element(Composed* parent)
    : CFactionListRow(parent, "ListOfTerrits_Armies_Element") {}

void CListOfTerritsArmies_Element::ClearItems() {
    CFactionListRow::ClearItems();
    m_territory = nullptr;
}

void CListOfTerritsArmies_Element::SetData(C_MANTerritory* territory) {
    // Clearing comes first because it resets m_territory; done after the assignment, it would lose
    // the new territory.
    ClearItems();
    m_territory = territory;
    BuildIconsAndQueue(territory, {"LOT_milistaun", 4.125f, &listrowparts::CreateTerritoryArmyIcons},
                       {"LOT_UC_milistauni", 9.675f, &listrowparts::CreateUnitQueue});
}

CListOfTerritsBuildings_Element::CListOfTerritsBuildings_Element(Composed* parent)
    : CFactionListRow(parent, "ListOfTerrits_Buildings_Element") {}

void CListOfTerritsBuildings_Element::ClearItems() {
    CFactionListRow::ClearItems();
    m_territory = nullptr;
}

void CListOfTerritsBuildings_Element::SetData(C_MANTerritory* territory) {
    ClearItems();
    m_territory = territory;
    BuildIconsAndQueue(territory, {"LOT_milistaed", 4.3f, &listrowparts::CreateTerritoryBuildingIcons},
                       {"LOT_UC_milistaed", 9.9f, &listrowparts::CreateBuildingQueue});
}

CListOfTerritsGD_Element::CListOfTerritsGD_Element(Composed* parent)
    : CFactionListRow(parent, "ListOfTerrits_GD_Element") {}

void CListOfTerritsGD_Element::ClearItems() {
    CFactionListRow::ClearItems();
    m_territory = nullptr;
}

// The x offsets below are the columns of the list, counted from the row's left edge. Each figure
// has its fixed place, whatever the length of its neighbours.
void CListOfTerritsGD_Element::SetData(C_MANTerritory* territory) {
    ClearItems();
    m_territory = territory;
    CreateBand();
    m_height = kMinGeneralDataRow;
    if (!territory) return;
    const float x = m_position2D.x, y = m_position2D.y;
    const float line = y - 0.09f;
    AddNameText("LOT_territName", TerritoryNameOf(*territory), x + 0.2f, line);
    // The population is widened to 64 bits before it is multiplied by 1000, so large figures do
    // not overflow an int. A stored 3200 is printed as 3200000 with its separators.
    AddNumberText("LOT_population", FormatWithThousands(static_cast<long long>(territory->GetPopulation()) * 1000),
                  x + 5.5f, line);
    const int affinity = territory->GetOwnerAffinity();
    AddText("LOT_Regime Affinity", Printed("%i%%", affinity), affinity < 0 ? kNegativeAffinityColour : kNumberColour,
            TEXT_JUSTIFY_RIGHT, x + 6.4f, line);
    const float wealth = territory->GetData() ? territory->GetData()->Wealth : 0.0f;
    AddNumberText("LOT_WealthRate", Printed("%.1f", static_cast<double>(wealth)), x + 6.96f, line);
    // The rate is a fraction and is shown as a whole percentage: 0.25 prints as "25%".
    AddNumberText("LOT_TaxRate", Printed("%.0f%%", static_cast<double>(territory->GetTaxRate() * 100.0f)), x + 7.76f,
                  line);
    // Opening the window refreshes the incomes it shows.
    territory->UpdateTaxIncome();
    AddNumberText("LOT_Income", FormatWithThousands(static_cast<long long>(territory->GetIncome())), x + 8.6f, line);
    const std::string folder = kWindowTextureFolder;
    // Each of the three status icons has its own place, so a missing one leaves a gap and the
    // others do not move.
    if (!territory->GetUnitQueue().empty())
        AddPicture(this, "LOT_BuildingUnits", folder + "icon_TerritoryUnitConstruction.dds", kStatusIconSize)
            ->SetPosition2D(x + 8.8f, line);
    if (!territory->GetBuildingQueue().empty())
        AddPicture(this, "LOT_BuildingBuildings", folder + "icon_TerritoryBuildingConstruction.dds", kStatusIconSize)
            ->SetPosition2D(x + 9.3f, line);
    if (territory->IsIsolated())
        AddPicture(this, "LOT_Isolated", folder + "icon_SupplyStatus_ISO.dds", kStatusIconSize)
            ->SetPosition2D(x + 9.8f, line);
    Component* raws = listrowparts::CreateTerritoryRawList(this, "LOT_RawList", *territory, x + 10.4f, y - 0.05f, 0.29f);
    // Only the raw materials list can make this row taller than its minimum; the texts and status
    // icons have no say in its height.
    m_height = std::max(HeightOf(raws), kMinGeneralDataRow);
    SettleChildren();
}

// ---- Army row

CListOfArmiesTerrestres_Element::CListOfArmiesTerrestres_Element(Composed* parent)
    : CFactionListRow(parent, "ListOfTerrits_Armies_Element") {}

CListOfArmiesTerrestres_Element::~CListOfArmiesTerrestres_Element() {
    m_unitIcons.clear();
    m_rankIcons.clear();
    m_armyIcon = m_hovered = nullptr;
}

// The row's own pointers go first and the base class deletes the icons afterwards, so none of
// these members refers to a deleted icon.
void CListOfArmiesTerrestres_Element::ClearItems() {
    m_unitIcons.clear();
    m_rankIcons.clear();
    m_armyIcon = m_hovered = nullptr;
    CFactionListRow::ClearItems();
}

// An icon may stand in a list and in m_hovered at once, so every place is searched. The hit tests
// call each entry of m_unitIcons without checking it, so a deleted icon must not stay there.
void CListOfArmiesTerrestres_Element::ForgetComponent(Component* component) {
    m_unitIcons.erase(std::remove(m_unitIcons.begin(), m_unitIcons.end(), component), m_unitIcons.end());
    m_rankIcons.erase(std::remove(m_rankIcons.begin(), m_rankIcons.end(), component), m_rankIcons.end());
    if (component == m_armyIcon) m_armyIcon = nullptr;
    if (component == m_hovered) m_hovered = nullptr;
    CFactionListRow::ForgetComponent(component);
}

// Lays the row out from left to right, each column counted from the one before. A land or air row
// has its figures at 5.64, 6.64, 7.64 and 9.44 from x and its units from 9.8. A naval row has no
// territory name, so the same columns stand at 1.64, 2.64, 3.54 and 5.34, with units from 5.69.
void CListOfArmiesTerrestres_Element::SetData(const std::shared_ptr<CMANArmy>& army, int kind) {
    ClearItems();
    m_army = army;
    SetRelativePosition(0.0f, 0.0f);
    CreateBand();
    m_height = kIconLine;
    if (!army) return;
    const float x = m_position2D.x, y = m_position2D.y;
    const float text = y - 0.225f, icons = y - 0.025f;
    // Without a unit to show, m_armyIcon stays null, which both mouse methods below allow for.
    if (const CMANBaseUnit* display = DisplayUnit(*army)) {
        m_armyIcon = listrowparts::CreateArmyIcon(this, "LOA_IconoUnidad", display->GetUnitId(), army->GetIdArmy(),
                                                  kIconSize, kIconSize);
        m_armyIcon->SetPosition2D(x, icons);
    }
    const bool naval = kind == LIST_KIND_NAVAL;
    float column = x + 1.64f;
    if (!naval) {
        AddNameText("LOAT_Name", TerritoryName(army->GetTerritId()), x + 0.74f, text);
        column = x + 5.64f;
    }
    AddNumberText("LOAT_Power", Printed("%.0f", static_cast<double>(army->GetPotencial(false))), column, text);
    AddNumberText("LOAT_Power", Printed("%.0f", static_cast<double>(army->GetMaintenanceCost())), column + 1.0f, text);
    const float life = naval ? column + 1.9f : column + 2.0f;
    AddNumberText("LOAT_Power", Printed("%.0f", static_cast<double>(army->GetAverageLife())), life, text);
    // The badges start at the right edge of the life figure and fill the space up to the morale
    // figure, 1.8 further on.
    AddRankIcons(this, m_rankIcons, ArmyLevel(*army), army->GetNation(), life, text);
    AddNumberText("LOAT_Power", Printed("%.0f", static_cast<double>(army->GetAverageMorale())), life + 1.8f, text);
    const float start = life + 1.8f + (naval ? 0.35f : 0.36f);
    // The room saved by the missing territory name lets a naval row take 10 icons to a line
    // instead of 8.
    const int lines = AddUnitIcons(this, m_unitIcons, *army, start, icons, naval ? 10 : 8);
    // Nine units in a land row make two lines and a height of 1.3. An army without unit icons
    // still counts as one line.
    m_height = kIconLine * static_cast<float>(std::max(lines, 1));
    SettleChildren();
}

// Unlike the base row, an army row is hit only on its icons and not on the bare band. The call
// stands to the left of ||, so every unit icon is tested even after one has been hit.
bool CListOfArmiesTerrestres_Element::HitTest(const T_Ray& ray) {
    bool hit = m_armyIcon && m_armyIcon->HitTest(ray);
    for (Component* icon : m_unitIcons) hit = icon->HitTest(ray) || hit;
    return hit;
}

// Unit icons come first, so pointing at one picks that unit. The army icon or any other part of
// the band falls back to the army icon, and the result is null when there is none.
Component* CListOfArmiesTerrestres_Element::GetComponentAtRay(const T_Ray& ray) {
    m_hovered = nullptr;
    for (Component* icon : m_unitIcons)
        if (icon->HitTest(ray)) return m_hovered = icon;
    if ((m_armyIcon && m_armyIcon->HitTest(ray)) || CFactionListRow::HitTest(ray)) m_hovered = m_armyIcon;
    return m_hovered;
}

// ---- Character row

CListOfCharacters_Element::CListOfCharacters_Element(Composed* parent)
    : CFactionListRow(parent, "ListOfTerrits_Armies_Element") {}

// Both icon lists are emptied before the base class deletes the icons they point to.
void CListOfCharacters_Element::ClearItems() {
    m_unitIcons.clear();
    m_rankIcons.clear();
    CFactionListRow::ClearItems();
}

void CListOfCharacters_Element::ForgetComponent(Component* component) {
    m_unitIcons.erase(std::remove(m_unitIcons.begin(), m_unitIcons.end(), component), m_unitIcons.end());
    m_rankIcons.erase(std::remove(m_rankIcons.begin(), m_rankIcons.end(), component), m_rankIcons.end());
    CFactionListRow::ForgetComponent(component);
}

void CListOfCharacters_Element::SetData(const CMANArmy& army, const CMANBaseUnit& unit, int kind) {
    ClearItems();
    SetRelativePosition(0.0f, 0.0f);
    CreateBand();
    m_height = kIconLine;
    const float x = m_position2D.x, y = m_position2D.y;
    const float column = x + 0.79f, text = y - 0.225f;
    listrowparts::CreateArmyIcon(this, "LOC_IconoUnidad", unit.GetUnitId(), army.GetIdArmy(), kIconSize, kIconSize)
        ->SetPosition2D(x, y - 0.025f);
    // The character list reuses the list kinds: here LIST_KIND_NAVAL stands for spies,
    // LIST_KIND_AIR for heroes and LIST_KIND_LAND for the rest.
    const bool spies = kind == LIST_KIND_NAVAL;
    if (!spies) {
        std::string name;
        // The hero army is named by its nation, so nation 3 takes text 1903. Other units give
        // their character's own name, and a unit without a character leaves the text empty.
        if (army.IsVorodan())
            name = TextOf(kHeroNameBase + army.GetNation());
        else if (const CMANCharacterExtension* character = unit.FindCharacter())
            name = character->GetName();
        AddNameText("LOC_CharName", name, column, y - 0.065f);
    }
    // For a spy the territory is the only text in this column and stands on the middle line; for
    // the others it moves down to leave room for the name above it.
    AddNameText("LOC_TerrName", TerritoryName(army.GetTerritId()), column, spies ? text : y - 0.385f);
    AddNumberText("LOAT_Power", Printed("%.0f", static_cast<double>(army.GetAverageLife())), x + 7.49f, text);
    // Counted and spaced by the army's rank alike, so that every badge has its place.
    AddRankIcons(this, m_rankIcons, ArmyLevel(army), army.GetNation(), x + 7.49f, text);
    AddNumberText("LOAT_Power", Printed("%.0f", static_cast<double>(army.GetAverageMorale())), x + 9.39f, text);
    if (!spies) {
        const int lines = AddUnitIcons(this, m_unitIcons, army, x + 9.75f, y - 0.025f, 8);
        // With no unit icons the height stays at the one line set above.
        if (lines > 0) m_height = kIconLine * static_cast<float>(lines);
    } else if (const auto* spy = dynamic_cast<const CMANSpyArmy*>(&army)) {
        // A spy without a destination (-1) is not on its way anywhere.
        const int destination = army.GetDestination();
        // A spy in territory 14 with action 0 and destination 14 shows no text; destination 20, or
        // any action other than 0, shows it.
        if (army.GetAction() != 0 || (destination >= 0 && destination != army.GetTerritId()))
            AddNameText("LOC_ActionName", spy->GetSpyActionText(), x + 9.75f, text);
    }
    SettleChildren();
}

// ---- CCampaignFactionList

CCampaignFactionList::CCampaignFactionList(Composed* parent, const char* name, const vector2<float>& position,
                                           float value)
    : CEventAssociatedComponentList(parent, name, value), m_origin(position) {
    // m_origin is kept apart from the position because it is the point where each fill starts, and
    // Translate moves it along with the rows.
    m_position2D = position;
    m_height = 0.0f;
}

CCampaignFactionList::~CCampaignFactionList() {
    m_hovered = nullptr;
    m_background = nullptr;
}

// An index outside the list gives null, so callers may ask for a row without checking the count
// first.
Component* CCampaignFactionList::GetRow(int index) const {
    return index >= 0 && index < GetRowCount() ? m_items[static_cast<std::size_t>(index)] : nullptr;
}

// Counts a gap after the last row too, so it is one kRowGap more than m_listHeight when the fill
// trimmed the last gap.
float CCampaignFactionList::GetRowsHeight() const {
    float height = 0.0f;
    for (const Component* row : m_items) height += row->GetHeight() + kRowGap;
    return height;
}

// The hovered row and the background are forgotten before the base class clears the list, so
// neither pointer outlives its component.
void CCampaignFactionList::Clear() {
    m_hovered = nullptr;
    m_background = nullptr;
    CEventAssociatedComponentList::Clear();
}

void CCampaignFactionList::ForgetComponent(Component* component) {
    if (component == m_hovered) m_hovered = nullptr;
    if (component == m_background) m_background = nullptr;
    CEventAssociatedComponentList::ForgetComponent(component);
}

void CCampaignFactionList::BeginFill() {
    // A click after the refill must never reach a deleted row.
    m_hovered = nullptr;
    m_selectedItem = nullptr;
    Clear();
    // The cursor goes back to the origin and the counter to 0, so a refill starts at the top with
    // a dark band again.
    m_cursor = m_origin;
    m_listHeight = 0.0f;
    m_rowCounter = 0;
}

// Runs before SetData, which reads the row's position to place its texts and icons.
void CCampaignFactionList::PlaceRow(CFactionListRow* row) {
    AddItem(row);
    if (m_parent) row->SetDepth(m_parent->GetDepth());
    row->SetRelativePosition(0.0f, 0.0f);
    row->SetPosition2D(m_cursor.x, m_cursor.y);
}

// Runs after SetData, when the height is final. Up is positive, so the next row's place is found
// by subtracting: a row of 1.3 moves the cursor down by 1.3 plus the gap.
void CCampaignFactionList::EndRow(CFactionListRow* row) {
    const float height = row->GetHeight();
    m_cursor.y -= height + kRowGap;
    m_listHeight += height + kRowGap;
    row->SetBandParity(m_rowCounter % 2);
    ++m_rowCounter;
}

void CCampaignFactionList::EndFill(bool trimLastGap, const char* backgroundName) {
    if (trimLastGap) m_listHeight -= kRowGap;
    Component* model = m_parent ? m_parent->FindComponent(backgroundName) : nullptr;
    // The window's element is made after the list: the list's first fill, at its creation, finds
    // nothing yet and shows no background until the window is opened.
    if (!model) return;
    // The list makes its own quad with the size and place of the window's element, as Clear
    // forgets the quad at every refill.
    m_background = new FillQuad(this, backgroundName, model->GetWidth(), model->GetHeight());
    MoveChildToFirst(m_background);
    // Just behind the rows.
    if (m_parent) m_background->SetDepth(m_parent->GetDepth() + 0.5f);
    const vector2<float> at = model->GetPosition2D();
    m_background->SetPosition2D(at.x, at.y);
    m_background->Update();
    // The window's element only gives the place: drawn after the list, it would cover the rows.
    model->SetVisible(false);
}

// The first row hit wins, and m_selectedItem follows m_hovered, so a miss clears the selection as
// well. A list that does not accept the mouse forgets its hovered row but leaves the selection
// alone.
bool CCampaignFactionList::HitTest(const T_Ray& ray) {
    m_hovered = nullptr;
    if (!m_acceptsMouse) return false;
    for (Component* row : m_items)
        if (row->HitTest(ray)) {
            m_hovered = row;
            break;
        }
    m_selectedItem = m_hovered;
    return m_hovered != nullptr;
}

Component* CCampaignFactionList::GetComponentAt(const InterfaceInputEvent& event) {
    T_Ray ray;
    if (!PickRay(event.mouseX, event.mouseY, &ray)) {
        // Without a ray nothing can be under the mouse, so an old row must not remain for a later
        // click to act on.
        m_hovered = m_selectedItem = nullptr;
        return nullptr;
    }
    return GetComponentAtRay(ray);
}

Component* CCampaignFactionList::GetComponentAtRay(const T_Ray& ray) {
    if (!HitTest(ray)) return nullptr;
    // The list's hit test finds only the row, so an army row is asked again to note which of its
    // icons is under the mouse.
    if (auto* armyRow = dynamic_cast<CListOfArmiesTerrestres_Element*>(m_hovered)) armyRow->GetComponentAtRay(ray);
    // Returns the list and not the row, because the click handler is attached to the list and
    // finds the row through m_hovered.
    return this;
}

void CCampaignFactionList::Translate(const vector3<float>& delta) {
    // The scroll bar moves its content: the next fill starts where the rows now are.
    if (C_Camera* camera = CurrentCamera()) {
        // The origin is in camera space and delta in world space. Subtracting the transformed zero
        // point takes out the camera's own position and leaves just the movement.
        const vector3<float> moved = WorldToCamera(*camera, delta) - WorldToCamera(*camera, vector3<float>{0, 0, 0});
        m_origin.x += moved.x;
        m_origin.y += moved.y;
    }
    if (m_background) m_background->Translate(delta);
    CEventAssociatedComponentList::Translate(delta);
}

// ---- Territory lists

CTerritoryFactionList::CTerritoryFactionList(Composed* parent, const char* name, const vector2<float>& position,
                                             float value)
    : CCampaignFactionList(parent, name, position, value) {
    // The handler belongs to the list as a whole; which row was clicked depends on the hit test
    // having set m_hovered beforehand.
    SetEventFunctor(UI_EVENT_LEFT_DOWN, new TSpecificVoidFunctor<CTerritoryFactionList>(this, &CTerritoryFactionList::OnClick));
}

// Without a faction the list is still filled, with no territories, so the rows of an earlier
// faction do not stay on show.
void CTerritoryFactionList::Refill() {
    static const std::vector<C_MANTerritory*> kNone;
    Fill(m_faction ? m_faction->GetTerritoryList() : kNone);
}

// Each territory row type has its own cast, so a new type needs a line here or its clicks do
// nothing. A null m_hovered fails all three casts and gives null.
C_MANTerritory* CTerritoryFactionList::GetHoveredTerritory() const {
    if (auto* row = dynamic_cast<CListOfTerritsGD_Element*>(m_hovered)) return row->GetTerritory();
    if (auto* row = dynamic_cast<CListOfTerritsArmies_Element*>(m_hovered)) return row->GetTerritory();
    if (auto* row = dynamic_cast<CListOfTerritsBuildings_Element*>(m_hovered)) return row->GetTerritory();
    return nullptr;
}

void CTerritoryFactionList::OnClick(Component* /*component*/) {
    C_MANTerritory* territory = GetHoveredTerritory();
    if (!territory) return;
    // The window call below is given no territory, so the choice has to be made by selecting it
    // first.
    if (CMANGlobeTerritories::IsCreated()) CMANGlobeTerritories::GetInstancePtr()->SelectTerritory(territory->GetId());
    if (MANInterfaceManager::IsCreated()) MANInterfaceManager::GetInstancePtr()->VisualizeWindow(kTerritoryDetails, 0);
}

CListOfTerritsGD::CListOfTerritsGD(Composed* parent, const char* name, const vector2<float>& position, float value)
    : CTerritoryFactionList(parent, name, position, value) {}

void CListOfTerritsGD::Fill(const std::vector<C_MANTerritory*>& territories) {
    FillRows<CListOfTerritsGD_Element>(territories, true, "ListofTerritoriesGeneralData");
}

CListOfTerritsArmies::CListOfTerritsArmies(Composed* parent, const char* name, const vector2<float>& position,
                                           float value)
    : CTerritoryFactionList(parent, name, position, value) {}

void CListOfTerritsArmies::Fill(const std::vector<C_MANTerritory*>& territories) {
    FillRows<CListOfTerritsArmies_Element>(territories, false, "ListofTerritoriesArmies");
}

CListOfTerritsBuildings::CListOfTerritsBuildings(Composed* parent, const char* name, const vector2<float>& position,
                                                 float value)
    : CTerritoryFactionList(parent, name, position, value) {}

void CListOfTerritsBuildings::Fill(const std::vector<C_MANTerritory*>& territories) {
    FillRows<CListOfTerritsBuildings_Element>(territories, true, "ListofTerritoriesBuildings");
}

// ---- Army list

namespace {

// The kind comes from a piece of the list's name and is fixed at construction. In the character
// list a name with "_Heroes" gives LIST_KIND_AIR and one with "_Spies" gives LIST_KIND_NAVAL. A
// null name, or one with neither piece, gives LIST_KIND_LAND.
int KindOfName(const char* name, const char* air, const char* naval) {
    const std::string text = name ? name : "";
    if (text.find(air) != std::string::npos) return LIST_KIND_AIR;
    if (text.find(naval) != std::string::npos) return LIST_KIND_NAVAL;
    return LIST_KIND_LAND;
}

}  // namespace

CListOfArmiesTerrestres::CListOfArmiesTerrestres(Composed* parent, const char* name, const vector2<float>& position,
                                                 float value)
    : CCampaignFactionList(parent, name, position, value), m_kind(KindOfName(name, "_Aereas", "_Navales")) {
    SetEventFunctor(UI_EVENT_LEFT_DOWN,
                    new TSpecificVoidFunctor<CListOfArmiesTerrestres>(this, &CListOfArmiesTerrestres::OnClick));
}

bool CListOfArmiesTerrestres::IsListed(const CMANArmy& army, int kind) {
    // Bomb armies appear in no list, whatever the kind, so they are ruled out before the switch.
    if (army.IsBombArmy()) return false;
    switch (kind) {
        case LIST_KIND_AIR: return army.IsAirArmy();
        case LIST_KIND_NAVAL: return army.IsNavalArmy();
        // The land list is what remains: spies and the hero army are left out here and have their
        // rows in the character list.
        default: return !army.IsNavalArmy() && !army.IsAirArmy() && !army.IsSpy() && !army.IsVorodan();
    }
}

void CListOfArmiesTerrestres::Refill() {
    static const std::vector<std::weak_ptr<CMANArmy>> kNone;
    Fill(m_faction ? m_faction->GetArmies() : kNone, m_kind);
}

void CListOfArmiesTerrestres::Fill(const std::vector<std::weak_ptr<CMANArmy>>& armies, int kind) {
    BeginFill();
    for (const std::weak_ptr<CMANArmy>& held : armies) {
        const std::shared_ptr<CMANArmy> army = held.lock();
        // An army deleted since the faction listed it is not shown.
        if (!army || !IsListed(*army, kind)) continue;
        auto* row = new CListOfArmiesTerrestres_Element(this);
        PlaceRow(row);
        row->SetData(army, kind);
        EndRow(row);
    }
    // Land and air armies share one background element, while the naval list, with its different
    // columns, has its own.
    EndFill(false, kind == LIST_KIND_NAVAL ? "ListofArmiesNavy" : "ListofArmiesArmy_AirForce");
}

// Gives an empty pointer when no row is under the mouse, which OnClick checks before it opens the
// details.
std::shared_ptr<CMANArmy> CListOfArmiesTerrestres::GetHoveredArmy() const {
    auto* row = dynamic_cast<CListOfArmiesTerrestres_Element*>(m_hovered);
    return row ? row->GetArmy() : nullptr;
}

void CListOfArmiesTerrestres::OnClick(Component* /*component*/) {
    const std::shared_ptr<CMANArmy> army = GetHoveredArmy();
    if (army && CMANArmyManager::IsCreated()) CMANArmyManager::GetInstancePtr()->ShowArmyDetails(army);
}

// ---- Character list

CListOfCharacters::CListOfCharacters(Composed* parent, const char* name, const vector2<float>& position, float value)
    : CCampaignFactionList(parent, name, position, value), m_kind(KindOfName(name, "_Heroes", "_Spies")) {}

void CListOfCharacters::Refill() {
    static const std::vector<std::weak_ptr<CMANArmy>> kNone;
    if (!m_faction) {
        Fill(kNone, nullptr, m_kind);
        return;
    }
    Fill(m_faction->GetArmies(), m_faction->GetVorodanArmy(), m_kind);
}

void CListOfCharacters::Fill(const std::vector<std::weak_ptr<CMANArmy>>& armies,
                             const std::shared_ptr<CMANArmy>& heroArmy, int kind) {
    BeginFill();
    // Keeps the place, data, end order in one spot for the two ways a character gets into the
    // list.
    auto add = [this, kind](const CMANArmy& army, const CMANBaseUnit& unit) {
        auto* row = new CListOfCharacters_Element(this);
        PlaceRow(row);
        row->SetData(army, unit, kind);
        EndRow(row);
    };
    // The hero army heads the list of generals with a single row, shown by its leader or else its
    // first unit. The hero and spy lists skip this step.
    if (kind == LIST_KIND_LAND && heroArmy)
        if (const CMANBaseUnit* display = DisplayUnit(*heroArmy)) add(*heroArmy, *display);
    for (const std::weak_ptr<CMANArmy>& held : armies) {
        const std::shared_ptr<CMANArmy> army = held.lock();
        if (!army || !army->IsAlive() || army->GetUnits().empty()) continue;
        // Rows are made per unit and not per army, so an army with two generals gets two rows,
        // each showing the same army's figures.
        for (const auto& unit : army->GetUnits()) {
            if (!unit) continue;
            const bool listed = kind == LIST_KIND_AIR     ? unit->IsHero()
                                : kind == LIST_KIND_NAVAL ? unit->GetUnitType() == kSpyType
                                                          : unit->GetUnitType() == kGeneralType;
            if (listed) add(*army, *unit);
        }
    }
    EndFill(false, "ListofCharacters");
}

}  // namespace uInterface
