/*
 * Fills the battle windows with the current battle's figures, one fill per window name. Control
 * runs from a name in a table to a fill for a battle kind (ground, air, naval) and a nation count,
 * which takes the active window and current battle, writes the head, then the figure rows, then
 * the strength bars or the result line. Per-nation force tables are first summed into attacker and
 * defender totals, before and after the battle. A window outlives one battle, so its original bar
 * widths and text colour are remembered at the first fill and reused afterwards. Lookups that fail
 * are gathered during a fill and logged when it ends.
 */
#include "Manager/Interface/BattleWindows.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <map>
#include <set>
#include <string_view>
#include <vector>

#include "Comun/Texto.h"
#include "Interface3D/Imagen3D.h"
#include "Interface3D/Text3D.h"
#include "Interface3D/Window3D.h"
#include "Manager/BattleManager.h"
#include "Manager/BattleStatistics.h"
#include "Manager/Interface/InterfaceManager.h"
#include "Manager/MANBattle.h"
#include "Manager/MANTerritory.h"
#include "Manager/Tables/TerritoryData.h"
#include "Manager/Turn.h"
#include "Services/Log.h"

namespace {

using uInterface::Component;
using uInterface::Imagen3D;
using uInterface::Text3D;
using uInterface::Window3D;
using Forces = std::map<int, TBattleStatTable>;

// The values serve as an index too: kind x 2, plus 1 for several nations, picks the slot in
// g_fullWidths. A naval window with several nations gives 2 x 2 + 1 = 5, the last of its six
// slots, so a further kind needs a larger array.
enum BattleKind { kGround = 0, kAir = 1, kNaval = 2 };

constexpr int kPlayableNations = 7;
// Portrait slots per side in the windows for several nations. Attacker pictures are numbered 0 to
// 2 and defender pictures continue at 3 to 5, so this is also the offset of the defender's
// numbers.
constexpr int kHeadSlots = 3;
constexpr int kInfantryGroup = 0;
constexpr int kBombGroup = kBattleStatSpecialWeapons;
constexpr int kAntiAirGroup = kBattleStatAntiAircraft;
constexpr std::uint32_t kVictoryColour = 0x8800u;
constexpr std::uint32_t kDefeatColour = 0x88u;
constexpr int kResultSizeClass = 2;
// Missing names a log line spells out before it only counts the rest.
constexpr std::size_t kLoggedNames = 6;

// Pairs the word inside an element name with the group whose troops go there: {"tank", 1} sends
// group 1 to "bs_tank_at_ini" and its sister elements. The words must match the names in the
// window files.
struct NamedGroup {
    const char* word;
    int group;  // a force group, or the aircraft or ship category
};

constexpr NamedGroup kGroundClasses[] = {{"inf", kInfantryGroup},       {"tank", 1},  {"antitank", 2},
                                         {"antiair", kAntiAirGroup},     {"arti", 4},  {"recon", 5},
                                         {"trans", 6},                   {"air", kBattleStatAircraftGroup},
                                         {"ship", kBattleStatShipGroup}};
constexpr NamedGroup kNavalClasses[] = {{"battleship", 13}, {"cruiser", 14},   {"carrier", 15},
                                        {"destroyer", 16},  {"submarine", 17}, {"troopship", 18}};
// FillAirStatisticsRows walks this list in step with its array of stationed aircraft, so the order
// fighter, tactical, level, transport must be the same in both.
constexpr NamedGroup kAircraftTypes[] = {{"fighter", 8}, {"tactical", 9}, {"level", 10}, {"transport", 11}};

// The names the running fill looked for and did not find; null outside a fill.
std::vector<std::string>* g_missing = nullptr;
// Windows whose missing elements were logged already: one line per window file.
std::set<std::string> g_reportedWindows;
// The full width of "Vida_Rojo.dds" per attack-resolution fill (kind x 2 + several nations).
std::array<float, 6> g_fullWidths = {-1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f};
// The result line's colour as each statistics window's file gives it.
std::map<std::string, std::uint32_t> g_resultColours;

// Collects what a fill misses and logs it once per window when the fill ends.
class FillScope {
public:
    // Copies the window's name, so the destructor needs no window pointer. The previous g_missing
    // is saved in m_outer before the body overwrites it. The window must not be null; both fills
    // check that first.
    explicit FillScope(const Window3D* window) : m_window(window->GetName()), m_outer(g_missing) { g_missing = &m_missing; }
    // The name is put in g_reportedWindows only when something was missing, so a complete fill
    // does not use up the window's one log line. With 8 names missing, the line gives the count 8,
    // spells out the first six and ends in ", ...".
    ~FillScope() {
        g_missing = m_outer;
        if (m_missing.empty() || !g_reportedWindows.insert(m_window).second) return;
        std::string names;
        for (std::size_t i = 0; i < m_missing.size() && i < kLoggedNames; ++i) names += (i ? ", " : "") + m_missing[i];
        if (m_missing.size() > kLoggedNames) names += ", ...";
        ZR_LOG(LOG_LEVEL_WARNING, "FillBattleWindow", "the window \"%s\" lacks %zu of its elements (%s)", m_window.c_str(),
               m_missing.size(), names.c_str());
    }
    // g_missing points into the live scope, and a copy would run the destructor a second time,
    // restoring the pointer twice.
    FillScope(const FillScope&) = delete;
    FillScope& operator=(const FillScope&) = delete;

private:
    std::string m_window;
    // The list that was collecting before this scope, or null; putting it back lets scopes nest.
    std::vector<std::string>* m_outer;
    std::vector<std::string> m_missing;
};

template <class T>
T* Find(Window3D* window, const std::string& name) {
    // The cast makes the type part of the lookup: an element that has the name but is not a T
    // counts as missing, just like one that does not exist. A null window also gives null.
    T* found = window ? dynamic_cast<T*>(window->FindComponent(name.c_str())) : nullptr;
    if (!found && g_missing) g_missing->push_back(name);
    return found;
}

// The pattern must hold exactly one conversion for an int. Results longer than 63 characters are
// cut, since snprintf keeps within the buffer and ends it with a zero.
std::string Format(const char* pattern, int value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, pattern, value);
    return buffer;
}

