// The element names the battle windows' fills write, window by window (part of the table in
// WindowElementNames.h, which the window generator checks the files against), put together from
// the parts the windows share.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>

namespace windowelements {

namespace battleparts {

using Names = std::string_view;

// Concatenates the parts in argument order into one array whose length is the sum of theirs. The
// sizes are deduced, so a part can grow without a change here or at the calls. At least one part
// is needed, since a + fold over an empty pack does not compile. Nothing removes duplicates: a
// name present in two parts of one call would appear twice.
template <std::size_t... N>
constexpr auto Join(const std::array<Names, N>&... parts) {
    std::array<Names, (N + ...)> joined{};
    // Start of the next part in the result. The comma fold runs left to right, so each copy sees
    // the offset left by the parts before it: sizes 6, 8, 3 and 3 are copied to 0, 6, 14 and 17.
    // std::copy works in constant expressions only from C++20.
    std::size_t at = 0;
    ((std::copy(parts.begin(), parts.end(), joined.begin() + static_cast<std::ptrdiff_t>(at)), at += N), ...);
    return joined;
}

// The heads: one nation a side, or three slots a side.
inline constexpr std::array<Names, 6> kHead2 = {"br_territory_name", "br_data", "VorodanAt000.dds",
                                               "VorodanDef003.dds", "br_zr_at", "br_zr_def"};
// The Vorodan numbers run on across the sides, At 000 to 002 and Def 003 to 005, while the br_zr
// numbers restart at 0. As in the other tables, the declared size must follow the list: too many
// names fail to compile, but too few leave empty names at the end without an error.
inline constexpr std::array<Names, 14> kHeadN = {
    "br_territory_name", "br_data",           "VorodanAt000.dds",  "VorodanAt001.dds",  "VorodanAt002.dds",
    "VorodanDef003.dds", "VorodanDef004.dds", "VorodanDef005.dds", "br_zr_at0",         "br_zr_at1",
    "br_zr_at2",         "br_zr_def0",        "br_zr_def1",        "br_zr_def2"};
inline constexpr std::array<Names, 2> kLossPercentages = {"bs_at_res_per", "bs_def_res_per"};

// The summary rows of each kind.
inline constexpr std::array<Names, 8> kGroundRows = {"br_inf_at",  "bs_inf_def", "br_ve_at",   "bs_ve_def",
                                                     "br_air_at",  "bs_air_def", "br_ship_at", "bs_ship_def"};
// Names come in pairs, and the prefix changes with the side: br_ for at, bs_ for def.
inline constexpr std::array<Names, 12> kAirRows = {
    "br_fighter_at",   "bs_fighter_def",   "br_tactical_at", "bs_tactical_def", "br_level_at", "bs_level_def",
    "br_transport_at", "bs_transport_def", "br_antiair_at",  "bs_antiair_def",  "br_bomb_at",  "bs_bomb_def"};
inline constexpr std::array<Names, 12> kNavalRows = {
    "br_battleship_at", "bs_battleship_def", "br_cruiser_at",   "bs_cruiser_def",   "br_carrier_at",   "bs_carrier_def",
    "br_destroyer_at",  "bs_destroyer_def",  "br_submarine_at", "bs_submarine_def", "br_troopship_at", "bs_troopship_def"};

// The strength bars and the question's buttons.
inline constexpr std::array<Names, 1> kStrengthBar = {"Vida_Rojo.dds"};
// Vida_Rojo.dds and Vida_Rojo are separate entries, since string_view compares the whole text,
// suffix included.
inline constexpr std::array<Names, 3> kGroundBars = {"Vida_Rojo.dds", "Vida_Rojo", "Vida_Verde"};
inline constexpr std::array<Names, 3> kQuestionButtons = {"b_yes", "b_no", "b_retreat"};

// The statistics' before and lost rows, and the end of every statistics window.
inline constexpr std::array<Names, 40> kGroundClassRows = {
    "bs_inf_def_ini",      "bs_inf_def_res",      "bs_inf_at_ini",       "bs_inf_at_res",       "bs_tank_at_ini",
    "bs_tank_at_res",      "bs_tank_def_ini",     "bs_tank_def_res",     "bs_antitank_at_ini",  "bs_antitank_at_res",
    "bs_antitank_def_ini", "bs_antitank_def_res", "bs_antiair_at_ini",   "bs_antiair_at_res",   "bs_antiair_def_ini",
    "bs_antiair_def_res",  "bs_arti_at_ini",      "bs_arti_at_res",      "bs_arti_def_ini",     "bs_arti_def_res",
    "bs_recon_at_ini",     "bs_recon_at_res",     "bs_recon_def_ini",    "bs_recon_def_res",    "bs_trans_at_ini",
    "bs_trans_at_res",     "bs_trans_def_ini",    "bs_trans_def_res",    "bs_air_at_ini",       "bs_air_at_res",
    "bs_air_def_ini",      "bs_air_def_res",      "bs_ship_at_ini",      "bs_ship_at_res",      "bs_ship_def_ini",
    "bs_ship_def_res",     "bs_total_at_ini",     "bs_total_at_res",     "bs_total_def_ini",    "bs_total_def_res"};
// Six classes and the total have four names each, at and def with _ini and _res; infantry,
// vehicles and building have def names only: 7 x 4 + 3 x 2 = 34.
inline constexpr std::array<Names, 34> kAirClassRows = {
    "bs_fighter_at_ini",    "bs_fighter_at_res",    "bs_fighter_def_ini",   "bs_fighter_def_res",
    "bs_tactical_at_ini",   "bs_tactical_at_res",   "bs_tactical_def_ini",  "bs_tactical_def_res",
    "bs_level_at_ini",      "bs_level_at_res",      "bs_level_def_ini",     "bs_level_def_res",
    "bs_transport_at_ini",  "bs_transport_at_res",  "bs_transport_def_ini", "bs_transport_def_res",
    "bs_antiair_at_ini",    "bs_antiair_at_res",    "bs_antiair_def_ini",   "bs_antiair_def_res",
    "bs_bomb_at_ini",       "bs_bomb_at_res",       "bs_bomb_def_ini",      "bs_bomb_def_res",
    "bs_infantry_def_ini",  "bs_infantry_def_res",  "bs_vehicles_def_ini",  "bs_vehicles_def_res",
    "bs_building_def_ini",  "bs_building_def_res",  "bs_total_at_ini",      "bs_total_at_res",
    "bs_total_def_ini",     "bs_total_def_res"};
inline constexpr std::array<Names, 28> kNavalClassRows = {
    "bs_battleship_at_ini", "bs_battleship_at_res", "bs_battleship_def_ini", "bs_battleship_def_res",
    "bs_cruiser_at_ini",    "bs_cruiser_at_res",    "bs_cruiser_def_ini",    "bs_cruiser_def_res",
    "bs_carrier_at_ini",    "bs_carrier_at_res",    "bs_carrier_def_ini",    "bs_carrier_def_res",
    "bs_destroyer_at_ini",  "bs_destroyer_at_res",  "bs_destroyer_def_ini",  "bs_destroyer_def_res",
    "bs_submarine_at_ini",  "bs_submarine_at_res",  "bs_submarine_def_ini",  "bs_submarine_def_res",
    "bs_troopship_at_ini",  "bs_troopship_at_res",  "bs_troopship_def_ini",  "bs_troopship_def_res",
    "bs_total_at_ini",      "bs_total_at_res",      "bs_total_def_ini",      "bs_total_def_res"};
// The capitals of BS_ok are part of the name, since string_view comparison distinguishes case.
inline constexpr std::array<Names, 2> kStatisticsEnd = {"bs_resultado", "BS_ok"};

}  // namespace battleparts

// Holds 6 + 8 + 3 + 3 = 20 names. Being inline, each table is one object for the whole program
// however many sources include the header.
inline constexpr auto kAttackResolutionGround2NationsElements =
    battleparts::Join(battleparts::kHead2, battleparts::kGroundRows, battleparts::kGroundBars, battleparts::kQuestionButtons);
inline constexpr auto kAttackResolutionAir2NationsElements =
    battleparts::Join(battleparts::kHead2, battleparts::kAirRows, battleparts::kStrengthBar, battleparts::kQuestionButtons);
// Differs from the air table in its rows alone; both hold 6 + 12 + 1 + 3 = 22 names.
inline constexpr auto kAttackResolutionNaval2NationsElements =
    battleparts::Join(battleparts::kHead2, battleparts::kNavalRows, battleparts::kStrengthBar, battleparts::kQuestionButtons);
// The larger head makes this 28 names instead of 20, and the unnumbered br_zr_at and br_zr_def
// give way to the numbered ones.
inline constexpr auto kAttackResolutionGroundNNationsElements =
    battleparts::Join(battleparts::kHeadN, battleparts::kGroundRows, battleparts::kGroundBars, battleparts::kQuestionButtons);
inline constexpr auto kAttackResolutionAirNNationsElements =
    battleparts::Join(battleparts::kHeadN, battleparts::kAirRows, battleparts::kStrengthBar, battleparts::kQuestionButtons);
inline constexpr auto kAttackResolutionNavalNNationsElements =
    battleparts::Join(battleparts::kHeadN, battleparts::kNavalRows, battleparts::kStrengthBar, battleparts::kQuestionButtons);

// The statistics tables reuse the heads and summary rows of the resolution tables, so a change to
// one of those parts reaches both kinds. Here 6 + 2 + 8 + 40 + 2 = 58 names.
inline constexpr auto kBattleStatisticsGround2NationsElements =
    battleparts::Join(battleparts::kHead2, battleparts::kLossPercentages, battleparts::kGroundRows,
                      battleparts::kGroundClassRows, battleparts::kStatisticsEnd);
inline constexpr auto kBattleStatisticsAir2NationsElements =
    battleparts::Join(battleparts::kHead2, battleparts::kLossPercentages, battleparts::kAirRows,
                      battleparts::kAirClassRows, battleparts::kStatisticsEnd);
inline constexpr auto kBattleStatisticsNaval2NationsElements =
    battleparts::Join(battleparts::kHead2, battleparts::kLossPercentages, battleparts::kNavalRows,
                      battleparts::kNavalClassRows, battleparts::kStatisticsEnd);
inline constexpr auto kBattleStatisticsGroundNNationsElements =
    battleparts::Join(battleparts::kHeadN, battleparts::kLossPercentages, battleparts::kGroundRows,
                      battleparts::kGroundClassRows, battleparts::kStatisticsEnd);
// Only the head differs from the two-nation air statistics, hence 64 names against 56.
inline constexpr auto kBattleStatisticsAirNNationsElements =
    battleparts::Join(battleparts::kHeadN, battleparts::kLossPercentages, battleparts::kAirRows,
                      battleparts::kAirClassRows, battleparts::kStatisticsEnd);
inline constexpr auto kBattleStatisticsNavalNNationsElements =
    battleparts::Join(battleparts::kHeadN, battleparts::kLossPercentages, battleparts::kNavalRows,
                      battleparts::kNavalClassRows, battleparts::kStatisticsEnd);

}  // namespace windowelements
