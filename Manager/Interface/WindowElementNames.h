// The campaign windows and, for each, the element names the game's code looks up or binds by name.
// The window generator's check reads the same table, so a window file that lacks one of these
// names fails the build instead of silently skipping a step at run time. Names are exact
// (case-sensitive, whole name). Elements a factory creates on its own (the lists inside the list
// windows' scroll bars, "FileList") are not in the files and so not here.
#pragma once

#include <span>
#include <string_view>

#include "Manager/Interface/BattleWindowElements.h"

namespace windowelements {

// One row of the lookup table: a window's name and the element names that belong to it. Both
// members are views, so a row owns no text and copies cheaply. It stays valid because the string
// literals and the constexpr arrays it refers to live as long as the program. A row must not be
// built from a temporary std::string or a local array, since its views would outlive the data.
struct WindowElementNames {
    // The key FindWindowElementNames compares. Equality on string_view checks length and
    // characters, so "SpyTerritoryDetails" does not match "TerritoryDetails" even though it
    // contains it.
    std::string_view window;
    // Pointer and length are both taken from the array named in the table row. Adding a name to an
    // array is therefore enough, and there is no separate count to update.
    std::span<const std::string_view> elements;
};

// ---- Window names
inline constexpr std::string_view kWarning = "Warning";
// Being inline, each constant is a single object across all source files that include this header.
// Being constexpr, it can be used in the initialisers of the table below, which is itself a
// compile-time constant.
inline constexpr std::string_view kCommonNew = "CommonNew";
// The spelling of the values is not uniform: "ok_cancel", "end" and "merge" are lower case where
// most window names are capitalised. Matching is by exact text, so tidying one of them here alone
// would break its lookup.
inline constexpr std::string_view kOkCancel = "ok_cancel";
inline constexpr std::string_view kEnd = "end";
// The constant's name and its text differ here, as they do for kCampaignMenu ("MenuPrincipal") and
// kDiplomacy ("diplomacia"). Lookups use the text, so searching for "Help" finds no entry.
inline constexpr std::string_view kHelp = "Ayuda";
inline constexpr std::string_view kCampaignMenu = "MenuPrincipal";
inline constexpr std::string_view kMenuLoadWindow = "MenuLoadWindow";
inline constexpr std::string_view kMenuSaveWindow = "MenuSaveWindow";
inline constexpr std::string_view kEconomy = "Economy";
inline constexpr std::string_view kScience = "Science";
inline constexpr std::string_view kInternalAffairs = "InternalAffairsMinistry";
inline constexpr std::string_view kExternalAffairs = "ExternalAffairsMinistry";
inline constexpr std::string_view kWarMinistry = "WarMinistry";
inline constexpr std::string_view kListOfTerritories = "ListOfTerritories";
inline constexpr std::string_view kListOfArmies = "ListOfArmies";
inline constexpr std::string_view kListOfCharacters = "ListOfCharacters";
inline constexpr std::string_view kMerge = "merge";
// Our own names for the three small question windows.
inline constexpr std::string_view kNavalTransport = "NavalTransport";
inline constexpr std::string_view kAirTransport = "AirTransport";
inline constexpr std::string_view kBorderDecision = "BorderDecision";
inline constexpr std::string_view kDiplomacy = "diplomacia";
inline constexpr std::string_view kMilestoneVideo = "MilestoneVideo";
// OnFlapPressed compares the active window's name with the literal "StatisticsWindow" to decide
// whether to call RefreshWindow after a tab change. It does not use this constant, so a new value
// has to be changed in both places.
inline constexpr std::string_view kStatistics = "StatisticsWindow";
// The widget handlers spell this name as a literal too: OnFlapPressed picks the tab refresh by it,
// and OnUnitCardReleased finds the window by it. If the texts drift apart, both skip their refresh
// without an error.
inline constexpr std::string_view kTerritoryDetails = "TerritoryDetails";
inline constexpr std::string_view kSpyTerritoryDetails = "SpyTerritoryDetails";
inline constexpr std::string_view kArmyDetails = "ArmyDetails";
inline constexpr std::string_view kUnitDetails = "UnitDetails";
inline constexpr std::string_view kBuildingDetails = "BuildingDetails";
inline constexpr std::string_view kTechDetails = "TechDetails";
inline constexpr std::string_view kRawDetails = "RawDetails";

// The battle question and battle result windows, by kind of battle.
inline constexpr std::string_view kAttackResolutionWindows[] = {
    "AttackResolution",           "AttackResolutionGround2Nations", "AttackResolutionGroundNNations",
    "AttackResolutionAir2Nations", "AttackResolutionAirNNations",    "AttackResolutionNaval2Nations",
    "AttackResolutionNavalNNations"};
// Same order of battle kinds as kAttackResolutionWindows: general, then ground, air and naval,
// each with two nations before N nations. The table pairs these names with element lists by fixed
// index, so the order matters. Swapping entries 1 and 3, for example, would give
// "BattleStatisticsAir2Nations" the ground list.
inline constexpr std::string_view kBattleStatisticsWindows[] = {
    "BattleStatistics",           "BattleStatisticsGround2Nations", "BattleStatisticsGroundNNations",
    "BattleStatisticsAir2Nations", "BattleStatisticsAirNNations",    "BattleStatisticsNaval2Nations",
    "BattleStatisticsNavalNNations"};

// ---- Element names, window by window
inline constexpr std::string_view kWarningElements[] = {"textbox", "alert_ok"};
// Names such as "textbox" and "cancelar" recur in many lists. They do not clash, because each list
// is tied to one window by its table row.
inline constexpr std::string_view kCommonNewElements[] = {"textbox", "cancelar"};
inline constexpr std::string_view kOkCancelElements[] = {"Texto1", "accept", "cancelar"};
inline constexpr std::string_view kEndElements[] = {"Texto"};
inline constexpr std::string_view kHelpElements[] = {"textbox"};
inline constexpr std::string_view kCampaignMenuElements[] = {"MenuLoadButton", "MenuSaveButton", "MenuExitButton"};
inline constexpr std::string_view kMenuLoadWindowElements[] = {"ScrollSavedFiles", "Savegame000", "LoadCampaignButton",
                                                               "DeleteFileButton"};
// The save window needs the load window's list box, "Savegame000" and delete button as well, but
// has "EditBoxText" and "SaveCampaignButton" in place of "LoadCampaignButton". A change to a
// shared name has to be made in both lists.
inline constexpr std::string_view kMenuSaveWindowElements[] = {"ScrollSavedFiles", "Savegame000", "EditBoxText",
                                                               "SaveCampaignButton", "DeleteFileButton"};
// "EconomyAc" and "cb" work together. When the tax control changes, ApplyArrowValue looks up "cb"
// in the same window and, if it is ticked, unticks it and turns automatic taxes off. If "cb" were
// not found, that step would be skipped and the new rate would still be applied, leaving automatic
// control on.
inline constexpr std::string_view kEconomyElements[] = {
    "EconomyAc",       "cb",          "lista_raws_grande", "ubw_territory",   "ubw_credits",    "v_taxes",
    "v_raw",           "v_trading",   "v_loan",            "v_conquest",      "v_bconstruction", "v_earmies",
    "v_ebmaintenance", "v_eamaintenance", "v_eresearch",   "v_etrading",      "v_eloans",       "v_eterritory",
    "v_epropaganda",   "v_emaneuvers", "v_texpenses",      "v_tincomes",      "v_balance",      "v_caja",
    "v_forecast",      "eco_credits", "oil_p",             "oil_c",           "oil_b",          "oil_f",
    "oil_stock"};
// ApplyArrowValue and OnArrowReleased recognise the research control by the name "science_cf".
// ShowTechnologyName and OnScrollBarDrag look up "tec_seleccionada" and expect a Variable<char>;
// with another type the cast gives null and the caption is left unchanged. The icons are numbered
// from 0 with four digits, so "Tech_0040.dds" is the 41st.
inline constexpr std::string_view kScienceElements[] = {
    "Cola Investigacion", "science_cf",      "ScienceCheck", "Scroll1",        "TechnologyTreeBackground.dds",
    "tec_seleccionada",   "build_centers",   "investment_turn", "total_time",  "investment_queu",
    "BC_credits",
    // The tree: an icon for every technology (each lights the icons of what it needs).
    "Tech_0000.dds", "Tech_0001.dds", "Tech_0002.dds", "Tech_0003.dds", "Tech_0004.dds", "Tech_0005.dds",
    "Tech_0006.dds", "Tech_0007.dds", "Tech_0008.dds", "Tech_0009.dds", "Tech_0010.dds", "Tech_0011.dds",
    "Tech_0012.dds", "Tech_0013.dds", "Tech_0014.dds", "Tech_0015.dds", "Tech_0016.dds", "Tech_0017.dds",
    "Tech_0018.dds", "Tech_0019.dds", "Tech_0020.dds", "Tech_0021.dds", "Tech_0022.dds", "Tech_0023.dds",
    "Tech_0024.dds", "Tech_0025.dds", "Tech_0026.dds", "Tech_0027.dds", "Tech_0028.dds", "Tech_0029.dds",
    "Tech_0030.dds", "Tech_0031.dds", "Tech_0032.dds", "Tech_0033.dds", "Tech_0034.dds", "Tech_0035.dds",
    "Tech_0036.dds", "Tech_0037.dds", "Tech_0038.dds", "Tech_0039.dds", "Tech_0040.dds"};
inline constexpr std::string_view kInternalAffairsElements[] = {"MIA_listado", "Scroll1", "MIA_number", "MIA_population",
                                                                "MIA_area", "MIA_affinity"};
// Seven numbered sets, 0 to 6, of a button, a name, a trust and an affinity element. The buttons
// use three digits and the others two: set 6 is "VorodanBut006" but "Nombre06", "Confianza06" and
// "Afinidad06". A name formatted with the wrong width matches nothing.
inline constexpr std::string_view kExternalAffairsElements[] = {
    "VorodanBut000", "VorodanBut001", "VorodanBut002", "VorodanBut003", "VorodanBut004", "VorodanBut005",
    "VorodanBut006", "Nombre00",      "Nombre01",      "Nombre02",      "Nombre03",      "Nombre04",
    "Nombre05",      "Nombre06",      "Confianza00",   "Confianza01",   "Confianza02",   "Confianza03",
    "Confianza04",   "Confianza05",   "Confianza06",   "Afinidad00",    "Afinidad01",    "Afinidad02",
    "Afinidad03",    "Afinidad04",    "Afinidad05",    "Afinidad06",    "FlechasMOEA",   "EA_diplomatic",
    "Scroll_diplomatic", "ListaNacionesNeutrales", "Scroll_neutrales"};
// Most names come in a units and a buildings form, and some begin with another: "MW_units" and
// "MW_unitsclear" are separate elements, so a prefix search would confuse them.
inline constexpr std::string_view kWarMinistryElements[] = {
    "MW_autounits",  "MW_autobuildings", "MW_unitsclear", "MW_buildingsclear", "MW_units",    "MW_buildings",
    "Scroll_units",  "Scroll_buildings", "MW_potential",  "MW_nunits",         "MW_armycost", "MW_generals",
    "MW_heroes",     "MW_infantries",    "MW_vehicles",   "MW_aircrafts",      "MW_ships",    "MW_nbuildings",
    "MW_buildingcost"};
// The lists copy their background quads from the components named after them.
inline constexpr std::string_view kListOfTerritoriesElements[] = {
    "Scroll_LOT_GD", "Scroll_LOT_Armies", "Scroll_LOT_Buildings", "ListofTerritoriesGeneralData",
    "ListofTerritoriesArmies", "ListofTerritoriesBuildings"};
// Three scroll bars but only two background components, one of them named for both army and air
// force. The backgrounds are written "Listof" with a small o, while the window is "ListOfArmies".
inline constexpr std::string_view kListOfArmiesElements[] = {"Scroll_LOA_Terrestres", "Scroll_LOA_Aereas",
                                                             "Scroll_LOA_Navales", "ListofArmiesArmy_AirForce",
                                                             "ListofArmiesNavy"};
// All three lists have just one background name here. "ListofCharacters" differs from the window's
// own name, "ListOfCharacters", only in the case of one letter, so the two are easily mixed up.
inline constexpr std::string_view kListOfCharactersElements[] = {"Scroll_LOC_Generals", "Scroll_LOC_Heroes",
                                                                 "Scroll_LOC_Spies", "ListofCharacters"};
inline constexpr std::string_view kMergeElements[] = {"Army1", "Army2"};
inline constexpr std::string_view kNavalTransportElements[] = {"Naval_button_ok"};
inline constexpr std::string_view kAirTransportElements[] = {"Air_button_ok"};
inline constexpr std::string_view kBorderDecisionElements[] = {"BDA1_yes", "BDA1_no"};
inline constexpr std::string_view kDiplomacyElements[] = {"Video"};
inline constexpr std::string_view kMilestoneVideoElements[] = {"Video", "textbox"};
// The turn report's pages.
inline constexpr std::string_view kReportButtons[] = {"cancelar", "UCF_button"};
// The two button names of kReportButtons are repeated in this and the next five lists because a
// span covers one contiguous array and cannot join two. Renaming a button means editing all seven
// arrays.
inline constexpr std::string_view kUnitsReportElements[] = {"Scroll1", "ConstructedUnits", "cancelar", "UCF_button"};
inline constexpr std::string_view kBuildingsReportElements[] = {"Scroll1", "ConstructedBuildings", "cancelar", "UCF_button"};
inline constexpr std::string_view kConquestReportElements[] = {"Scroll1", "territories", "cancelar", "UCF_button"};
inline constexpr std::string_view kPopulationReportElements[] = {"Scroll1", "affinities", "cancelar", "UCF_button"};
inline constexpr std::string_view kSpyReportElements[] = {"Scroll1", "spyActions", "cancelar", "UCF_button"};
// Unlike the other report pages with content of their own, this one has no "Scroll1"; it shows one
// technology's name, picture and text.
inline constexpr std::string_view kNewTechElements[] = {"NT_techName", "Imagen.dds", "textbox", "cancelar", "UCF_button"};
inline constexpr std::string_view kArmyDetailsElements[] = {
    "AIRU_units",         "RotatingUnit",        "UnitName",           "quadfeatures",
    "UpgradeUnitsList",   "TransportedUnitsList", "Texto_CostRepair",  "Texto_CostRepairAll",
    "Texto_CostUpgrade",  "ButtonRepair",        "ButtonCancelRepair", "ButtonRepairAll",
    "ButtonUpgrade",      "ButtonCancelUpgrade", "ExtractUnitButton",  "ExtractTransportedUnitButton",
    "Disband_Unit"};
// "RotatingUnitFinal" is not the "RotatingUnit" of the army window. The unit, building, technology
// and raw material windows share "UnitName" and "textbox" and differ only in the third name, so
// "UnitName" is also the one to use for a building.
inline constexpr std::string_view kUnitDetailsElements[] = {"UnitName", "textbox", "RotatingUnitFinal"};
// "TF_taxes", "TF_Tax" and "TF_taxesbox" are three different elements. ApplyArrowValue passes a
// control named "TF_taxes" on to CMANTerritoryDetailsWindow::OnTaxRateChanged; under any other
// name it does not handle, the change would have no effect.
inline constexpr std::string_view kTerritoryDetailsElements[] = {
    "TD_ListaTerrit", "GrupoTabsPpal",       "TabT",           "TabBC",          "TabUC",
    "TF_Area",        "TF_Orografia",        "TF_Population",  "TF_wealthpop",   "TD_affinity",
    "TF_incomes",     "TF_oil",              "TF_taxes",       "TF_Tax",         "TF_taxesbox",
    "TF_RawList",     "TD_buildings",        "Scroll_TD_Buildings", "TD_armies", "Scroll_TD_Armies",
    "TD_milistaun",   "TD_scroll_edificios", "TD_milistaed",   "TD_scroll_unidades", "milistaedificios",
    "BC_milistaed",   "BC_scroll_edificios", "TD_buildingcb",  "UC_milistaun",   "UC_scroll_unidades",
    "UC_unitscb",     "GrupoTabs2",          "Tab0",           "Tab9",           "milistafichas",
    "TD_clearArmies", "UC_clearArmies",      "TD_clearbuildings", "BC_clearbuildings"};
// Every name here is also in kTerritoryDetailsElements, but the tabs, the tax box and the clear
// buttons are left out. Renaming a shared element in both windows means changing both lists.
inline constexpr std::string_view kSpyTerritoryDetailsElements[] = {
    "TF_Area",    "TF_Orografia", "TF_Population", "TF_wealthpop", "TD_affinity",      "TF_incomes",
    "TF_oil",     "TF_taxes",     "TF_Tax",        "TF_RawList",   "TD_buildings",     "Scroll_TD_Buildings",
    "TD_armies",  "Scroll_TD_Armies"};
inline constexpr std::string_view kBuildingDetailsElements[] = {"UnitName", "textbox", "RotatingBuilding"};
inline constexpr std::string_view kTechDetailsElements[] = {"UnitName", "textbox", "TechImage"};
inline constexpr std::string_view kRawDetailsElements[] = {"UnitName", "textbox", "RotatingRaw"};
// Used only for the general window at index 0. The six windows for a particular kind of battle
// have lists of their own, such as kAttackResolutionGround2NationsElements, so a button added here
// is not required in them.
inline constexpr std::string_view kAttackResolutionElements[] = {"b_yes", "b_no", "b_retreat"};
// As with the question windows, this covers index 0 only; a change to "BS_ok" here does not reach
// the lists for indexes 1 to 6.
inline constexpr std::string_view kBattleStatisticsElements[] = {"BS_ok"};
// The numbering bases differ: tabs run from 1 to 10 and the "STAD" elements from 1 to 8, but the
// factions run from 0 to 6. A loop over the factions must start at 0.
inline constexpr std::string_view kStatisticsElements[] = {
    "GrupoTabsPpal", "TabST1",     "TabST2",     "TabST3",     "TabST4",     "TabST5",     "TabST6",
    "TabST7",        "TabST8",     "TabST9",     "TabST10",    "STFaction0", "STFaction1", "STFaction2",
    "STFaction3",    "STFaction4", "STFaction5", "STFaction6", "STAD1",      "STAD2",      "STAD3",
    "STAD4",         "STAD5",      "STAD6",      "STAD7",      "STAD8"};

// Every window the game opens, with the names it looks up in it.
inline constexpr WindowElementNames kWindowElementNames[] = {
    {kWarning, kWarningElements},
    {kCommonNew, kCommonNewElements},
    {kOkCancel, kOkCancelElements},
    {kEnd, kEndElements},
    {kHelp, kHelpElements},
    {kCampaignMenu, kCampaignMenuElements},
    {kMenuLoadWindow, kMenuLoadWindowElements},
    {kMenuSaveWindow, kMenuSaveWindowElements},
    {kEconomy, kEconomyElements},
    {kScience, kScienceElements},
    {kInternalAffairs, kInternalAffairsElements},
    {kExternalAffairs, kExternalAffairsElements},
    {kWarMinistry, kWarMinistryElements},
    {kListOfTerritories, kListOfTerritoriesElements},
    {kListOfArmies, kListOfArmiesElements},
    {kListOfCharacters, kListOfCharactersElements},
    {kMerge, kMergeElements},
    {kNavalTransport, kNavalTransportElements},
    {kAirTransport, kAirTransportElements},
    {kBorderDecision, kBorderDecisionElements},
    {kDiplomacy, kDiplomacyElements},
    {kMilestoneVideo, kMilestoneVideoElements},
    {kStatistics, kStatisticsElements},
    {"EndTurn", kReportButtons},
    {"UnitConstructionOK", kUnitsReportElements},
    {"BuildingConstructionOK", kBuildingsReportElements},
    {"ConquestOK", kConquestReportElements},
    {"Population", kPopulationReportElements},
    {"SpyNews", kSpyReportElements},
    {"NewTech", kNewTechElements},
    {kTerritoryDetails, kTerritoryDetailsElements},
    {kSpyTerritoryDetails, kSpyTerritoryDetailsElements},
    {kArmyDetails, kArmyDetailsElements},
    {kUnitDetails, kUnitDetailsElements},
    {kBuildingDetails, kBuildingDetailsElements},
    {kTechDetails, kTechDetailsElements},
    {kRawDetails, kRawDetailsElements},
    {kAttackResolutionWindows[0], kAttackResolutionElements},
    {kAttackResolutionWindows[1], kAttackResolutionGround2NationsElements},
    {kAttackResolutionWindows[2], kAttackResolutionGroundNNationsElements},
    {kAttackResolutionWindows[3], kAttackResolutionAir2NationsElements},
    {kAttackResolutionWindows[4], kAttackResolutionAirNNationsElements},
    {kAttackResolutionWindows[5], kAttackResolutionNaval2NationsElements},
    {kAttackResolutionWindows[6], kAttackResolutionNavalNNationsElements},
    {kBattleStatisticsWindows[0], kBattleStatisticsElements},
    {kBattleStatisticsWindows[1], kBattleStatisticsGround2NationsElements},
    {kBattleStatisticsWindows[2], kBattleStatisticsGroundNNationsElements},
    {kBattleStatisticsWindows[3], kBattleStatisticsAir2NationsElements},
    {kBattleStatisticsWindows[4], kBattleStatisticsAirNNationsElements},
    {kBattleStatisticsWindows[5], kBattleStatisticsNaval2NationsElements},
    {kBattleStatisticsWindows[6], kBattleStatisticsNavalNNationsElements},
};

// The entry of a window, or null when the game looks up nothing in a window of that name.
constexpr const WindowElementNames* FindWindowElementNames(std::string_view window) {
    // Walks the table in order and returns the first match, so a second row for the same window
    // would never be reached. The loop variable has to be a reference: with a copy, &entry would
    // point to a local that is gone after the return. The pointer returned refers to the table
    // itself and stays valid for the whole run.
    for (const WindowElementNames& entry : kWindowElementNames)
        if (entry.window == window) return &entry;
    // Reached for an unlisted name, including one that differs only in case: "merge" has an entry,
    // "Merge" gives null. Callers must test the result before reading its elements.
    return nullptr;
}

}  // namespace windowelements