// The same for a pattern with one "%s": "br_%s_at" with "cruiser" gives "br_cruiser_at".
std::string Format(const char* pattern, const char* word) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, pattern, word);
    return buffer;
}

// Never returns null, so callers can hand the result straight to a text element.
const char* Text(int id) {
    const char* text = CTexto::GetInstancePtr()->GetText(id);
    return text ? text : "";
}

// A negative nation stands for a side without nations and gives an empty name, which also clears
// the name left from the previous battle.
const char* NationName(int nation) { return nation < 0 ? "" : Text(BattleNationNameTextId(nation)); }

// The battle may have no territory, the territory no data, and the data no name (a negative id);
// each case gives an empty text.
const char* TerritoryName(const CMANBattle& battle) {
    const TF_MANTerritory* data = battle.territory ? battle.territory->GetData() : nullptr;
    return data && data->idTxtName >= 0 ? Text(data->idTxtName) : "";
}

const char* DateText() { return CMANTurn::IsCreated() ? CMANTurn::GetInstance()->UpdateDateText() : ""; }

// One side's forces summed over its nations; a nation not among the attackers defends.
TBattleStatTable SideTable(const CMANBattle& battle, const Forces& forces, bool attackers) {
    // The braces set all counters to zero before the sums start, so a side without nations yields
    // an all-zero table.
    TBattleStatTable sum{};
    for (const auto& [nation, table] : forces) {
        if (battle.IsAttacker(nation) != attackers) continue;
        for (std::size_t g = 0; g < table.size(); ++g) {
            sum[g].units += table[g].units;
            sum[g].men += table[g].men;
            sum[g].life += table[g].life;
            sum[g].potential += table[g].potential;
        }
    }
    return sum;
}

// Both sides before and after the battle. Losses are not stored: the rows compute them as initial
// minus final.
struct Sides {
    TBattleStatTable attackerInitial, attackerFinal, defenderInitial, defenderFinal;
};

// The values must follow the member order of Sides. All four have the same type, so the compiler
// would accept a swapped pair.
Sides SidesOf(const CMANBattle& battle) {
    return {SideTable(battle, battle.initialTables, true), SideTable(battle, battle.resultTables, true),
            SideTable(battle, battle.initialTables, false), SideTable(battle, battle.resultTables, false)};
}

int Troops(const TBattleStatTable& table, int group) { return CountTableMenIn(table, group); }
int TotalTroops(const TBattleStatTable& table) { return CountTableMen(table); }
// Groups 1..6 and 19: what is neither infantry, aircraft nor ships.
int Vehicles(const TBattleStatTable& table) {
    return TotalTroops(table) - Troops(table, kInfantryGroup) - Troops(table, kBattleStatAircraftGroup) -
           Troops(table, kBattleStatShipGroup);
}

// What a bombing raid hits on the ground. These counts are fields of the battle itself and not
// part of the nations' force tables, which is why the raid rows and percentages add them
// separately.
struct RaidTargets {
    int buildings, infantry, vehicles, rockets;
    int Sum() const { return buildings + infantry + vehicles + rockets; }
};
// RaidBefore and RaidAfter fill the struct by position: buildings, infantry, vehicles, rockets.
// The battle's "men" and "bombs" become infantry and rockets here.
RaidTargets RaidBefore(const CMANBattle& b) { return {b.initialBuildings, b.initialMen, b.initialVehicles, b.initialBombs}; }
RaidTargets RaidAfter(const CMANBattle& b) { return {b.buildings, b.men, b.vehicles, b.bombs}; }

// A special weapon decides first: with one set, the battle is a rocket strike even if bombingRun
// is also set. The two tests are therefore never both true, but both can be false, as in a plain
// air battle.
bool IsRocketStrike(const CMANBattle& battle) { return battle.specialWeapon != 0; }
bool IsBombingRaid(const CMANBattle& battle) { return battle.bombingRun && battle.specialWeapon == 0; }

void SetNumber(Window3D* window, const std::string& name, int value) { SetElementNumber(window, name.c_str(), value); }

// Looks for a plain Component, so it works for pictures and texts alike.
void ShowElement(Window3D* window, const std::string& name, bool on) {
    if (Component* component = Find<Component>(window, name)) component->SetVisible(on);
}

// The picture keeps its element's name, so the next battle finds it again under the file's name.
void SetNationPicture(Window3D* window, const std::string& element, int nation, bool attacker, bool shown) {
    Imagen3D* image = Find<Imagen3D>(window, element);
    if (!image) return;
    // Visibility is set on each fill, in both directions, because the window may still show or
    // hide the slot as the last battle left it. A hidden slot, or one with nation -1, keeps its
    // old picture.
    image->SetVisible(shown);
    if (shown && nation >= 0) image->LoadImage(BattleNationPicture(nation, attacker).c_str());
}

// Shows the first nation of each side. The ".dds" names are the elements' names, not the pictures
// to show: with nation 4 attacking, the element "VorodanAt000.dds" loads "VorodanAt004".
void FillNations2(Window3D* window, const CMANBattle& battle) {
    const int a = battle.attackers.empty() ? -1 : battle.attackers.front();
    const int d = battle.defenders.empty() ? -1 : battle.defenders.front();
    SetNationPicture(window, "VorodanAt000.dds", a, true, true);
    SetNationPicture(window, "VorodanDef003.dds", d, false, true);
    SetElementText(window, "br_territory_name", TerritoryName(battle));
    SetElementText(window, "br_zr_at", NationName(a));
    SetElementText(window, "br_zr_def", NationName(d));
}

// Goes through all three slots of each side, not just the occupied ones, so that slots left from a
// larger battle are hidden. With attackers {2, 5}, slots 0 and 1 are filled and slot 2 disappears;
// a fourth nation on a side has no slot and is not shown.
void FillNationsN(Window3D* window, const CMANBattle& battle) {
    for (int i = 0; i < kHeadSlots; ++i) {
        const auto slot = static_cast<std::size_t>(i);
        const bool attacker = slot < battle.attackers.size();
        const bool defender = slot < battle.defenders.size();
        const int a = attacker ? battle.attackers[slot] : -1;
        const int d = defender ? battle.defenders[slot] : -1;
        SetNationPicture(window, Format("VorodanAt00%d.dds", i), a, true, attacker);
        // Adding kHeadSlots continues the numbering on the defender's side: its second nation (i =
        // 1) goes into "VorodanDef004.dds". The name elements restart at 0 for both sides.
        SetNationPicture(window, Format("VorodanDef00%d.dds", i + kHeadSlots), d, false, defender);
        const std::string at = Format("br_zr_at%d", i);
        const std::string def = Format("br_zr_def%d", i);
        ShowElement(window, at, attacker);
        ShowElement(window, def, defender);
        // A hidden name keeps its old text, which does no harm because the text is rewritten
        // whenever the slot is shown.
        if (attacker) SetElementText(window, at.c_str(), NationName(a));
        if (defender) SetElementText(window, def.c_str(), NationName(d));
    }
    SetElementText(window, "br_territory_name", TerritoryName(battle));
}

// Share lost in percent: 200 before and 150 after gives 100 - 75 = 25. A side that started with
// nothing gives 0 instead of dividing by zero.
float LossPercent(float initial, float final) { return initial != 0.0f ? 100.0f - 100.0f * final / initial : 0.0f; }

void FillLossPercentages(Window3D* window, const CMANBattle& battle) {
    const Sides s = SidesOf(battle);
    // A bomb army's strike counts its bombs alone.
    const bool bombsOnly = battle.specialWeapon != 0 && battle.bombingRun;
    // The same choice must be made for the initial and the final count, or the percentage would
    // compare bombs with whole armies.
    float ia = static_cast<float>(bombsOnly ? Troops(s.attackerInitial, kBombGroup) : TotalTroops(s.attackerInitial));
    float fa = static_cast<float>(bombsOnly ? Troops(s.attackerFinal, kBombGroup) : TotalTroops(s.attackerFinal));
    float id = static_cast<float>(TotalTroops(s.defenderInitial));
    float fd = static_cast<float>(TotalTroops(s.defenderFinal));
    // A raid adds its ground targets to the defender's troops, leaving buildings out. With troops
    // 100 to 80, infantry 50 to 30 and vehicles 10 to 10, the defender goes from 160 to 120 and
    // lost 25 percent.
    if (IsBombingRaid(battle)) {
        const RaidTargets before = RaidBefore(battle), after = RaidAfter(battle);
        id += static_cast<float>(before.infantry + before.vehicles + before.rockets);
        fd += static_cast<float>(after.infantry + after.vehicles + after.rockets);
    }
    SetElementFloat(window, "bs_at_res_per", LossPercent(ia, fa));
    SetElementFloat(window, "bs_def_res_per", LossPercent(id, fd));
}

// ---- rows of the attack-resolution windows (also the statistics' summary rows)

void FillGroundSummary(Window3D* window, const Sides& s) {
    // These rows show the forces that entered the battle, so only the initial tables are read. The
    // element names begin with "br_" for the attacker and "bs_" for the defender.
    const TBattleStatTable& a = s.attackerInitial;
    const TBattleStatTable& d = s.defenderInitial;
    SetElementNumber(window, "br_inf_at", Troops(a, kInfantryGroup));
    SetElementNumber(window, "br_ve_at", Vehicles(a));
    SetElementNumber(window, "br_air_at", Troops(a, kBattleStatAircraftGroup));
    SetElementNumber(window, "br_ship_at", Troops(a, kBattleStatShipGroup));
    SetElementNumber(window, "bs_inf_def", Troops(d, kInfantryGroup));
    SetElementNumber(window, "bs_ve_def", Vehicles(d));
    SetElementNumber(window, "bs_air_def", Troops(d, kBattleStatAircraftGroup));
    SetElementNumber(window, "bs_ship_def", Troops(d, kBattleStatShipGroup));
}

void FillNavalSummary(Window3D* window, const Sides& s) {
    for (const NamedGroup& c : kNavalClasses) {
        SetNumber(window, Format("br_%s_at", c.word), Troops(s.attackerInitial, c.group));
        SetNumber(window, Format("bs_%s_def", c.word), Troops(s.defenderInitial, c.group));
    }
}

// In a rocket strike the aircraft rows of both sides, the attacker's anti-aircraft guns and the
// defender's bombs are written as 0. The attacker's bombs and the defender's anti-aircraft guns
// keep their real counts. Zeros are written rather than skipped, so no number from an earlier
// battle remains.
void FillAirAttackRows(Window3D* window, const CMANBattle& battle, const Sides& s) {
    const bool rocket = IsRocketStrike(battle);
    const TBattleStatTable& a = s.attackerInitial;
    const TBattleStatTable& d = s.defenderInitial;
    for (const NamedGroup& t : kAircraftTypes) {
        SetNumber(window, Format("br_%s_at", t.word), rocket ? 0 : Troops(a, t.group));
        SetNumber(window, Format("bs_%s_def", t.word), rocket ? 0 : Troops(d, t.group));
    }
    SetElementNumber(window, "br_antiair_at", rocket ? 0 : Troops(a, kAntiAirGroup));
    SetElementNumber(window, "br_bomb_at", Troops(a, kBombGroup));
    SetElementNumber(window, "bs_antiair_def", Troops(d, kAntiAirGroup));
    SetElementNumber(window, "bs_bomb_def", rocket ? 0 : Troops(d, kBombGroup));
}

// The attacker's share of a width; both sides without strength share it evenly.
float Share(float attacker, float defender) {
    const float sum = attacker + defender;
    // Strengths 300 and 100 give 0.75, so the bar takes three quarters of its full width. The test
    // on the sum also prevents a division by zero.
    return sum > 0.0f ? std::clamp(attacker / sum, 0.0f, 1.0f) : 0.5f;
}

void FillStrengthBars(Window3D* window, const CMANBattle& battle, BattleKind kind, bool many) {
    const TBattleStatTable a = SideTable(battle, battle.initialTables, true);
    const TBattleStatTable d = SideTable(battle, battle.initialTables, false);
    const float airA = SumTablePotentialIn(a, kBattleStatAircraftGroup);
    const float airD = SumTablePotentialIn(d, kBattleStatAircraftGroup);
    float pa = SumTablePotential(a);
    float pd = SumTablePotential(d);
    // A ground window has a separate bar for aircraft, so their potential is taken out of the main
    // bar. In air and naval windows it stays in.
    if (kind == kGround) {
        pa -= airA;
        pd -= airD;
    }
    // The bar's width shrinks with every fill: its full width is the one it had first.
    float& full = g_fullWidths[static_cast<std::size_t>(kind) * 2 + (many ? 1 : 0)];
    if (Imagen3D* bar = Find<Imagen3D>(window, "Vida_Rojo.dds")) {
        // A negative value means not measured yet. Measuring again on a later fill would read the
        // shortened bar: a width of 200 at share 0.5 becomes 100, and the next fill would start
        // from 100 and end at 50.
        if (full < 0.0f) full = bar->GetWidth3D();
        bar->SetWidth3D(full * Share(pa, pd));
    }
    // Leaving here also keeps the aircraft bar's elements out of the missing list for air and
    // naval windows, since they are not looked up.
    if (kind != kGround) return;
    const bool noAircraft = airA == 0.0f && airD == 0.0f;
    // "Vida_Rojo" without the extension is a different element from "Vida_Rojo.dds" above.
    if (Imagen3D* air = Find<Imagen3D>(window, "Vida_Rojo")) {
        air->SetVisible(!noAircraft);
        // The aircraft bar is scaled by the main bar's full width. If the main bar was never
        // found, full is still negative and the aircraft bar keeps the width it has.
        if (!noAircraft && full >= 0.0f) air->SetWidth3D(full * Share(airA, airD));
    }
    ShowElement(window, "Vida_Verde", !noAircraft);
}

// ---- rows of the statistics windows

void FillClassRow(Window3D* window, const char* word, const char* side, int initial, int lost) {
    // The word "tank" and side "at" write "bs_tank_at_ini" and "bs_tank_at_res". The second number
    // is the loss, not the survivors: 40 tanks of which 25 remain are passed as 40 and 15.
    char name[64];
    std::snprintf(name, sizeof name, "bs_%s_%s_ini", word, side);
    SetElementNumber(window, name, initial);
    std::snprintf(name, sizeof name, "bs_%s_%s_res", word, side);
    SetElementNumber(window, name, lost);
}

// Taking the array by reference lets N be deduced, so the ground and naval lists can differ in
// length.
template <std::size_t N>
void FillClassRows(Window3D* window, const NamedGroup (&classes)[N], const Sides& s) {
    for (const NamedGroup& c : classes) {
        const int a = Troops(s.attackerInitial, c.group);
        const int d = Troops(s.defenderInitial, c.group);
        FillClassRow(window, c.word, "at", a, a - Troops(s.attackerFinal, c.group));
        FillClassRow(window, c.word, "def", d, d - Troops(s.defenderFinal, c.group));
    }
    // The totals count the whole table rather than adding up the rows above, so troops in a group
    // without a row of its own are included too.
    const int a = TotalTroops(s.attackerInitial);
    const int d = TotalTroops(s.defenderInitial);
    FillClassRow(window, "total", "at", a, a - TotalTroops(s.attackerFinal));
    FillClassRow(window, "total", "def", d, d - TotalTroops(s.defenderFinal));
}

// What the defender's "vehicles" counts in an air battle: all but infantry, bombs, anti-aircraft
// guns and aircraft.
int AirDefenderVehicles(const TBattleStatTable& t) {
    return TotalTroops(t) - Troops(t, kInfantryGroup) - Troops(t, kBombGroup) - Troops(t, kAntiAirGroup) -
           Troops(t, kBattleStatAircraftGroup);
}

void FillAirStatisticsRows(Window3D* window, const CMANBattle& battle, const Sides& s) {
    const bool rocket = IsRocketStrike(battle);
    const bool raid = IsBombingRaid(battle);
    const TBattleStatTable& aI = s.attackerInitial;
    const TBattleStatTable& aF = s.attackerFinal;
    const TBattleStatTable& dI = s.defenderInitial;
    const TBattleStatTable& dF = s.defenderFinal;

    // The attacker: plain summary rows; a rocket strike counts and loses only its bombs.
    for (const NamedGroup& t : kAircraftTypes) SetNumber(window, Format("br_%s_at", t.word), Troops(aI, t.group));
    SetElementNumber(window, "br_antiair_at", Troops(aI, kAntiAirGroup));
    SetElementNumber(window, "br_bomb_at", Troops(aI, kBombGroup));
    for (const NamedGroup& t : kAircraftTypes) {
        const int initial = Troops(aI, t.group);
        // In a rocket strike the aircraft are listed with their number but with no losses,
        // whatever the final table holds.
        FillClassRow(window, t.word, "at", initial, rocket ? 0 : initial - Troops(aF, t.group));
    }
    const int antiAir = Troops(aI, kAntiAirGroup);
    FillClassRow(window, "antiair", "at", antiAir, rocket ? 0 : antiAir - Troops(aF, kAntiAirGroup));
    const int bombs = Troops(aI, kBombGroup);
    FillClassRow(window, "bomb", "at", bombs, bombs - Troops(aF, kBombGroup));
    // The total must follow the rows: in a rocket strike 3 bombs with 1 left give a total of 3 and
    // a loss of 2, and the army's other troops stay out of both numbers.
    const int totalA = rocket ? bombs : TotalTroops(aI);
    FillClassRow(window, "total", "at", totalA, totalA - (rocket ? Troops(aF, kBombGroup) : TotalTroops(aF)));

    // The defender: an aircraft type it brought none of shows the aircraft stationed there.
    const int stationed[] = {battle.lostFighters, battle.lostTacticalBombers, battle.lostLevelBombers,
                             battle.lostAirTransports};
    int totalD = TotalTroops(dI);
    for (std::size_t i = 0; i < std::size(kAircraftTypes); ++i) {
        const NamedGroup& t = kAircraftTypes[i];
        int troops = Troops(dI, t.group);
        const bool fromStationed = troops == 0;
        // Stationed aircraft shown in place of troops are not in the defender's table, so they
        // must be added to the total as well. With no fighters brought and 12 stationed, the row
        // starts from 12 and totalD grows by 12.
        if (fromStationed) {
            troops = stationed[i];
            totalD += stationed[i];
        }
        // A count is never below nothing, even when the stationed crews outnumber the battle's.
        const int shown = rocket ? 0 : fromStationed ? troops : std::max(0, troops - stationed[i]);
        // The summary shows the brought aircraft without the stationed ones, while the row below
        // keeps the full number: 30 fighters with 12 stationed show 18 here and 30 as the initial
        // count. With 40 stationed the summary stops at 0.
        SetNumber(window, Format("bs_%s_def", t.word), shown);
        FillClassRow(window, t.word, "def", troops, troops - Troops(dF, t.group));
    }
    SetElementNumber(window, "bs_antiair_def", Troops(dI, kAntiAirGroup));
    SetElementNumber(window, "bs_bomb_def", rocket ? 0 : Troops(dI, kBombGroup));
    FillClassRow(window, "antiair", "def", Troops(dI, kAntiAirGroup), Troops(dI, kAntiAirGroup) - Troops(dF, kAntiAirGroup));

    const RaidTargets before = RaidBefore(battle), after = RaidAfter(battle);
    // In a raid the bomb, infantry and vehicle rows come from the battle's target counts instead
    // of the force tables. The total joins both sources, buildings included: 50 troops and 20
    // targets before, 40 and 5 after, give 70 initial and 25 lost.
    if (raid) {
        FillClassRow(window, "bomb", "def", before.rockets, before.rockets - after.rockets);
        FillClassRow(window, "infantry", "def", before.infantry, before.infantry - after.infantry);
        FillClassRow(window, "vehicles", "def", before.vehicles, before.vehicles - after.vehicles);
        FillClassRow(window, "total", "def", totalD + before.Sum(),
                     totalD + before.Sum() - (TotalTroops(dF) + after.Sum()));
    } else {
        const int bombsD = Troops(dI, kBombGroup);
        FillClassRow(window, "bomb", "def", bombsD, bombsD - Troops(dF, kBombGroup));
        const int infantry = Troops(dI, kInfantryGroup);
        FillClassRow(window, "infantry", "def", infantry, infantry - Troops(dF, kInfantryGroup));
        const int vehicles = AirDefenderVehicles(dI);
        FillClassRow(window, "vehicles", "def", vehicles, vehicles - AirDefenderVehicles(dF));
        FillClassRow(window, "total", "def", totalD, totalD - TotalTroops(dF));
    }
    // Buildings exist only in the battle's own counts, so this row is written the same way with or
    // without a raid.
    FillClassRow(window, "building", "def", before.buildings, before.buildings - after.buildings);
}

// The colour is read before SetColor runs, and try_emplace leaves an existing entry alone. The
// first fill of a window thus stores its original colour, and later fills get that one back
// instead of the green or red of an earlier result.
void FillResultLine(Window3D* window, const CMANBattle& battle) {
    Text3D* line = Find<Text3D>(window, "bs_resultado");
    if (!line) return;
    // The window is kept between battles: an open result goes back to the file's colour.
    const std::uint32_t fileColour = g_resultColours.try_emplace(window->GetName(), line->GetColour()).first->second;
    std::uint32_t colour = fileColour;
    // victoryDegree does two jobs: it picks the colour here, and below it is used directly as the
    // id of the text to show. Values outside the listed cases keep the colour from the file.
    switch (battle.victoryDegree) {
        case 4:
        case 6:
        case 12: colour = kVictoryColour; break;
        case 8:
        case 10: colour = kDefeatColour; break;
        default: break;
    }
    line->SetSizeClass(kResultSizeClass);
    line->SetColor(colour);
    line->SetText(Text(battle.victoryDegree));
}

// ---- the fills

Window3D* ActiveWindow() {
    // Null when there is no interface manager yet; the fills treat that like having no active
    // window.
    return MANInterfaceManager::IsCreated() ? MANInterfaceManager::GetInstancePtr()->GetActiveWindowPtr() : nullptr;
}

const CMANBattle* CurrentBattle() {
    return CMANBattleManager::IsCreated() ? CMANBattleManager::GetInstancePtr()->GetCurrentBattle() : nullptr;
}

void FillAttackResolution(BattleKind kind, bool many) {
    Window3D* window = ActiveWindow();
    const CMANBattle* battle = CurrentBattle();
    if (!window || !battle) return;
    // Must come after the null check, because it reads the window's name, and before the first
    // lookup, because names missed earlier would not be collected. It logs when the function
    // returns.
    FillScope scope(window);
    if (many) FillAttackResolutionHeaderNNations(window, *battle);
    else FillAttackResolutionHeader2Nations(window, *battle);
    const Sides s = SidesOf(*battle);
    switch (kind) {
        case kGround: FillGroundSummary(window, s); break;
        case kAir: FillAirAttackRows(window, *battle, s); break;
        case kNaval: FillNavalSummary(window, s); break;
    }
    FillStrengthBars(window, *battle, kind, many);
}

// Same order as the attack-resolution fill, but the head carries loss percentages, so the date is
// written at the end together with the result line.
void FillBattleStatistics(BattleKind kind, bool many) {
    Window3D* window = ActiveWindow();
    const CMANBattle* battle = CurrentBattle();
    if (!window || !battle) return;
    FillScope scope(window);
    if (many) FillBattleStatisticsHeaderNNations(window, *battle);
    else FillBattleStatisticsHeader2Nations(window, *battle);
    const Sides s = SidesOf(*battle);
    switch (kind) {
        case kGround:
            // Ground and naval statistics show the summary of initial forces as well as the rows
            // with losses; the air rows write both in one function.
            FillGroundSummary(window, s);
            FillClassRows(window, kGroundClasses, s);
            break;
        case kAir: FillAirStatisticsRows(window, *battle, s); break;
        case kNaval:
            FillNavalSummary(window, s);
            FillClassRows(window, kNavalClasses, s);
            break;
    }
    SetElementText(window, "br_data", DateText());
    FillResultLine(window, *battle);
}

// The name is a view of a string literal, which lives as long as the program, so the table owns
// nothing.
struct WindowFill {
    std::string_view window;
    void (*fill)();
};

// The only place where window names are tied to fills: a new battle window needs a line here, with
// the name exactly as the window reports it.
constexpr WindowFill kFills[] = {
    {"AttackResolutionGround2Nations", &FillAttackResolutionGround2Nations},
    {"AttackResolutionAir2Nations", &FillAttackResolutionAir2Nations},
    {"AttackResolutionNaval2Nations", &FillAttackResolutionNaval2Nations},
    {"AttackResolutionGroundNNations", &FillAttackResolutionGroundNNations},
    {"AttackResolutionAirNNations", &FillAttackResolutionAirNNations},
    {"AttackResolutionNavalNNations", &FillAttackResolutionNavalNNations},
    {"BattleStatisticsGround2Nations", &FillBattleStatisticsGround2Nations},
    {"BattleStatisticsAir2Nations", &FillBattleStatisticsAir2Nations},
    {"BattleStatisticsNaval2Nations", &FillBattleStatisticsNaval2Nations},
    {"BattleStatisticsGroundNNations", &FillBattleStatisticsGroundNNations},
    {"BattleStatisticsAirNNations", &FillBattleStatisticsAirNNations},
    {"BattleStatisticsNavalNNations", &FillBattleStatisticsNavalNNations},
};

}  // namespace

bool FillBattleWindow(const std::string& window) {
    for (const WindowFill& entry : kFills) {
        if (entry.window != window) continue;
        const Window3D* active = ActiveWindow();
        // The fills return nothing and leave silently without a window or battle, so the same
        // conditions are checked here to give the caller a true answer. The name check keeps a
        // fill from writing into a different window that happens to be active.
        if (!active || window != active->GetName() || !CurrentBattle()) return false;
        entry.fill();
        return true;
    }
    return false;
}

// These twelve take no arguments so that their addresses fit the table above. Called directly,
// they fill whichever window is active, without comparing its name.
void FillAttackResolutionGround2Nations() { FillAttackResolution(kGround, false); }
void FillAttackResolutionAir2Nations() { FillAttackResolution(kAir, false); }
void FillAttackResolutionNaval2Nations() { FillAttackResolution(kNaval, false); }
void FillAttackResolutionGroundNNations() { FillAttackResolution(kGround, true); }
void FillAttackResolutionAirNNations() { FillAttackResolution(kAir, true); }
void FillAttackResolutionNavalNNations() { FillAttackResolution(kNaval, true); }
void FillBattleStatisticsGround2Nations() { FillBattleStatistics(kGround, false); }
void FillBattleStatisticsAir2Nations() { FillBattleStatistics(kAir, false); }
void FillBattleStatisticsNaval2Nations() { FillBattleStatistics(kNaval, false); }
void FillBattleStatisticsGroundNNations() { FillBattleStatistics(kGround, true); }
void FillBattleStatisticsAirNNations() { FillBattleStatistics(kAir, true); }
void FillBattleStatisticsNavalNNations() { FillBattleStatistics(kNaval, true); }

void FillAttackResolutionHeader2Nations(Window3D* window, const CMANBattle& battle) {
    FillNations2(window, battle);
    SetElementText(window, "br_data", DateText());
}

void FillAttackResolutionHeaderNNations(Window3D* window, const CMANBattle& battle) {
    FillNationsN(window, battle);
    SetElementText(window, "br_data", DateText());
}

// Writes no date, unlike the attack-resolution heads; FillBattleStatistics adds it after the rows.
void FillBattleStatisticsHeader2Nations(Window3D* window, const CMANBattle& battle) {
    FillNations2(window, battle);
    FillLossPercentages(window, battle);
}

void FillBattleStatisticsHeaderNNations(Window3D* window, const CMANBattle& battle) {
    FillNationsN(window, battle);
    FillLossPercentages(window, battle);
}

bool SetElementNumber(Window3D* window, const char* element, int value) {
    return SetElementText(window, element, Format("%d", value).c_str());
}

// Rounds to a whole number without a percent sign: 24.6 becomes "25".
bool SetElementFloat(Window3D* window, const char* element, float value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.0f", static_cast<double>(value));
    return SetElementText(window, element, buffer);
}

// All text written by the fills except the result line passes through here. A null text empties
// the element; a null element name returns false without being noted as missing.
bool SetElementText(Window3D* window, const char* element, const char* text) {
    Text3D* found = element ? Find<Text3D>(window, element) : nullptr;
    if (!found) return false;
    found->SetText(text ? text : "");
    return true;
}

// Nation 3 gives 1903 and nation 9 gives 13009. A negative nation would give an id below 13000, so
// NationName handles that case before calling.
int BattleNationNameTextId(int nation) { return nation >= 0 && nation < kPlayableNations ? 1900 + nation : 13000 + nation; }

// The side matters only for the playable nations: attacker 2 gives "VorodanAt002", defender 2
// "VorodanDef002", and nation 12 "Flag012" on either side.
std::string BattleNationPicture(int nation, bool attacker) {
    const char* pattern = nation >= 0 && nation < kPlayableNations ? (attacker ? "VorodanAt%03d" : "VorodanDef%03d") : "Flag%03d";
    return Format(pattern, nation);
}

// After this, the next fill takes the widths and colours it finds as the original ones. The
// windows should therefore be freshly loaded, because one already filled would hand over its
// shortened bar and its result colour.
void ForgetBattleWindowState() {
    g_fullWidths.fill(-1.0f);
    g_resultColours.clear();
    g_reportedWindows.clear();
}
